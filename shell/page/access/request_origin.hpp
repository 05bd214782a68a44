// Where a page request comes from: the shell's own content (local) or anywhere else (remote, with
// the URL), which decides the grants a command from that page can run under.
#pragma once

#include "base/url/url.hpp"
#include "shell/app_config.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace shell {

// The host under which the shell serves the content it holds itself, over http or https.
inline constexpr std::string_view default_asset_host = "asset.localhost";

struct LocalOrigin {
    friend bool operator==(const LocalOrigin&, const LocalOrigin&) = default;
};

struct RemoteUrl {
    base::Url url;
    friend bool operator==(const RemoteUrl&, const RemoteUrl&) = default;
};

using RequestOrigin = std::variant<LocalOrigin, RemoteUrl>;

struct OriginRules {
    std::string asset_host{default_asset_host};
    std::optional<base::Url> frontend_location; // the address form of the configured frontend location
    std::vector<std::string> registered_schemes; // custom address schemes registered with the shell
};

// The rules for a shell built with `build`: its frontend location when that is an address.
OriginRules origin_rules_for(const BuildSection& build, std::vector<std::string> registered_schemes);

// A request is local when it comes from
//  1. the asset address: the request's scheme is "https" or "http" and its domain is
//     `asset_host`, whatever the port and path;
//  2. under the frontend location: that address is hierarchical and has the request's scheme, host
//     and port, whatever the path;
//  3. a registered scheme's address: the request's scheme is "https" or "http" and its domain is
//     "<name>.localhost" for a registered scheme <name>.
// Any other request is remote and carries its URL.
RequestOrigin classify_origin(const base::Url& request, const OriginRules& rules);

} // namespace shell
