// The URL serializer, the getters of the URL API, hosts' serialization and origins.

#include "base/url/url.hpp"

#include "base/url/ip_address.hpp"

#include <utility>

namespace base {
namespace {

struct SpecialScheme {
    std::string_view name;
    std::optional<std::uint16_t> port;
};

constexpr SpecialScheme special_schemes[] = {
    {"ftp", 21}, {"file", std::nullopt}, {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443},
};

// Matches the exact bytes, so the scheme must already be lowercase: "HTTP" is not found. The
// result points into the static table and stays valid for the whole run.
const SpecialScheme* find_special(std::string_view scheme)
{
    for (const auto& special : special_schemes) {
        if (special.name == scheme)
            return &special;
    }
    return nullptr;
}

} // namespace

std::optional<std::uint16_t> default_port(std::string_view scheme)
{
    const auto* special = find_special(scheme);
    // Null has two meanings here, a special scheme without a port ("file") or a scheme that is not
    // special. is_special_scheme tells them apart.
    return special != nullptr ? special->port : std::nullopt;
}

bool is_special_scheme(std::string_view scheme) { return find_special(scheme) != nullptr; }

std::string Host::serialize() const
{
    switch (kind) {
    case HostKind::ipv4: return url_detail::serialize_ipv4(ipv4);
    case HostKind::ipv6: return "[" + url_detail::serialize_ipv6(ipv6) + "]";
    case HostKind::domain:
    case HostKind::opaque: return name;
    case HostKind::empty: break;
    }
    return "";
}

std::string Origin::serialize() const
{
    if (opaque)
        return "null";
    std::string out = scheme + "://" + host;
    if (port)
        out += ":" + std::to_string(*port);
    return out;
}

bool operator==(const Origin& a, const Origin& b)
{
    // Ports compare as stored, so code that fills an Origin must leave a default port null: https
    // with null and https with 443 are unequal.
    return !a.opaque && !b.opaque && a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

bool Url::is_special() const { return is_special_scheme(scheme_); }

// An opaque path comes back as stored, with no slash added. Otherwise each segment gets a leading
// slash, so {"a", ""} gives "/a/" and an empty list gives "".
std::string Url::path_text() const
{
    if (opaque_path_)
        return *opaque_path_;
    std::string out;
    for (const auto& segment : path_) {
        out.push_back('/');
        out += segment;
    }
    return out;
}

std::string Url::href_without_fragment() const
{
    std::string out = scheme_ + ":";
    if (host_) {
        out += "//";
        // A password alone is enough for the "@": an empty username with password "pw" gives
        // ":pw@".
        if (!username_.empty() || !password_.empty()) {
            out += username_;
            if (!password_.empty())
                out += ":" + password_;
            out.push_back('@');
        }
        out += host_->serialize();
        if (port_)
            out += ":" + std::to_string(*port_);
    } else if (!opaque_path_ && path_.size() > 1 && path_[0].empty()) {
        // Without "/." the path "//x" would read back as a host.
        out += "/.";
    }
    // The "/." above is added only to the href, not to the path itself. Segments {"", "x"} without
    // a host give "sc:/.//x", while pathname() returns "//x".
    out += path_text();
    // A query that is present but empty still writes its "?", so href keeps the difference between
    // null and "". search() returns "" for both.
    if (query_)
        out += "?" + *query_;
    return out;
}

std::string Url::href() const
{
    std::string out = href_without_fragment();
    if (fragment_)
        out += "#" + *fragment_;
    return out;
}

std::string Url::protocol() const { return scheme_ + ":"; }

std::string Url::host() const
{
    if (!host_)
        return "";
    std::string out = host_->serialize();
    if (port_)
        out += ":" + std::to_string(*port_);
    return out;
}

std::string Url::hostname() const { return host_ ? host_->serialize() : ""; }

std::string Url::port() const { return port_ ? std::to_string(*port_) : ""; }

std::string Url::pathname() const { return path_text(); }

std::string Url::search() const { return query_ && !query_->empty() ? "?" + *query_ : ""; }

std::string Url::hash() const { return fragment_ && !fragment_->empty() ? "#" + *fragment_ : ""; }

std::string Url::origin() const { return origin_tuple().serialize(); }

Origin Url::origin_tuple() const
{
    // This must come before the is_special() test, because blob is not in the special table and
    // would get an opaque origin there.
    if (scheme_ == "blob") {
        // A blob: URL made for an http(s) document has that document's origin,
        // as in "blob:https://app.korvelle.com/0c5e...".
        auto inner = parse_url(path_text());
        // The recursion goes one level deep, since an inner http or https URL skips the blob
        // branch. If the path does not parse or has another scheme, the default Origin returned
        // below is opaque.
        if (inner && (inner->scheme_ == "http" || inner->scheme_ == "https"))
            return inner->origin_tuple();
        return {};
    }
    if (!is_special() || scheme_ == "file")
        return {};
    Origin origin;
    // Origin starts out opaque. Without this line serialize() would return "null" and the origin
    // would equal nothing, whatever the other fields hold.
    origin.opaque = false;
    origin.scheme = scheme_;
    origin.host = host_ ? host_->serialize() : "";
    origin.port = port_;
    return origin;
}

} // namespace base
