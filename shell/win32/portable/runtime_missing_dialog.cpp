#include "shell/win32/portable/runtime_missing_dialog.hpp"

#include "shell/desktop/ui_text.hpp"

namespace shell {

RuntimeMissingDialog runtime_missing_dialog()
{
    const std::string page(web_view_runtime_download_page);
    const std::string link = "<A href=\"" + page + "\">" + page + "</A>";
    std::string content;
    // TRANSLATORS: The first line of the Windows dialog shown when the program cannot start because the
    // component that shows web pages is missing. "WebView2 Runtime" is that component's name: keep it.
    content += ui_text("Could not find the WebView2 Runtime.");
    content += "\n\n";
    // TRANSLATORS: In the same dialog; %s is the address of the runtime's download page, shown as a link.
    content += fill_in(ui_text("Make sure it is installed or download it from %s"), link);
    content += "\n\n";
    // TRANSLATORS: The last line of the same dialog: the runtime can be installed for one user account only.
    content += ui_text("You may have it installed on another user account, but it is not available for this one.");
    content += "\n";
    // TRANSLATORS: The title of that dialog.
    return {ui_text("Error"), std::move(content)};
}

} // namespace shell
