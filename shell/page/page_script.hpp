// The script the shell places at the start of every document, before the document's own scripts: the
// `ipc` object, the marker and namespace object, the bridge's page side, the event service's page side,
// the path service's values and the drag-region handling. Built from the .js files in shell/page/scripts/.
#pragma once

#include "shell/records/own_schemes.hpp"

#include <string>
#include <string_view>

namespace shell {

struct PageScriptValues {
    std::string bridge_key;
    // Where the bridge host takes commands: the command text, percent-encoded, is appended.
    std::string bridge_address;
    // How the shell's own hosts are addressed: "host" for http://NAME.localhost/, "scheme" for
    // NAME://localhost/.
    std::string scheme_style;
    std::string window_label;
    std::string web_view_label;
    std::string path_separator;
    std::string path_delimiter;
    bool freeze_prototype = false;
};

std::string build_page_script(const PageScriptValues& values);

// The page script's values for a web view of a window: the bridge's key and address, the labels, and
// the platform's path separators ("\" and ";" on Windows, "/" and ":" elsewhere).
PageScriptValues page_script_values(std::string bridge_key, std::string_view window_label, SchemeStyle style,
                                    bool windows_paths, bool freeze_prototype);

} // namespace shell
