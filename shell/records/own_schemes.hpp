// The address schemes the shell serves itself: the command bridge, and the asset host with the files the
// shell holds. Their requests never reach the network.
#pragma once

#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view bridge_scheme = "ipc";
inline constexpr std::string_view asset_scheme = "asset";

// How a platform reaches them: Windows intercepts plain http requests to NAME.localhost; WebKitGTK
// cannot intercept an http host, so there they are schemes of their own, NAME://localhost/.
enum class SchemeStyle { http_host, own_scheme };

// The address of one of the shell's schemes, ending in "/".
inline std::string shell_scheme_address(std::string_view scheme, SchemeStyle style)
{
    if (style == SchemeStyle::http_host)
        return "http://" + std::string(scheme) + ".localhost/";
    return std::string(scheme) + "://localhost/";
}

} // namespace shell
