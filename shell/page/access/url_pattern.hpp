// URL patterns: the subset of the WHATWG URL Pattern Standard that remote grants use to name the
// pages they cover.
//
// A pattern is written as an absolute URL,  protocol "://" hostname [":" port] [pathname],  and
// compiles into one pattern per component. A URL matches when each component matches its pattern as
// a whole; the URL's components are what its URL API getters give: the scheme without ":", the
// serialized host, the port ("" for the scheme's default) and the pathname. Username, password,
// query and fragment are not part of a pattern and never stop a match. A pattern without a port
// matches the scheme's default port only; one without a pathname matches every pathname.
//
// Within a component:
//   *        any run of characters, the empty run included (the standard's full wildcard)
//   :name    a named group: one or more characters other than the component's separator, which is
//            "/" in the pathname and "." in the hostname (protocol and port have none). Names are
//            ASCII letters, digits, "_" and "$", do not start with a digit, and differ within a
//            component.
//   \c       the character c itself
//   other    itself, canonicalised as the standard does for fixed text: protocol and hostname text
//            is ASCII-lowercased, pathname text is percent-encoded as a URL path is (dot segments
//            stay as written), and a fixed port that is the default of a fixed protocol becomes "".
// In the hostname a ":" inside "[...]" belongs to an IPv6 address and must be escaped: "[\:\:1]".
// Left out, and errors when written: regular-expression groups "(...)", groups "{...}", the
// modifiers "?", "+" and "*" after a group or wildcard, any other unescaped "?" or "+", search and
// hash parts, non-ASCII hostname text and group names, and relative patterns.
//
// Compiling happens once; matching a component takes time proportional to at most the number of
// its parts times the length of the URL's component.
#pragma once

#include "base/result.hpp"
#include "base/url/url.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

namespace access_detail {

struct PatternPart {
    enum class Kind { fixed, group, wildcard };
    Kind kind = Kind::fixed;
    std::string text; // the canonical fixed text, or the group's name
};

// One component's pattern: its parts in order.
struct ComponentPattern {
    std::vector<PatternPart> parts;
    std::optional<char> separator; // what a named group does not take

    bool matches(std::string_view text) const;
};

} // namespace access_detail

class UrlPattern {
public:
    static base::Result<UrlPattern> compile(std::string_view pattern);

    bool matches(const base::Url& url) const;

    // The text the pattern was compiled from.
    const std::string& source() const { return source_; }

    // Patterns compiled from the same text behave the same.
    friend bool operator==(const UrlPattern& a, const UrlPattern& b) { return a.source_ == b.source_; }

private:
    std::string source_;
    access_detail::ComponentPattern protocol_;
    access_detail::ComponentPattern hostname_;
    access_detail::ComponentPattern port_;
    access_detail::ComponentPattern pathname_;
};

} // namespace shell
