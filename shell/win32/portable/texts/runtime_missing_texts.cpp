#include "shell/win32/portable/texts/runtime_missing_texts.hpp"

namespace shell {

RuntimeMissingDialog runtime_missing_dialog()
{
    // Exactly these texts, in English whatever the user's language: they are not the shell's own texts.
    const std::string page(web_view_runtime_download_page);
    std::string content;
    content += "Could not find the WebView2 Runtime.\n";
    content += "\n";
    content += "Make sure it is installed or download it from <A href=\"" + page + "\">" + page + "</A>\n";
    content += "\n";
    content += "You may have it installed on another user account, but it is not available for this one.\n";
    return {"Error", std::move(content)};
}

} // namespace shell
