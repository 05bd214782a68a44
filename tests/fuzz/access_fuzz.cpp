// Fuzzes the access rules: the label and URL pattern compilers on any bytes, their matchers on any
// label or URL, and classify_origin and lookup_grants on any URL that parses. The input is a pattern
// and a subject, split at the first newline (both are the whole input when there is none). Beyond not
// crashing:
//  - a label pattern that is the subject with its special characters escaped compiles and matches the
//    subject and nothing longer;
//  - a URL pattern written from a special URL's own components, escaped, compiles and matches the URL;
//  - a URL under a frontend location equal to itself is local unless its path is opaque, and a remote
//    origin carries the URL it was classified from.

#include "shell/page/access/access_table.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, std::string_view input, const std::string& detail)
{
    std::fprintf(stderr, "%s\n  input: %.*s\n  %s\n", what, static_cast<int>(input.size()), input.data(),
                 detail.c_str());
    std::abort();
}

bool is_ascii_alphanumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string escape_label(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (std::string_view("*?[\\").find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// Every byte but ASCII letters and digits escaped, which leaves each one meaning itself.
std::string escape_url_text(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (!is_ascii_alphanumeric(c))
            out += '\\';
        out += c;
    }
    return out;
}

void check_label(std::string_view pattern, std::string_view subject, std::string_view input)
{
    const auto compiled = shell::LabelPattern::compile(pattern);
    if (compiled)
        (void)compiled->matches(subject);
    else if (compiled.error().text.empty())
        fail("a label pattern error without text", input, "");

    const std::string escaped = escape_label(subject);
    const auto exact = shell::LabelPattern::compile(escaped);
    if (!exact)
        fail("an escaped label does not compile", input, exact.error().text);
    if (!exact->matches(subject))
        fail("an escaped label does not match itself", input, escaped);
    if (exact->matches(std::string(subject) + "x"))
        fail("an escaped label matches a longer label", input, escaped);
}

void check_url(const base::Url& url, std::string_view input)
{
    if (!url.is_special())
        return;
    std::string text = escape_url_text(url.scheme()) + "://" + escape_url_text(url.hostname());
    if (!url.port().empty())
        text += ":" + url.port();
    // A special URL's pathname starts with "/", which stays unescaped to start the pattern's pathname.
    const std::string pathname = url.pathname();
    text += "/" + escape_url_text(std::string_view(pathname).substr(1));
    const auto pattern = shell::UrlPattern::compile(text);
    if (!pattern)
        fail("a URL's own pattern does not compile", input, pattern.error().text);
    if (!pattern->matches(url))
        fail("a URL's own pattern does not match it", input, text + " on " + url.href());
}

void check_origin(const base::Url& url, std::string_view input)
{
    static const shell::OriginRules dashboard = [] {
        shell::OriginRules rules;
        rules.frontend_location = *base::parse_url("https://app.korvelle.com/");
        rules.registered_schemes = {"ipc"};
        return rules;
    }();
    for (auto style : {shell::SchemeStyle::http_host, shell::SchemeStyle::own_scheme}) {
        auto rules = dashboard;
        rules.style = style;
        const auto origin = shell::classify_origin(url, rules);
        if (const auto* remote = std::get_if<shell::RemoteUrl>(&origin); remote && !(remote->url == url))
            fail("a remote origin carries another URL", input, remote->url.href());
        // The shell serves its own hosts at no port of their own, and the dashboard has none either.
        if (std::holds_alternative<shell::LocalOrigin>(origin) && url.port_number())
            fail("an address with a port of its own is local", input, url.href());
    }

    shell::OriginRules own;
    own.frontend_location = url;
    const bool local = std::holds_alternative<shell::LocalOrigin>(shell::classify_origin(url, own));
    if (!url.has_opaque_path() && !local)
        fail("a URL is not local under itself", input, url.href());
}

void check_lookup(std::string_view pattern, const base::Url& url)
{
    auto remote = shell::UrlPattern::compile(pattern);
    auto label = shell::LabelPattern::compile(pattern);
    if (!remote || !label)
        return;
    shell::AccessTable table;
    table.allowed["plugin:window|close"] = {
        shell::CommandGrant{shell::RemoteUrlPattern{*remote}, {*label}, {}, 1},
        shell::CommandGrant{shell::LocalOrigin{}, {}, {*label}, 2},
    };
    const auto origin = shell::classify_origin(url, shell::OriginRules{});
    (void)shell::lookup_grants(table, "plugin:window|close", url.hostname(), url.pathname(), origin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view pattern = input.substr(0, newline);
    const std::string_view subject = newline == std::string_view::npos ? input : input.substr(newline + 1);

    check_label(pattern, subject, input);

    const auto compiled = shell::UrlPattern::compile(pattern);
    if (!compiled && compiled.error().text.empty())
        fail("a URL pattern error without text", input, "");
    const auto url = base::parse_url(subject);
    if (!url)
        return 0;
    if (compiled)
        (void)compiled->matches(*url);
    check_url(*url, input);
    check_origin(*url, input);
    check_lookup(pattern, *url);
    return 0;
}
