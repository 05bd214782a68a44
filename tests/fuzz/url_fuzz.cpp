// Fuzzes base::parse_url: any bytes, alone and against fixed bases of each kind. Beyond not
// crashing, a URL that parses must serialize to an href that parses back to the same URL.

#include "base/url/url.hpp"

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

base::Url must_parse(const char* text)
{
    auto url = base::parse_url(text);
    if (!url)
        fail("a fixed base does not parse", text, url.error().text);
    return *url;
}

void check(std::string_view input, const base::Url* base)
{
    const auto url = base::parse_url(input, base);
    if (!url) {
        if (url.error().text.empty())
            fail("an error without text", input, "");
        return;
    }
    const std::string href = url->href();
    // Every getter runs; their results are parts of href, checked through it.
    const std::string parts = url->protocol() + url->username() + url->password() + url->host() + url->hostname() +
                              url->port() + url->pathname() + url->search() + url->hash() + url->origin();
    (void)parts;
    const auto again = base::parse_url(href);
    if (!again)
        fail("href does not parse again", input, href + " -> " + again.error().text);
    if (again->href() != href)
        fail("href changes when parsed again", input, href + " -> " + again->href());
    if (!(*again == *url))
        fail("href parses to a different URL", input, href);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const base::Url special = must_parse("https://user:pw@app.korvelle.com:8443/a/b/c?q=1#f");
    static const base::Url file = must_parse("file:///C:/dir/file.txt");
    static const base::Url non_special = must_parse("sc://host/p/q/r?s");
    static const base::Url opaque = must_parse("mailto:someone@example.org");

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check(input, nullptr);
    check(input, &special);
    check(input, &file);
    check(input, &non_special);
    check(input, &opaque);
    return 0;
}
