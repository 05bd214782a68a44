#include "shell/page/access/request_origin.hpp"

#include "base/ascii.hpp"

#include <algorithm>
#include <utility>

namespace shell {

namespace {

constexpr std::string_view localhost_suffix = ".localhost";

// The domain of `url`, or nothing when its host is an IP address, opaque, empty or absent.
const std::string* domain_of(const base::Url& url)
{
    const auto& host = url.host_value();
    return host && host->kind == base::HostKind::domain ? &host->name : nullptr;
}

bool is_under(const base::Url& base, const base::Url& url)
{
    return !base.has_opaque_path() && base.scheme() == url.scheme() && base.host_value() == url.host_value() &&
           base.port_number() == url.port_number();
}

} // namespace

OriginRules origin_rules_for(const BuildSection& build, std::vector<std::string> registered_schemes)
{
    OriginRules rules;
    if (build.frontend_location)
        if (const auto* address = std::get_if<base::Url>(&*build.frontend_location))
            rules.frontend_location = *address;
    rules.registered_schemes = std::move(registered_schemes);
    return rules;
}

RequestOrigin classify_origin(const base::Url& request, const OriginRules& rules)
{
    // The asset address takes the request's scheme when that is "https", and "http" otherwise,
    // so its scheme equals the request's exactly when the request is on http or https.
    const bool local_scheme = request.scheme() == "https" || request.scheme() == "http";
    if (const std::string* domain = domain_of(request); domain && local_scheme) {
        if (*domain == rules.asset_host) return LocalOrigin{};
        const std::string_view name(*domain);
        if (name.size() > localhost_suffix.size() && name.ends_with(localhost_suffix)) {
            const std::string_view label = name.substr(0, name.size() - localhost_suffix.size());
            const bool registered =
                std::any_of(rules.registered_schemes.begin(), rules.registered_schemes.end(),
                            [label](const std::string& scheme) { return base::ascii_lowercase(scheme) == label; });
            if (registered) return LocalOrigin{};
        }
    }
    if (rules.frontend_location && is_under(*rules.frontend_location, request)) return LocalOrigin{};
    return RemoteUrl{request};
}

} // namespace shell
