/*
 * Checks the wording of the dialog shown when the WebView2 Runtime is missing, and that it stays
 * English whatever catalogue the shell uses. The catalogue is shared by the whole process, so each
 * test sets the one it needs before asking for the dialog. The comparison across languages is
 * built only where compiled catalogues are available.
 */
#include "shell/win32/portable/texts/runtime_missing_texts.hpp"

#include "shell/desktop/ui_text.hpp"
#include "shell/win32/portable/texts/message_catalogue.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

#ifdef KORVELLE_TEST_LOCALE_DIR
// Makes the given language the shell's current one. A failed ASSERT_TRUE returns from this
// function only, so the caller runs on with the catalogue set before.
void speak(const char* language)
{
    std::ifstream file(std::string(KORVELLE_TEST_LOCALE_DIR) + "/" + language + "/LC_MESSAGES/korvelle.mo",
                       std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto catalogue = shell::MessageCatalogue::parse(bytes);
    ASSERT_TRUE(catalogue) << language << ": " << catalogue.error().text;
    shell::use_ui_catalogue(std::move(*catalogue));
}
#endif

TEST(RuntimeMissingDialog, SaysWhatIsMissingAndLinksTheDownloadPage)
{
    // No catalogue, or an empty one: English, as it always read.
    shell::use_ui_catalogue(shell::MessageCatalogue{});
    const shell::RuntimeMissingDialog dialog = shell::runtime_missing_dialog();
    EXPECT_EQ(dialog.title, "Error");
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

#ifdef KORVELLE_TEST_LOCALE_DIR
// Where the build makes the catalogues: the shell's own texts speak the user's language, the dialog
// does not.
TEST(RuntimeMissingDialog, EnglishInEveryLanguage)
{
    shell::use_ui_catalogue(shell::MessageCatalogue{});
    const shell::RuntimeMissingDialog english = shell::runtime_missing_dialog();
    for (const char* language : {"de", "es", "fr", "ja", "pt_BR", "zh_CN"}) {
        speak(language);
        // Shows that a translation is really in use; without this, equal texts below would prove
        // nothing.
        ASSERT_NE(shell::ui_language_tag(), "en") << language;
        const shell::RuntimeMissingDialog dialog = shell::runtime_missing_dialog();
        EXPECT_EQ(dialog.title, english.title) << language;
        EXPECT_EQ(dialog.content, english.content) << language;
    }
    // Puts English back, so that later tests in the same process do not start with the last
    // language of the loop.
    shell::use_ui_catalogue(shell::MessageCatalogue{});
}
#endif

} // namespace
