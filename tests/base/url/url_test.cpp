/*
 * Checks the URL parser on fixed inputs: serialized parts, origins, kinds of host, ports, invalid
 * UTF-8, error texts and references resolved against a base. Larger groups are tables walked by a
 * loop that puts the input into the failure message. Inputs that must be valid go through parsed,
 * while tests that need the error or pass a base call parse_url directly.
 */
#include "base/url/url.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using base::HostKind;
using base::parse_url;

// A parse failure is recorded and a default Url returned, so the calling test goes on and may
// report further mismatches that follow from the first. ADD_FAILURE is used because the ASSERT
// macros need a function returning void.
base::Url parsed(const std::string& text)
{
    auto url = parse_url(text);
    if (!url) {
        ADD_FAILURE() << url.error().text;
        return {};
    }
    return *url;
}

TEST(Url, DashboardAddressWithAndWithoutSlashIsTheSameUrl)
{
    const auto bare = parsed("https://app.korvelle.com");
    const auto slash = parsed("https://app.korvelle.com/");
    // An https URL with an empty path gets the path "/", which makes both spellings equal. The
    // origin has no path and so no slash.
    EXPECT_EQ(bare.href(), "https://app.korvelle.com/");
    EXPECT_EQ(bare, slash);
    EXPECT_EQ(bare.pathname(), "/");
    EXPECT_EQ(bare.origin(), "https://app.korvelle.com");
}

TEST(Url, OriginTuplesAreEqualOnlyForSameSchemeHostAndPort)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"https://app.korvelle.com/login", "https://app.korvelle.com/x?y#z", true},
        {"https://app.korvelle.com", "https://APP.Korvelle.com.", false}, // the trailing dot stays
        {"https://app.korvelle.com", "https://APP.KORVELLE.COM:443/", true},
        {"https://app.korvelle.com", "https://user:pw@app.korvelle.com", true},
        {"https://app.korvelle.com", "https://app.korvelle.com:8443", false},
        {"https://app.korvelle.com", "http://app.korvelle.com", false},
        {"http://app.korvelle.com", "http://app.korvelle.com:80", true},
        {"https://app.korvelle.com", "https://evil.app.korvelle.com", false},
        {"https://app.korvelle.com", "https://korvelle.com", false},
        {"https://app.korvelle.com", "wss://app.korvelle.com", false},
        {"http://127.0.0.1:8080", "http://0x7f.1:8080", true},
        {"https://app.korvelle.com", "blob:https://app.korvelle.com/0c5e", true},
        {"data:text/html,x", "data:text/html,x", false}, // opaque origins equal nothing
        {"file:///tmp/a", "file:///tmp/a", false},
        {"sc://app.korvelle.com", "sc://app.korvelle.com", false},
    };
    for (const auto& c : cases) {
        const auto a = parsed(c.a).origin_tuple();
        const auto b = parsed(c.b).origin_tuple();
        // Compared both ways round, so that the answer cannot depend on which operand comes first.
        EXPECT_EQ(a == b, c.same) << c.a << " vs " << c.b;
        EXPECT_EQ(b == a, c.same) << c.b << " vs " << c.a;
    }
}

TEST(Url, OpaqueOriginIsNotEvenEqualToItself)
{
    const auto origin = parsed("about:blank").origin_tuple();
    EXPECT_TRUE(origin.opaque);
    // The same object stands on both sides, so equality has to look at the opaque flag and not
    // just at the fields. Code that searches for an origin with == will not find an opaque one.
    EXPECT_FALSE(origin == origin);
    EXPECT_EQ(origin.serialize(), "null");
}

TEST(Url, HostKindsAndValues)
{
    const struct {
        const char* input;
        HostKind kind;
        const char* hostname;
    } cases[] = {
        {"https://App.Korvelle.COM", HostKind::domain, "app.korvelle.com"},
        {"https://b\xC3\xBC"
         "cher.example",
         HostKind::domain, "xn--bcher-kva.example"},
        {"http://0x7f.1", HostKind::ipv4, "127.0.0.1"},
        {"http://017700000001", HostKind::ipv4, "127.0.0.1"},
        {"http://192.168.0x1", HostKind::ipv4, "192.168.0.1"},
        {"http://[0:0::ffff:192.0.2.1]", HostKind::ipv6, "[::ffff:c000:201]"},
        {"sc://Some%20Host", HostKind::opaque, "Some%20Host"},
        {"sc://", HostKind::empty, ""},
        {"file://localhost/etc", HostKind::empty, ""},
    };
    for (const auto& c : cases) {
        const auto url = parsed(c.input);
        ASSERT_TRUE(url.host_value().has_value()) << c.input;
        EXPECT_EQ(url.host_value()->kind, c.kind) << c.input;
        EXPECT_EQ(url.hostname(), c.hostname) << c.input;
    }
    EXPECT_FALSE(parsed("mailto:someone@example.org").host_value().has_value());
}

TEST(Url, PortNumberIsNullForTheDefaultPort)
{
    // The port is compared as a number, so 0443 is 443 too, the default that https drops. Port 80
    // stays because it is the default of http, and sc has no default, so its 443 stays.
    EXPECT_EQ(parsed("https://app.korvelle.com:443").port_number(), std::nullopt);
    EXPECT_EQ(parsed("https://app.korvelle.com:0443").port_number(), std::nullopt);
    EXPECT_EQ(parsed("https://app.korvelle.com:80").port_number(), 80);
    EXPECT_EQ(parsed("sc://h:443").port_number(), 443);
}

TEST(Url, InvalidUtf8ReadsAsReplacementCharacters)
{
    // Each U+FFFD is written as %EF%BF%BD. In the path \xFF gives one and the broken-off \xC3
    // another, without swallowing the "?". The encoded surrogate \xED\xA0\x80 gives three in the
    // query, and the truncated \xF0\x9F gives one in the fragment.
    EXPECT_EQ(parsed("https://app.korvelle.com/\xFF\xC3?\xED\xA0\x80#\xF0\x9F").href(),
              "https://app.korvelle.com/%EF%BF%BD%EF%BF%BD?%EF%BF%BD%EF%BF%BD%EF%BF%BD#%EF%BF%BD");
}

TEST(Url, ErrorsNameTheInputAndTheReason)
{
    // The whole message is compared: the quoted input, then the reason. Port 65536 is one above
    // the largest, 65535. Bytes such as \xFF, a tab and a quote appear in the message as
    // \xFF\x09\x22, and the raw strings keep those backslashes literal.
    const struct {
        const char* input;
        const char* error;
    } cases[] = {
        {"https://exa mple.org", R"(invalid URL "https://exa mple.org": forbidden host code point)"},
        {"app.korvelle.com", R"(invalid URL "app.korvelle.com": missing scheme)"},
        {"https://app.korvelle.com:65536", R"(invalid URL "https://app.korvelle.com:65536": port out of range)"},
        {"https://app.korvelle.com:44x", R"(invalid URL "https://app.korvelle.com:44x": invalid port)"},
        {"https://user@/", R"(invalid URL "https://user@/": missing host after credentials)"},
        {"https://?q", R"(invalid URL "https://?q": missing host)"},
        {"https://[::1", R"(invalid URL "https://[::1": unclosed IPv6 address)"},
        {"https://[::1::2]", R"(invalid URL "https://[::1::2]": invalid IPv6 address)"},
        {"https://1.2.3.256", R"(invalid URL "https://1.2.3.256": IPv4 address out of range)"},
        {"https://1.2.3.4.5", R"(invalid URL "https://1.2.3.4.5": IPv4 address with too many parts)"},
        {"https://a%25b", R"(invalid URL "https://a%25b": forbidden domain code point)"},
        {"https://\xFF\t\"", R"(invalid URL "https://\xFF\x09\x22": domain rejected by UTS 46 processing)"},
        {"sc://a<b", R"(invalid URL "sc://a<b": forbidden host code point)"},
    };
    for (const auto& c : cases) {
        const auto url = parse_url(c.input);
        // The streamed text is evaluated only when the assertion fails, which is when url holds a
        // value.
        ASSERT_FALSE(url) << c.input << " parsed as " << url->href();
        EXPECT_EQ(url.error().text, c.error);
    }
}

TEST(Url, RelativeReferencesResolveAgainstTheBase)
{
    const auto base = parsed("https://app.korvelle.com/settings/account?tab=1#top");
    // The base has a query and a fragment to show what is inherited: the empty input keeps the
    // query but loses "#top", and "profile" replaces the last path segment. %2e%2E counts as "..",
    // and backslashes count as slashes. "http:x" has another scheme than the base, so it is not
    // relative and x becomes the host.
    const struct {
        const char* input;
        const char* href;
    } cases[] = {
        {"", "https://app.korvelle.com/settings/account?tab=1"},
        {"profile", "https://app.korvelle.com/settings/profile"},
        {"../help/./faq", "https://app.korvelle.com/help/faq"},
        {"/%2e%2E/x", "https://app.korvelle.com/x"},
        {"?tab=2", "https://app.korvelle.com/settings/account?tab=2"},
        {"#bottom", "https://app.korvelle.com/settings/account?tab=1#bottom"},
        {"//cdn.korvelle.com/a.js", "https://cdn.korvelle.com/a.js"},
        {"\\\\cdn.korvelle.com\\a.js", "https://cdn.korvelle.com/a.js"},
        {"http:x", "http://x/"},
    };
    for (const auto& c : cases) {
        const auto url = parse_url(c.input, &base);
        ASSERT_TRUE(url) << url.error().text;
        EXPECT_EQ(url->href(), c.href) << c.input;
    }
}

} // namespace
