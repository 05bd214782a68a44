// Where a page request comes from: the shell's own content (local) or anywhere else (remote, with
// the URL), which decides the grants a command from that page can run under.
#pragma once

#include "base/url/url.hpp"
#include "shell/records/app_config.hpp"
#include "shell/records/own_schemes.hpp"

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
    // How the platform serves the shell's own schemes: only those forms count as the shell's.
    SchemeStyle style = SchemeStyle::http_host;
    std::string asset_host{default_asset_host};
    std::optional<base::Url> frontend_location;  // the address form of the configured frontend location
    std::vector<std::string> registered_schemes; // custom address schemes registered with the shell
};

// The rules for a shell built with `build` on a platform serving its schemes in `style`: its frontend
// location when that is an address.
OriginRules origin_rules_for(const BuildSection& build, std::vector<std::string> registered_schemes, SchemeStyle style);

// A request is local when it comes from
//  1. the asset address or a registered scheme's address, in the form the shell itself serves
//     on its platform, whatever the path:
//     - SchemeStyle::http_host (the engine intercepts plain http requests to those hosts): scheme
//       "http", domain `asset_host` or "<name>.localhost" for a registered scheme <name>, the
//       default port, no credentials. The same host over https or at another port is not intercepted:
//       it is whatever process listens there.
//     - SchemeStyle::own_scheme (the shell registers schemes of its own): scheme <name> for a
//       registered scheme or the asset host's name, host "localhost", no port, no credentials.
//       The *.localhost hosts over http are served by whatever process listens there.
//  2. under the frontend location: that address is hierarchical and has the request's scheme, host
//     and port, whatever the path.
// Any other request is remote and carries its URL.
RequestOrigin classify_origin(const base::Url& request, const OriginRules& rules);

} // namespace shell
