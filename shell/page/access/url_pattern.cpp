/*
 * Compiles URL patterns and matches parsed URLs against them. UrlPattern::compile() cuts the text
 * into protocol, hostname, port and pathname, and each piece becomes a list of fixed texts, groups
 * and wildcards. Fixed text is brought into the form the URL parser produces, so matching can
 * compare it byte for byte. The port is settled last because its default depends on the compiled
 * protocol. A URL matches when all four components do.
 */
#include "shell/page/access/url_pattern.hpp"

#include "base/ascii.hpp"
#include "base/url/percent_encoding.hpp"
#include "shell/page/access/quoted.hpp"

#include <algorithm>
#include <cstdint>
#include <set>

namespace shell {

namespace access_detail {

// Follows all possible positions at once instead of backtracking: each part turns the set of
// reachable offsets into the next set. With no parts only offset 0 is reachable, so an empty
// pattern matches empty text alone.
bool ComponentPattern::matches(std::string_view text) const
{
    // reach[i]: the parts so far can take exactly text[0, i).
    std::vector<bool> reach(text.size() + 1, false);
    reach[0] = true;
    std::vector<bool> next(text.size() + 1);
    for (const PatternPart& part : parts) {
        std::fill(next.begin(), next.end(), false);
        switch (part.kind) {
        case PatternPart::Kind::fixed:
            for (std::size_t i = 0; i + part.text.size() <= text.size(); ++i)
                if (reach[i] && text.compare(i, part.text.size(), part.text) == 0)
                    next[i + part.text.size()] = true;
            break;
        case PatternPart::Kind::wildcard: {
            // A wildcard may take nothing and may cross separators, so every offset from the first
            // reachable one onward becomes reachable. If none is reachable, the fill covers an
            // empty range.
            const auto first = std::find(reach.begin(), reach.end(), true);
            std::fill(next.begin() + (first - reach.begin()), next.end(), true);
            break;
        }
        case PatternPart::Kind::group: {
            // `open`: some reachable start lies before i with no separator between it and i.
            bool open = false;
            // With separator "/" and text "ab/c" reachable at 0, offsets 1 and 2 become reachable
            // and the slash closes the group. next[i] is set before reach[i] is read, so a group
            // takes at least one character.
            for (std::size_t i = 0; i <= text.size(); ++i) {
                if (i > 0) {
                    if (separator && text[i - 1] == *separator)
                        open = false;
                    next[i] = open;
                }
                if (reach[i])
                    open = true;
            }
            break;
        }
        }
        reach.swap(next);
    }
    // Only the end offset counts, so the parts must cover the whole text.
    return reach[text.size()];
}

} // namespace access_detail

namespace {

using access_detail::ComponentPattern;
using access_detail::PatternPart;

enum class Component { protocol, hostname, port, pathname };

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return base::is_ascii_alpha(c) || c == '_' || c == '$'; }
bool is_name_char(char c) { return is_name_start(c) || is_ascii_digit(c); }

// Checks one run of literal text and rewrites it as a parsed URL would hold it, for example
// "Example.COM" as "example.com". Text that no such component could hold is an error here rather
// than a pattern that never matches.
base::Result<std::string> canonical_fixed_text(std::string_view text, Component component)
{
    std::string out;
    switch (component) {
    case Component::protocol:
        for (const char c : text) {
            if (!base::is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.')
                return base::Error{"a protocol holds only ASCII letters, digits, \"+\", \"-\" and \".\""};
            out += base::ascii_lower(c);
        }
        return out;
    case Component::hostname:
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            // Parsed URLs hold international names in their xn-- form, so raw non-ASCII text could
            // not match.
            if (byte >= 0x80)
                return base::Error{"hostname text is ASCII: write other names in their xn-- form"};
            if (byte <= 0x20 || byte == 0x7F || std::string_view("#%/<>?@\\^|").find(c) != std::string_view::npos)
                return base::Error{"a hostname cannot hold " + access_detail::quoted(std::string_view(&c, 1))};
            out += base::ascii_lower(c);
        }
        return out;
    case Component::port:
        if (!std::all_of(text.begin(), text.end(), is_ascii_digit))
            return base::Error{"a port holds only digits"};
        return std::string(text);
    // A space in the pattern becomes "%20", as it does in a parsed path.
    case Component::pathname: return base::percent_encode(text, base::PercentEncodeSet::path);
    }
    return std::string(text);
}

// Splits one component into parts, so "/users/:id" becomes the fixed text "/users/" and a group.
// That matches "/users/42" but neither "/users/" nor "/users/4/2". A protocol or port has no
// separator, so a group there can take any characters.
base::Result<ComponentPattern> compile_component(std::string_view text, Component component)
{
    ComponentPattern out;
    if (component == Component::hostname)
        out.separator = '.';
    if (component == Component::pathname)
        out.separator = '/';

    // Names need to be unique only within one component, since each call starts with an empty set.
    std::set<std::string> names;
    std::string fixed;
    bool after_group = false; // the last part was a group or a wildcard, which a modifier would change
    // Ends the pending literal run. It has to run before a group or wildcard is added, to keep the
    // parts in order, and once more at the end of the text.
    const auto flush = [&]() -> base::Result<void> {
        if (fixed.empty())
            return base::success();
        auto canonical = canonical_fixed_text(fixed, component);
        if (!canonical)
            return canonical.error();
        out.parts.push_back({PatternPart::Kind::fixed, std::move(canonical).value()});
        fixed.clear();
        return base::success();
    };
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at++];
        if (c == '\\') {
            if (at == text.size())
                return base::Error{"it ends in an unescaped \"\\\""};
            fixed += text[at++];
            after_group = false;
        } else if (c == '*' || c == ':') {
            if (c == '*' && after_group)
                return base::Error{"modifiers after a group or wildcard are not supported"};
            std::string name;
            if (c == ':') {
                // A digit may continue a name but not start it: ":id2" is the group "id2", and
                // ":8" leaves the name empty and fails.
                while (at < text.size() && is_name_char(text[at]) && !(name.empty() && is_ascii_digit(text[at])))
                    name += text[at++];
                if (name.empty())
                    return base::Error{"a \":\" that starts no group name (\"\\:\" is the character)"};
                if (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x80)
                    return base::Error{"group names are ASCII"};
                if (!names.insert(name).second)
                    return base::Error{"two groups named \"" + name + "\""};
            }
            if (auto flushed = flush(); !flushed)
                return flushed.error();
            // For a group the part's text is its name, which matching does not read; for a
            // wildcard it is empty.
            out.parts.push_back({c == '*' ? PatternPart::Kind::wildcard : PatternPart::Kind::group, std::move(name)});
            after_group = true;
        } else if (c == '?' || c == '+') {
            return base::Error{after_group ? "modifiers after a group or wildcard are not supported"
                                           : "an unescaped \"?\" or \"+\" (escape it for the character)"};
        } else if (c == '(' || c == ')' || c == '{' || c == '}') {
            return base::Error{"groups \"(...)\" and \"{...}\" are not supported"};
        } else {
            fixed += c;
            after_group = false;
        }
    }
    if (auto flushed = flush(); !flushed)
        return flushed.error();
    return out;
}

// A port written as fixed digits alone, in the form the URL parser gives it; "" for the default port
// of a fixed special protocol.
base::Result<void> canonicalize_port(ComponentPattern& port, const ComponentPattern& protocol)
{
    // An empty port, a group, a wildcard or a mix such as "80*" stays as written.
    if (port.parts.size() != 1 || port.parts[0].kind != PatternPart::Kind::fixed)
        return base::success();
    std::uint32_t value = 0;
    // canonical_fixed_text() has already ensured that these are digits. Checking the limit after
    // each one keeps the value far from overflow, however long the text is.
    for (const char c : port.parts[0].text) {
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > 65535)
            return base::Error{"a port above 65535"};
    }
    const bool fixed_protocol = protocol.parts.size() == 1 && protocol.parts[0].kind == PatternPart::Kind::fixed;
    // With protocol "https", "0443" has the value 443 and the parts are cleared, so the pattern
    // matches the empty port of a parsed https URL. "08080" becomes "8080".
    if (fixed_protocol && base::default_port(protocol.parts[0].text) == value)
        port.parts.clear();
    else
        port.parts[0].text = std::to_string(value);
    return base::success();
}

// The end of the run that starts at `at` and stops before the first unescaped byte in `stops`.
std::size_t run_end(std::string_view text, std::size_t at, std::string_view stops)
{
    for (; at < text.size(); ++at) {
        // The byte after a backslash is skipped, so an escaped stop does not end the run. Without
        // a stop the result is text.size().
        if (text[at] == '\\') {
            if (++at == text.size())
                return at;
        } else if (stops.find(text[at]) != std::string_view::npos) {
            return at;
        }
    }
    return at;
}

} // namespace

base::Result<UrlPattern> UrlPattern::compile(std::string_view pattern)
{
    const auto fail = [&](const base::Error& error) {
        return error.context("URL pattern " + access_detail::quoted(pattern));
    };

    // protocol: up to the first unescaped ":" followed by "//".
    std::size_t at = 0;
    while ((at = run_end(pattern, at, ":")) < pattern.size() && pattern.substr(at, 3) != "://")
        ++at;
    if (at >= pattern.size())
        return fail(base::Error{"it does not start with a protocol and \"://\""});
    const std::string_view protocol = pattern.substr(0, at);
    at += 3;

    // hostname: up to "/", "?", "#" or the ":" before the port, which is one outside "[...]" that
    // starts no group name.
    const std::size_t host_start = at;
    // The depth keeps the colons of "[::1]" in the hostname. In ":sub.example.com:8080" the first
    // colon starts a name and stays, while the second is followed by a digit and starts the port.
    // A stray "]" cannot take the depth below zero.
    for (int depth = 0; at < pattern.size(); ++at) {
        const char c = pattern[at];
        if (c == '\\') {
            // Leaving here keeps `at` at the end of the pattern; compile_component() then reports
            // the dangling backslash.
            if (++at == pattern.size())
                break;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            depth = std::max(depth - 1, 0);
        } else if (c == '/' || c == '?' || c == '#' ||
                   (c == ':' && depth == 0 && !(at + 1 < pattern.size() && is_name_start(pattern[at + 1])))) {
            break; // the path, query, fragment or port starts
        }
    }
    const std::string_view hostname = pattern.substr(host_start, at - host_start);

    std::string_view port;
    if (at < pattern.size() && pattern[at] == ':') {
        const std::size_t port_end = run_end(pattern, at + 1, "/?#");
        port = pattern.substr(at + 1, port_end - at - 1);
        at = port_end;
    }

    std::string_view pathname = "*";
    if (at < pattern.size()) {
        if (pattern[at] != '/' || run_end(pattern, at, "?#") != pattern.size())
            return fail(base::Error{"a pattern has no search or hash part (escape \"?\" and \"#\" in a pathname)"});
        pathname = pattern.substr(at);
    }

    UrlPattern out;
    out.source_ = std::string(pattern);
    struct Piece {
        std::string_view text;
        Component component;
        const char* name;
        ComponentPattern* target;
    };
    // The texts are views into `pattern` and the targets point into `out`, so both must stay in
    // place until the loop ends.
    const Piece pieces[] = {
        {protocol, Component::protocol, "protocol", &out.protocol_},
        {hostname, Component::hostname, "hostname", &out.hostname_},
        {port, Component::port, "port", &out.port_},
        {pathname, Component::pathname, "pathname", &out.pathname_},
    };
    for (const Piece& piece : pieces) {
        auto compiled = compile_component(piece.text, piece.component);
        if (!compiled)
            return fail(compiled.error().context(piece.name));
        *piece.target = std::move(compiled).value();
    }
    // Must follow the loop: it needs the protocol in lowercase and the port already checked for
    // digits.
    if (auto canonical = canonicalize_port(out.port_, out.protocol_); !canonical)
        return fail(canonical.error().context("port"));
    return out;
}

bool UrlPattern::matches(const base::Url& url) const
{
    // The query and fragment of the URL play no part in the result.
    return protocol_.matches(url.scheme()) && hostname_.matches(url.hostname()) && port_.matches(url.port()) &&
           pathname_.matches(url.pathname());
}

} // namespace shell
