#include "shell/page/page_script.hpp"

#include "base/json/json.hpp"

#include <string_view>

namespace shell {

namespace scripts {
// Defined in the source CMake generates from shell/page/scripts/*.js.
extern const std::string_view ipc, namespace_object, bridge, event, path, drag_region;
} // namespace scripts

PageScriptValues page_script_values(std::string bridge_key, std::string_view window_label, SchemeStyle style,
                                    bool windows_paths, bool freeze_prototype)
{
    return {
        .bridge_key = std::move(bridge_key),
        .bridge_address = shell_scheme_address(bridge_scheme, style),
        .scheme_style = style == SchemeStyle::http_host ? "host" : "scheme",
        .window_label = std::string(window_label),
        // The web view of a window shares the window's label.
        .web_view_label = std::string(window_label),
        .path_separator = windows_paths ? "\\" : "/",
        .path_delimiter = windows_paths ? ";" : ":",
        .freeze_prototype = freeze_prototype,
    };
}

std::string build_page_script(const PageScriptValues& v)
{
    std::string values = "{";
    auto add = [&](std::string_view name, const std::string& json) {
        if (values.size() > 1)
            values += ",";
        values += base::json_quote(name) + ":" + json;
    };
    add("bridgeKey", base::json_quote(v.bridge_key));
    add("bridgeAddress", base::json_quote(v.bridge_address));
    add("schemeStyle", base::json_quote(v.scheme_style));
    add("windowLabel", base::json_quote(v.window_label));
    add("webviewLabel", base::json_quote(v.web_view_label));
    add("pathSeparator", base::json_quote(v.path_separator));
    add("pathDelimiter", base::json_quote(v.path_delimiter));
    add("freezePrototype", v.freeze_prototype ? "true" : "false");
    values += "}";

    // A frame gets nothing of the shell: the bridge and its key belong to the top-level document.
    // `window` and `top` are unforgeable, and this runs before any script of the page. The values, the
    // bridge key among them, sit in an object without a prototype: nothing a page puts on
    // Object.prototype sees them read.
    std::string script = "(function () {\n\"use strict\";\nif (window.top !== window) return;\n"
                         "const values = {__proto__: null, " +
                         values.substr(1) + ";\n";
    for (std::string_view part : {scripts::ipc, scripts::namespace_object, scripts::bridge, scripts::event,
                                  scripts::path, scripts::drag_region}) {
        script += part;
        script += "\n";
    }
    script += "})();\n";
    return script;
}

} // namespace shell
