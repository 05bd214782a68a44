/*
 * Pins the exact wording of the dialog that reports an absent WebView2 Runtime, and of the
 * separate one-line error constant; a change to either text has to be repeated here.
 */
#include "shell/win32/portable/runtime_missing_dialog.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RuntimeMissingDialog, SaysWhatIsMissingAndLinksTheDownloadPage)
{
    const shell::RuntimeMissingDialog dialog = shell::runtime_missing_dialog();
    EXPECT_EQ(dialog.title, "Error");
    // The address stands twice, as link target and as visible text, so both change together.
    EXPECT_EQ(dialog.content,
              "Could not find the WebView2 Runtime.\n"
              "\n"
              "Make sure it is installed or download it from "
              "<A href=\"https://developer.microsoft.com/en-us/microsoft-edge/webview2/\">"
              "https://developer.microsoft.com/en-us/microsoft-edge/webview2/</A>\n"
              "\n"
              "You may have it installed on another user account, but it is not available for this one.\n");
    EXPECT_EQ(shell::web_view_runtime_missing_error, "Could not find the webview runtime, make sure it is installed");
}

} // namespace
