// Pattern text inside error messages: in double quotes, with bytes other than printable ASCII
// written as \xNN so that an error stays one readable line whatever the pattern held.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace shell::access_detail {

inline std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

} // namespace shell::access_detail
