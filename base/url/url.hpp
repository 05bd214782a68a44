// URLs as the WHATWG URL Standard defines them: parsing against an optional base, the
// serializer, the getters of its URL API, and origins.
//
// Everything here follows the WHATWG URL Standard's "API URL parser": text that the standard
// rejects is an error value, text it accepts becomes a Url whose getters return exactly what a
// browser's URL object returns for the same input.
#pragma once

#include "base/result.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

namespace url_detail {
class Parser;
}

enum class HostKind {
    domain, // an ASCII domain after UTS 46 processing, e.g. "xn--nxasmq6b.example"
    ipv4,   // a 32-bit address, whatever legacy form it was written in
    ipv6,   // eight 16-bit pieces
    opaque, // the host of a non-special URL, percent-encoded but otherwise as written
    empty,  // "", as in "file:///etc" or "sc://"
};

struct Host {
    HostKind kind = HostKind::empty;
    std::string name;                    // the domain or opaque host; empty for the other kinds
    std::uint32_t ipv4 = 0;              // set for HostKind::ipv4
    std::array<std::uint16_t, 8> ipv6{}; // set for HostKind::ipv6, most significant piece first

    // "example.org", "192.0.2.1", "[2001:db8::1]", "" as the standard serializes hosts.
    std::string serialize() const;

    friend bool operator==(const Host&, const Host&) = default;
};

// The origin of a URL as a tuple. URLs with a special scheme other than file have a tuple origin
// (scheme, host, port); all others have an opaque origin. file: URLs get an opaque origin here,
// which the WHATWG URL Standard leaves to the implementation.
struct Origin {
    bool opaque = true;
    std::string scheme;                // "https"; empty when opaque
    std::string host;                  // the serialized host; empty when opaque
    std::optional<std::uint16_t> port; // null when the scheme's default port applies

    // "https://app.korvelle.com", "http://127.0.0.1:8080", or "null" when opaque.
    std::string serialize() const;
};

// Same origin: both tuples with equal scheme, host and port. An opaque origin is equal to no
// origin, not even to a copy of itself: a value carries no identity, and treating two opaque
// origins as the same would wrongly grant one the other's rights.
bool operator==(const Origin& a, const Origin& b);

class Url {
public:
    // Getters in the shape of the URL API, with the same strings a browser gives.
    std::string href() const;     // the serializer
    std::string protocol() const; // "https:"
    std::string username() const { return username_; }
    std::string password() const { return password_; }
    std::string host() const;     // hostname, then ":" and the port when there is one
    std::string hostname() const; // the serialized host, "" when there is none
    std::string port() const;     // "" when null
    std::string pathname() const;
    std::string search() const; // "" or "?..."
    std::string hash() const;   // "" or "#..."
    std::string origin() const; // origin_tuple().serialize()

    const std::string& scheme() const { return scheme_; }
    bool is_special() const;
    bool has_opaque_path() const { return opaque_path_.has_value(); }

    // The explicit port; null when none was given or it was the scheme's default.
    std::optional<std::uint16_t> port_number() const { return port_; }
    // Null for URLs without an authority, such as "mailto:x" or "sc:/path".
    const std::optional<Host>& host_value() const { return host_; }
    // The path segments, as percent-encoded text; empty for a URL with an opaque path.
    const std::vector<std::string>& path_segments() const { return path_; }
    // The path of "mailto:x" or "data:,text"; null when the path is a list of segments.
    const std::optional<std::string>& opaque_path() const { return opaque_path_; }
    // Query and fragment without their "?" and "#"; null when absent, "" when present but empty.
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }

    // The serializer with "exclude fragment" set.
    std::string href_without_fragment() const;
    Origin origin_tuple() const;

    friend bool operator==(const Url&, const Url&) = default;

private:
    friend class url_detail::Parser;

    std::string path_text() const; // the URL path serializer

    std::string scheme_;
    std::string username_;
    std::string password_;
    std::optional<Host> host_;
    std::optional<std::uint16_t> port_;
    std::vector<std::string> path_;
    std::optional<std::string> opaque_path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// The default port of a special scheme ("http" → 80), or null for "file" and non-special schemes.
std::optional<std::uint16_t> default_port(std::string_view scheme);
// ftp, file, http, https, ws, wss.
bool is_special_scheme(std::string_view scheme);

// Parses `input` against an optional base, as the WHATWG URL Standard's API URL parser. Input is
// UTF-8; bytes that are not UTF-8 read as U+FFFD. Errors read like
//   invalid URL "https://exa mple.org": forbidden host code point
// with the input quoted (bytes other than printable ASCII escaped as \xNN).
Result<Url> parse_url(std::string_view input, const Url* base = nullptr);

} // namespace base
