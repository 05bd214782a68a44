/*
 * Checks the two kinds of pattern an access grant is built from: glob-like patterns for window and
 * web view labels, and patterns for request addresses that are matched component by component.
 * Both take the same path: compile() turns text into a pattern or an error, and the compiled
 * pattern is then asked matches(). Each kind has a table of pattern, input and expected result,
 * and a list of texts that must fail to compile. For the address table, url() parses the request
 * first, so the pattern sees components and not raw text.
 */
#include "shell/page/access/label_pattern.hpp"
#include "shell/page/access/url_pattern.hpp"

#include <gtest/gtest.h>

namespace {

// A match has to cover the whole label and respects case, so "main" takes neither "main-2" nor
// "Main". A star takes any run, slashes and the empty run included, while ? takes exactly one
// character, so "a?c" fails on "ac".
TEST(LabelPattern, MatchesWholeLabels)
{
    struct Case {
        const char* pattern;
        const char* label;
        bool matches;
    };
    // Inside brackets a leading ! or ^ negates the set, and a ] in first place or a - in last
    // place is an ordinary member: "[a-]" takes "-" but not "b". Ranges go by code point, so
    // "[é-ë]" (U+00E9 to U+00EB) holds ê, U+00EA; these rows need the source to be compiled as
    // UTF-8. For "*ab*cd" on "xabyabcd", the first star can take "x" and the second "yab".
    const Case cases[] = {
        {"main", "main", true},
        {"main", "main-2", false},
        {"main", "Main", false},
        {"main", "xmain", false},
        {"main*", "main", true},
        {"main*", "main-2", true},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"*/*", "settings/general", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"?", "é", true}, // one code point, two bytes
        {"??", "é", false},
        {"*-[0-9]", "panel-7", true},
        {"*-[0-9]", "panel-x", false},
        {"[!a-c]x", "dx", true},
        {"[!a-c]x", "bx", false},
        {"[^a]", "b", true},
        {"[]a]", "]", true},
        {"[a-]", "-", true},
        {"[a-]", "b", false},
        {"[\\]-]", "]", true},
        {"[é-ë]", "ê", true},
        {"[é-ë]", "e", false},
        {"\\*", "*", true},
        {"\\*", "x", false},
        {"a\\?", "a?", true},
        {"a\\?", "ab", false},
        {"\\[x]", "[x]", true},
        // A star gives back characters until the rest matches, without blowing up on misses.
        {"*ab*cd", "xabyabcd", true},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"**x", "x", true},
        // Bytes outside UTF-8 are characters equal only to themselves.
        {"\xff", "\xff", true},
        {"\xff", "\xfe", false},
        {"?", "\xff", true},
        {"?", "\xc3", true},
        {"[\xfe-\xff]", "\xfe", true},
    };
    for (const auto& c : cases) {
        const auto pattern = shell::LabelPattern::compile(c.pattern);
        // ASSERT ends the test here because the next lines read the compiled pattern. The streamed
        // error text is evaluated only when the check fails, so error() isn't called on a good
        // result.
        ASSERT_TRUE(pattern.ok()) << c.pattern << ": " << pattern.error().text;
        EXPECT_EQ(pattern->matches(c.label), c.matches) << '"' << c.pattern << "\" on \"" << c.label << '"';
        // The source comes back as it was written, with escapes still in place, and not in some
        // normalised form.
        EXPECT_EQ(pattern->source(), c.pattern);
    }
}

TEST(LabelPattern, MalformedPatternsAreErrors)
{
    // "[]" and "[!]" fail because a ] in first place is a member of the set, which leaves nothing
    // to close it. "[z-a]" is a range that runs backwards, and the last text shows that a good
    // beginning doesn't save a broken end.
    for (const char* text : {"main\\", "[abc", "[", "[]", "[!]", "[z-a]", "[a-\\", "ok*[\\"}) {
        const auto pattern = shell::LabelPattern::compile(text);
        ASSERT_FALSE(pattern.ok()) << text;
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // starts-with check; a miss yields npos, not 0.
        EXPECT_EQ(pattern.error().text.rfind("label pattern \"", 0), 0u) << pattern.error().text;
    }
}

// Uses EXPECT because ASSERT returns without a value and so can't stand in a function that returns
// one. After a failed parse the caller goes on with an empty Url, but the test is already marked
// as failed.
base::Url url(const char* text)
{
    auto parsed = base::parse_url(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? *parsed : base::Url{};
}

// A component left out and one spelled out differ: with no path any path matches, while a path of
// "/" matches just that and misses "/x". A written 443 on https equals no port at all, but 8080 on
// http is kept, so a request without a port misses it.
TEST(UrlPattern, MatchesEachComponent)
{
    struct Case {
        const char* pattern;
        const char* url;
        bool matches;
    };
    // A star crosses separators and a named group doesn't: in the host a star takes "eu.app",
    // while ":tenant" takes "acme" but not "a.b", the dot being the separator there. ":a-:b"
    // matches "x-y-z" because one group may hold a hyphen itself, as in "x" and "y-z". Colons
    // inside a bracketed address are escaped so that they are read as text.
    const Case cases[] = {
        // No pathname: every path; no port: the default port only. Query, fragment and userinfo never count.
        {"https://app.korvelle.com", "https://app.korvelle.com/any/path?q=1#f", true},
        {"https://app.korvelle.com", "https://user:pw@app.korvelle.com/", true},
        {"https://app.korvelle.com", "https://app.korvelle.com:8443/", false},
        {"https://app.korvelle.com", "http://app.korvelle.com/", false},
        {"https://app.korvelle.com/", "https://app.korvelle.com/x", false},
        // Fixed text is canonicalised: lowercase protocol and host, the default port as "", leading zeros.
        {"HTTPS://App.Korvelle.COM/", "https://app.korvelle.com/", true},
        {"https://app.korvelle.com:443/", "https://app.korvelle.com/", true},
        {"https://app.korvelle.com:0443/", "https://app.korvelle.com/", true},
        {"http://localhost:08080/*", "http://localhost:8080/x", true},
        {"http://localhost:8080/*", "http://localhost/x", false},
        {"https://app.korvelle.com/a b", "https://app.korvelle.com/a%20b", true},
        {"https://app.korvelle.com/\\?x", "https://app.korvelle.com/%3Fx", true},
        {"https://app.korvelle.com/%7E", "https://app.korvelle.com/%7E", true},
        // Wildcards take any run, the empty one too.
        {"https://*.korvelle.com/*", "https://eu.app.korvelle.com/x", true},
        {"https://*.korvelle.com/*", "https://korvelle.com/x", false},
        {"https://*.korvelle.com/*", "https://korvelle.com.evil.example/", false},
        {"https://app.korvelle.com:*/", "https://app.korvelle.com:8443/", true},
        {"https://app.korvelle.com:*/", "https://app.korvelle.com/", true},
        {"*://app.korvelle.com/*", "http://app.korvelle.com/", true},
        {"https://app.korvelle.com/docs/*", "https://app.korvelle.com/docs/a/b", true},
        {"https://app.korvelle.com/docs/*", "https://app.korvelle.com/docs/", true},
        {"https://app.korvelle.com/docs/*", "https://app.korvelle.com/docsx", false},
        // Named groups take one or more characters up to the component's separator.
        {"https://app.korvelle.com/docs/:page", "https://app.korvelle.com/docs/intro", true},
        {"https://app.korvelle.com/docs/:page", "https://app.korvelle.com/docs/a/b", false},
        {"https://app.korvelle.com/docs/:page", "https://app.korvelle.com/docs/", false},
        {"https://app.korvelle.com/:a-:b", "https://app.korvelle.com/x-y-z", true},
        {"https://:tenant.korvelle.com/*", "https://acme.korvelle.com/a", true},
        {"https://:tenant.korvelle.com/*", "https://a.b.korvelle.com/a", false},
        {":scheme://app.korvelle.com/*", "https://app.korvelle.com/", true},
        // Addresses as hosts.
        {"https://[\\:\\:1]:8443/*", "https://[::1]:8443/x", true},
        {"https://[\\:\\:1]/*", "https://[::2]/x", false},
        {"http://127.0.0.1/*", "http://127.0.0.1/", true},
    };
    for (const auto& c : cases) {
        const auto pattern = shell::UrlPattern::compile(c.pattern);
        ASSERT_TRUE(pattern.ok()) << c.pattern << ": " << pattern.error().text;
        EXPECT_EQ(pattern->matches(url(c.url)), c.matches) << c.pattern << " on " << c.url;
    }
}

// These texts are refused when compiled, so they never become a pattern that silently matches
// something else. A bare ? starts a search part, though the escaped one in the matching table is
// path text. Two stars in a row are an error here, while a label pattern accepts "**x". Port 65536
// is one above the highest port number.
TEST(UrlPattern, TextOutsideTheSubsetIsAnError)
{
    for (const char* text : {
             "app.korvelle.com/*",            // no protocol
             "/docs/*",                       // relative
             "https:app.korvelle.com",        // no "//"
             "https://app.korvelle.com/?q",   // search part
             "https://app.korvelle.com/#top", // hash part
             "https://app.korvelle.com?q",
             "https://app.korvelle.com/(.*)", // regular-expression group
             "https://app.korvelle.com/{a}",  // group
             "https://app.korvelle.com/:id+", // modifier
             "https://app.korvelle.com/**",   // modifier on a wildcard
             "https://app.korvelle.com/a+b",
             "https://app.korvelle.com/:a/:a",  // duplicate group name
             "https://app.korvelle.com/:9",     // no group name
             "https://app.korvelle.com/:café",  // non-ASCII group name
             "https://app.korvelle.com:65536/", // port out of range
             "https://app.korvelle.com:8a/",
             "https://korvellé.com/", // non-ASCII host
             "https://user@app.korvelle.com/",
             "htt p://app.korvelle.com/",    // protocol characters
             "https://app.korvelle.com/a\\", // trailing escape
         }) {
        const auto pattern = shell::UrlPattern::compile(text);
        ASSERT_FALSE(pattern.ok()) << text;
        EXPECT_EQ(pattern.error().text.rfind("URL pattern \"", 0), 0u) << pattern.error().text;
    }
}

} // namespace
