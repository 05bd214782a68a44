/*
 * Sorts the URL of a request into local or remote. The scheme style selects one of two tests for
 * the shell's own addresses, and a request that fails it can still be local through the frontend
 * location. Both tests share the list of registered schemes and derive names from hosts ending in
 * ".localhost".
 */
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
    // The returned pointer leads into `url` and must not outlive it.
    const auto& host = url.host_value();
    return host && host->kind == base::HostKind::domain ? &host->name : nullptr;
}

bool is_under(const base::Url& base, const base::Url& url)
{
    return !base.has_opaque_path() && base.scheme() == url.scheme() && base.host_value() == url.host_value() &&
           base.port_number() == url.port_number();
}

bool is_registered(std::string_view name, const OriginRules& rules)
{
    // Only the registered side is lowercased, so `name` must already be lowercase, as the scheme
    // and domain of a parsed URL are.
    return std::any_of(rules.registered_schemes.begin(), rules.registered_schemes.end(),
                       [name](const std::string& scheme) { return base::ascii_lowercase(scheme) == name; });
}

// Whether the domain `host` names one of the shell's hosts: the asset host, or
// "<name>.localhost" for a registered scheme <name>.
bool is_shell_host(std::string_view host, const OriginRules& rules)
{
    if (host == rules.asset_host)
        return true;
    // The length test refuses a bare ".localhost", which would leave an empty name.
    // "notes.localhost" leaves "notes" to look up.
    if (host.size() <= localhost_suffix.size() || !host.ends_with(localhost_suffix))
        return false;
    return is_registered(host.substr(0, host.size() - localhost_suffix.size()), rules);
}

bool is_own_http_host(const base::Url& request, const OriginRules& rules)
{
    // Only plain http at the default port (which the parser leaves out) is intercepted.
    const std::string* domain = domain_of(request);
    return request.scheme() == "http" && domain && !request.port_number() && request.username().empty() &&
           request.password().empty() && is_shell_host(*domain, rules);
}

bool is_own_scheme(const base::Url& request, const OriginRules& rules)
{
    const auto& host = request.host_value();
    // The URL standard parses the host of a non-special scheme as opaque, so "localhost" is not a
    // domain here and domain_of() would return null.
    if (!host || host->kind != base::HostKind::opaque || host->name != "localhost" || request.port_number() ||
        !request.username().empty() || !request.password().empty())
        return false;
    const std::string_view content(rules.asset_host);
    // "asset.localhost" yields the scheme "asset"; an asset host without the suffix yields none,
    // and the && keeps the subtraction from running.
    const bool asset = content.ends_with(localhost_suffix) &&
                       request.scheme() == content.substr(0, content.size() - localhost_suffix.size());
    return asset || is_registered(request.scheme(), rules);
}

} // namespace

OriginRules origin_rules_for(const BuildSection& build, std::vector<std::string> registered_schemes, SchemeStyle style)
{
    OriginRules rules;
    rules.style = style;
    // A frontend location that is not an address leaves the rule unset, so classify_origin() skips
    // that test.
    if (build.frontend_location)
        if (const auto* address = std::get_if<base::Url>(&*build.frontend_location))
            rules.frontend_location = *address;
    rules.registered_schemes = std::move(registered_schemes);
    return rules;
}

RequestOrigin classify_origin(const base::Url& request, const OriginRules& rules)
{
    const bool own =
        rules.style == SchemeStyle::http_host ? is_own_http_host(request, rules) : is_own_scheme(request, rules);
    if (own)
        return LocalOrigin{};
    if (rules.frontend_location && is_under(*rules.frontend_location, request))
        return LocalOrigin{};
    // The whole URL is kept because remote grants are matched against it later.
    return RemoteUrl{request};
}

} // namespace shell
