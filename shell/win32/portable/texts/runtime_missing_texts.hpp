// What a backend shows, and the error the window build fails with, when the web-view runtime a
// window needs is not installed for this user. The texts are UTF-8 and the same in every language
// of the user's; a backend converts them.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// The page where the runtime can be downloaded: both the link's target and its shown text.
inline constexpr std::string_view web_view_runtime_download_page =
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

// What creating a window fails with when the runtime is missing.
inline constexpr std::string_view web_view_runtime_missing_error =
    "Could not find the webview runtime, make sure it is installed";

struct RuntimeMissingDialog {
    std::string title;
    // Lines separated by "\n", ending with one; the link is marked up as <A href="...">...</A>.
    std::string content;
};

RuntimeMissingDialog runtime_missing_dialog();

} // namespace shell
