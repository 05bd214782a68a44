/*
 * Checks how a request address is classed as local or remote, and how a look-up turns command,
 * window, web view and origin into the grants that apply. Classification depends on the
 * OriginRules and on their scheme style, so its main table is run once for each of the two styles.
 * The look-up tests build their origins directly instead of going through classify_origin, which
 * keeps the two halves independent. A small set of helpers compiles patterns and numbers the
 * grants, and the plain look-up and GuardedAccessTable must give the same answer.
 */
#include "shell/page/access/access_table.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

// Records a failed parse and carries on with an empty Url, since a function that returns a value
// can't use ASSERT.
base::Url url(const char* text)
{
    auto parsed = base::parse_url(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? *parsed : base::Url{};
}

// Leaves the style at its default, so a test that depends on the style has to set it afterwards.
// "asset" is never added here: where it counts as local, classify_origin knows it without being
// told.
shell::OriginRules dashboard_rules(std::vector<std::string> schemes)
{
    shell::OriginRules rules;
    rules.frontend_location = url("https://app.korvelle.com/");
    rules.registered_schemes = std::move(schemes);
    return rules;
}

// The same requests are run under both styles because one address can be local in one and remote
// in the other. If a row is added, both flags need thought.
TEST(ClassifyOrigin, OnlyTheFormsTheShellServesOnItsPlatformAreLocal)
{
    // Whether a request is local where the engine intercepts http://NAME.localhost (Windows) and where
    // the shell registers NAME:// schemes of its own (Linux).
    struct Case {
        const char* request;
        bool local_http_host;
        bool local_own_scheme;
    };
    const Case cases[] = {
        // Under the frontend location: its scheme, host and port, any path, on either platform.
        {"https://app.korvelle.com/", true, true},
        {"https://app.korvelle.com/any/path?q=1#x", true, true},
        {"https://app.korvelle.com:443/x", true, true},
        {"http://app.korvelle.com/", false, false},
        {"https://app.korvelle.com:8443/", false, false},
        {"https://evil.example/", false, false},
        {"https://eu.app.korvelle.com/", false, false},
        {"https://app.korvelle.com.evil.example/", false, false},
        // The asset host over http at the default port: intercepted on Windows, any local
        // process's on Linux. Over https, with credentials or at another port it is never intercepted:
        // whoever listens there answers.
        {"http://asset.localhost/x", true, false},
        {"http://ASSET.localhost/x", true, false},
        {"http://asset.localhost:80/x", true, false},
        {"https://asset.localhost/x", false, false},
        {"https://asset.localhost:443/x", false, false},
        {"http://user@asset.localhost/x", false, false},
        {"http://asset.localhost:8080/x", false, false},
        {"https://asset.localhost:8443/x", false, false},
        {"http://asset.localhost:443/x", false, false},
        {"ws://asset.localhost/x", false, false},
        {"http://x.asset.localhost/", false, false},
        // A registered scheme's host, likewise.
        {"http://ipc.localhost/", true, false},
        {"https://ipc.localhost/x", false, false},
        {"http://ipc.localhost:1234/", false, false},
        {"ftp://ipc.localhost/", false, false},
        {"http://other.localhost/", false, false},
        {"http://x.ipc.localhost/", false, false},
        {"http://localhost/", false, false},
        {"http://127.0.0.1/", false, false},
        // The shell's own schemes, as the Linux shell serves them.
        {"asset://localhost/index.html", false, true},
        {"ipc://localhost/", false, true},
        {"IPC://localhost/x", false, true},
        {"asset://localhost:8080/x", false, false},
        {"asset://user@localhost/x", false, false},
        {"asset://other/x", false, false},
        {"asset:///x", false, false},
        {"asset:localhost", false, false},
        {"other://localhost/", false, false},
    };
    for (auto style : {shell::SchemeStyle::http_host, shell::SchemeStyle::own_scheme}) {
        // Fresh rules for each style, so nothing carries over from the previous round.
        auto rules = dashboard_rules({"ipc"});
        rules.style = style;
        for (const auto& c : cases) {
            const auto origin = shell::classify_origin(url(c.request), rules);
            const bool expected = style == shell::SchemeStyle::http_host ? c.local_http_host : c.local_own_scheme;
            EXPECT_EQ(std::holds_alternative<shell::LocalOrigin>(origin), expected)
                << c.request << (style == shell::SchemeStyle::http_host ? " (http hosts)" : " (own schemes)");
            // get_if yields null for a local origin, so the address is compared for remote ones
            // alone. Both sides come from parsing the same text, so any normalising done by the
            // parser affects them alike.
            if (const auto* remote = std::get_if<shell::RemoteUrl>(&origin)) {
                EXPECT_EQ(remote->url, url(c.request)) << "a remote origin carries the request URL";
            }
        }
    }
}

// Varies the rules where the table above varies the requests: an empty scheme list, a mixed-case
// list, default rules, and rules derived from a build section.
TEST(ClassifyOrigin, OnlyWhatTheRulesNameIsLocal)
{
    const auto is_local = [](const char* request, const shell::OriginRules& rules) {
        return std::holds_alternative<shell::LocalOrigin>(shell::classify_origin(url(request), rules));
    };
    EXPECT_FALSE(is_local("http://ipc.localhost/", dashboard_rules({})));
    // A registered name is found wherever it stands in the list and whatever its case: "IPC" in
    // second place covers the host "ipc".
    EXPECT_TRUE(is_local("http://ipc.localhost/", dashboard_rules({"other", "IPC"})));
    EXPECT_FALSE(is_local("https://app.korvelle.com/", shell::OriginRules{}));
    // Even default-made rules, with no frontend and no schemes, keep the asset host local. This
    // row also relies on the default style being the one that serves http hosts.
    EXPECT_TRUE(is_local("http://asset.localhost/", shell::OriginRules{}));

    // A frontend address with an opaque path is the base of nothing.
    shell::OriginRules opaque;
    opaque.frontend_location = url("data:text/html,x");
    // The request is the very same address as the frontend location and still comes out remote,
    // because an opaque path has nothing that could lie under it.
    EXPECT_FALSE(is_local("data:text/html,x", opaque));

    // From the configuration: the frontend location counts only in its address form.
    shell::BuildSection build;
    build.frontend_location = shell::FrontendFolder{"dist"};
    // A folder leaves the location unset instead of being turned into some address, so it adds no
    // local host of its own.
    EXPECT_FALSE(shell::origin_rules_for(build, {}, shell::SchemeStyle::http_host).frontend_location.has_value());
    build.frontend_location = url("https://app.korvelle.com/");
    const auto rules = shell::origin_rules_for(build, {"ipc"}, shell::SchemeStyle::http_host);
    EXPECT_TRUE(is_local("https://app.korvelle.com/x", rules));
    EXPECT_TRUE(is_local("http://ipc.localhost/", rules));
    // Same build section and same scheme list, but the other style: the two ipc forms swap places,
    // the scheme address becoming local and the http host remote.
    const auto linux_rules = shell::origin_rules_for(build, {"ipc"}, shell::SchemeStyle::own_scheme);
    EXPECT_TRUE(is_local("ipc://localhost/", linux_rules));
    EXPECT_FALSE(is_local("http://ipc.localhost/", linux_rules));
}

// A text that doesn't compile fails the test and is left out of the list, so the remaining
// patterns keep their order. An empty list is a meaningful input: in an allow grant it matches no
// label.
std::vector<shell::LabelPattern> labels(std::initializer_list<const char*> texts)
{
    std::vector<shell::LabelPattern> out;
    for (const char* text : texts) {
        auto pattern = shell::LabelPattern::compile(text);
        EXPECT_TRUE(pattern.ok()) << text;
        if (pattern.ok())
            out.push_back(*pattern);
    }
    return out;
}

// A grant's origin holds a pattern, while a request's origin holds one concrete address; the
// look-up matches the second against the first.
shell::GrantOrigin remote(const char* text)
{
    auto pattern = shell::UrlPattern::compile(text);
    EXPECT_TRUE(pattern.ok()) << text;
    return shell::RemoteUrlPattern{*pattern};
}

// Each grant carries a scope number of its own, so a look-up's result reads as a list of numbers.
shell::CommandGrant grant(shell::GrantOrigin origin, std::initializer_list<const char*> windows,
                          std::initializer_list<const char*> web_views, std::uint64_t scope)
{
    // Window patterns come before web view patterns. Both lists have the same type, so swapping
    // them would compile and quietly change what the grants mean.
    return shell::CommandGrant{std::move(origin), labels(windows), labels(web_views), scope};
}

// Allow grants are numbered 1 to 7 and deny grants 100 to 102, so a deny grant that slipped into a
// result would be recognised by its number.
shell::AccessTable table_with_grants()
{
    shell::AccessTable table;
    const shell::GrantOrigin local = shell::LocalOrigin{};
    // The order of this list is part of the test, since results must come back in it. Grants 1 and
    // 3 cover the same command by window and by web view, so a request from window "main" and web
    // view "panel-left" gets both.
    table.allowed["plugin:window|set_title"] = {
        grant(local, {"main"}, {}, 1),
        grant(remote("https://app.korvelle.com/*"), {"main"}, {}, 2),
        grant(local, {}, {"panel-*"}, 3),
        grant(local, {"settings", "prefs-?"}, {}, 4),
    };
    table.allowed["plugin:window|close"] = {
        grant(local, {"*"}, {}, 5),
        grant(remote("https://*.korvelle.com/*"), {"*"}, {}, 6),
    };
    // As wide as a local grant can be, yet it never shows up in a result: deny grant 101 covers
    // the same command for local requests.
    table.allowed["plugin:event|emit"] = {grant(local, {"*"}, {"*"}, 7)};
    // The deny grants have empty label lists and still apply to whichever window asks, as the
    // expected results show. In an allow grant an empty list contributes no match, so the two
    // kinds must not be read the same way.
    table.denied["plugin:window|close"] = {grant(remote("https://eu.korvelle.com/*"), {}, {}, 100)};
    table.denied["plugin:event|emit"] = {grant(local, {}, {}, 101)};
    // This command has a deny grant for remote pages and no allow grant. A local request isn't
    // denied, but it still gets nothing, because access needs a matching allow grant.
    table.denied["plugin:path|join"] = {grant(remote("https://*/*"), {}, {}, 102)};
    return table;
}

// A matching deny grant ends the look-up with nothing. Otherwise the allow grants are filtered by
// origin and by label, where a match on either the window or the web view is enough. If none is
// left the result is nullopt, not an empty list.
TEST(LookupGrants, DenyThenMatchingAllowGrantsInTableOrder)
{
    const shell::RequestOrigin local = shell::LocalOrigin{};
    // Wraps the address as remote without asking classify_origin, so the frontend host counts as
    // remote here although dashboard_rules would make it local.
    const auto from = [](const char* text) { return shell::RequestOrigin{shell::RemoteUrl{url(text)}}; };
    using Scopes = std::optional<std::vector<std::uint64_t>>;
    struct Case {
        const char* command;
        const char* window;
        const char* web_view;
        shell::RequestOrigin origin;
        Scopes scopes;
    };
    // Window "prefs-2" fits "prefs-?" and gets grant 4, but "prefs-22" is one character too long.
    // From the remote frontend host, web view "panel-left" adds nothing to grant 2, because grant
    // 3 is for local requests. The command with a trailing space finds nothing, since names are
    // compared exactly.
    const Case cases[] = {
        {"plugin:window|set_title", "main", "main", local, Scopes{{1}}},
        {"plugin:window|set_title", "main", "panel-left", local, Scopes{{1, 3}}},
        {"plugin:window|set_title", "other", "panel-left", local, Scopes{{3}}},
        {"plugin:window|set_title", "prefs-2", "x", local, Scopes{{4}}},
        {"plugin:window|set_title", "prefs-22", "x", local, std::nullopt},
        {"plugin:window|set_title", "mainx", "main", local, std::nullopt},
        {"plugin:window|set_title", "other", "other", local, std::nullopt},
        {"plugin:window|set_title", "main", "main", from("https://app.korvelle.com/x"), Scopes{{2}}},
        {"plugin:window|set_title", "main", "panel-left", from("https://app.korvelle.com/x"), Scopes{{2}}},
        {"plugin:window|set_title", "main", "main", from("https://app.korvelle.com:8443/x"), std::nullopt},
        {"plugin:window|set_title", "main", "main", from("https://evil.example/"), std::nullopt},
        {"plugin:window|close", "any", "any", local, Scopes{{5}}},
        {"plugin:window|close", "any", "any", from("https://app.korvelle.com/"), Scopes{{6}}},
        // Denied for one remote origin: that origin gets nothing, even though an allow grant matches.
        {"plugin:window|close", "any", "any", from("https://eu.korvelle.com/"), std::nullopt},
        {"plugin:event|emit", "main", "main", local, std::nullopt},
        {"plugin:event|emit", "main", "main", from("https://app.korvelle.com/"), std::nullopt},
        {"plugin:path|join", "main", "main", local, std::nullopt},
        {"plugin:window|unknown", "main", "main", local, std::nullopt},
        {"plugin:window|set_title ", "main", "main", local, std::nullopt},
    };
    const auto table = table_with_grants();
    // Built by a second call, so the two tables have equal contents but share no object.
    const shell::GuardedAccessTable guarded(table_with_grants());
    for (const auto& c : cases) {
        // Keeps "no access" apart from an empty list of grants. A grant without a scope would read
        // as 0, a number that no grant in the table uses, so it would stand out.
        const auto scopes_of = [](const std::optional<std::vector<shell::CommandGrant>>& grants) -> Scopes {
            if (!grants)
                return std::nullopt;
            std::vector<std::uint64_t> scopes;
            for (const auto& g : *grants)
                scopes.push_back(g.scope.value_or(0));
            return scopes;
        };
        const auto direct = shell::lookup_grants(table, c.command, c.window, c.web_view, c.origin);
        EXPECT_EQ(scopes_of(direct), c.scopes) << c.command << " from " << c.window << "/" << c.web_view;
        // Compares the full optional results, not the scope numbers, so origins and label patterns
        // have to agree as well.
        EXPECT_EQ(guarded.lookup(c.command, c.window, c.web_view, c.origin), direct) << c.command;
    }
}

} // namespace
