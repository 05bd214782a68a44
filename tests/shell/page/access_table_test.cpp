/*
 * Exercises origin classification and grant look-up with a single expected result for each
 * request. The first two tests pass addresses and OriginRules to classify_origin, with the rules
 * made by hand or derived from a build section, and never set a style. The last test fills an
 * AccessTable with numbered grants and asks it about commands, windows, web views and origins. Its
 * requests are wrapped as local or remote directly, so a change in classification doesn't disturb
 * the look-up results. The plain function and GuardedAccessTable are held to the same answers.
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

// A bad address is reported with its text, and the caller then continues with an empty Url, so
// later checks may fail too; the first message names the cause.
base::Url url(const char* text)
{
    auto parsed = base::parse_url(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? *parsed : base::Url{};
}

// The list is taken by value and moved in, which lets a caller pass a braced list such as {"ipc"}
// directly.
shell::OriginRules dashboard_rules(std::vector<std::string> schemes)
{
    shell::OriginRules rules;
    rules.frontend_location = url("https://app.korvelle.com/");
    rules.registered_schemes = std::move(schemes);
    return rules;
}

// One set of rules serves the whole table, so the rows differ in the request alone and a failure
// points at one address.
TEST(ClassifyOrigin, AssetFrontendAndRegisteredSchemes)
{
    struct Case {
        const char* request;
        bool local;
    };
    // The rows around the frontend address change one part at a time: scheme, port, a label added
    // in front of the host, and a label added behind it. Each such change makes the request
    // remote. A written 443 on https is the default port and changes nothing, and path, query and
    // fragment don't count either.
    const Case cases[] = {
        // Under the frontend location: its scheme, host and port, any path.
        {"https://app.korvelle.com/", true},
        {"https://app.korvelle.com/any/path?q=1#x", true},
        {"https://app.korvelle.com:443/x", true},
        {"http://app.korvelle.com/", false},
        {"https://app.korvelle.com:8443/", false},
        {"https://evil.example/", false},
        {"https://eu.app.korvelle.com/", false},
        {"https://app.korvelle.com.evil.example/", false},
        // The asset address, over http or https.
        {"http://asset.localhost/x", true},
        {"https://asset.localhost/x", true},
        {"http://ASSET.localhost:8080/x", true},
        {"ws://asset.localhost/x", false},
        {"http://x.asset.localhost/", false},
        // A registered scheme's address.
        {"http://ipc.localhost/", true},
        {"https://ipc.localhost/x", true},
        {"ftp://ipc.localhost/", false},
        {"http://other.localhost/", false},
        {"http://x.ipc.localhost/", false},
        {"http://localhost/", false},
        {"http://127.0.0.1/", false},
    };
    const auto rules = dashboard_rules({"ipc"});
    for (const auto& c : cases) {
        const auto origin = shell::classify_origin(url(c.request), rules);
        EXPECT_EQ(std::holds_alternative<shell::LocalOrigin>(origin), c.local) << c.request;
        // Null for a local origin, which carries no address to compare; for a remote one the
        // parsed request must come through unchanged.
        if (const auto* remote = std::get_if<shell::RemoteUrl>(&origin)) {
            EXPECT_EQ(remote->url, url(c.request)) << "a remote origin carries the request URL";
        }
    }
}

// The same few addresses are tried under different rules, which shows that the answer comes from
// the rules and not from the address alone.
TEST(ClassifyOrigin, OnlyWhatTheRulesNameIsLocal)
{
    // Reduces the variant to a yes or no. The rules may be a temporary made in the call, since it
    // outlives the call and no reference to it is kept.
    const auto is_local = [](const char* request, const shell::OriginRules& rules) {
        return std::holds_alternative<shell::LocalOrigin>(shell::classify_origin(url(request), rules));
    };
    EXPECT_FALSE(is_local("http://ipc.localhost/", dashboard_rules({})));
    // Two things at once: the name isn't first in the list, and it is written in capitals while
    // the host is in lower case.
    EXPECT_TRUE(is_local("http://ipc.localhost/", dashboard_rules({"other", "IPC"})));
    EXPECT_FALSE(is_local("https://app.korvelle.com/", shell::OriginRules{}));
    EXPECT_TRUE(is_local("http://asset.localhost/", shell::OriginRules{}));

    // A frontend address with an opaque path is the base of nothing.
    shell::OriginRules opaque;
    opaque.frontend_location = url("data:text/html,x");
    // Request and frontend location are identical here, so a plain comparison of the two would say
    // local. The expected answer is remote.
    EXPECT_FALSE(is_local("data:text/html,x", opaque));

    // From the configuration: the frontend location counts only in its address form.
    shell::BuildSection build;
    build.frontend_location = shell::FrontendFolder{"dist"};
    // The location in the build section is either a folder or an address; with a folder there is
    // no host to compare a request with, so the optional stays empty.
    EXPECT_FALSE(shell::origin_rules_for(build, {}).frontend_location.has_value());
    // Assigning an address replaces the folder in the same build section, so the rules below are
    // derived from the address form.
    build.frontend_location = url("https://app.korvelle.com/");
    const auto rules = shell::origin_rules_for(build, {"ipc"});
    EXPECT_TRUE(is_local("https://app.korvelle.com/x", rules));
    EXPECT_TRUE(is_local("http://ipc.localhost/", rules));
}

// Keeps the order of the texts and drops one that fails to compile, after recording the failure.
// Callers pass an empty list to say that a grant names no window or no web view.
std::vector<shell::LabelPattern> labels(std::initializer_list<const char*> texts)
{
    std::vector<shell::LabelPattern> out;
    for (const char* text : texts) {
        auto pattern = shell::LabelPattern::compile(text);
        EXPECT_TRUE(pattern.ok()) << text;
        if (pattern.ok()) out.push_back(*pattern);
    }
    return out;
}

// Turns pattern text into the remote form of a grant origin; the local form needs no pattern and
// is made in table_with_grants itself.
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
    // The members are filled by position: origin, windows, web views, scope. The two label lists
    // share a type, so the compiler won't notice if they change places.
    return shell::CommandGrant{std::move(origin), labels(windows), labels(web_views), scope};
}

// Four situations are laid out here: several allow grants for one command, an allow grant narrowed
// by a deny for one remote host, an allow grant cancelled by a deny for local pages, and a command
// that has a deny grant alone.
shell::AccessTable table_with_grants()
{
    shell::AccessTable table;
    const shell::GrantOrigin local = shell::LocalOrigin{};
    // Grants 1, 3 and 4 are for local pages and 2 is for a remote host, so the origin decides
    // which of them are considered before any label counts. Moving an entry would change the
    // expected lists, which follow this order.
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
    table.allowed["plugin:event|emit"] = {grant(local, {"*"}, {"*"}, 7)};
    // Covers one host that grant 6 also covers. A request from "eu" is therefore refused, while
    // one from "app" on the same domain still gets grant 6.
    table.denied["plugin:window|close"] = {grant(remote("https://eu.korvelle.com/*"), {}, {}, 100)};
    // Has no labels at all and still blocks window "main", so a deny grant needs no label pattern
    // to take effect.
    table.denied["plugin:event|emit"] = {grant(local, {}, {}, 101)};
    table.denied["plugin:path|join"] = {grant(remote("https://*/*"), {}, {}, 102)};
    return table;
}

// The expected results follow two steps: a deny grant for the request's origin means no access,
// and otherwise the allow grants that fit the origin and at least one of the two labels are
// returned in table order.
TEST(LookupGrants, DenyThenMatchingAllowGrantsInTableOrder)
{
    const shell::RequestOrigin local = shell::LocalOrigin{};
    // Builds the remote origin by hand, so even the frontend host is treated as remote and can
    // meet the remote grants.
    const auto from = [](const char* text) { return shell::RequestOrigin{shell::RemoteUrl{url(text)}}; };
    using Scopes = std::optional<std::vector<std::uint64_t>>;
    struct Case {
        const char* command;
        const char* window;
        const char* web_view;
        shell::RequestOrigin origin;
        // nullopt stands for no access; a list holds the scope numbers of the grants that matched,
        // in order.
        Scopes scopes;
    };
    // Window "main" with web view "panel-left" gets 1 by its window and 3 by its web view. With
    // window "other" the first falls away and 3 remains. "mainx" gets nothing, as a label pattern
    // must cover the whole label, and port 8443 misses grant 2 because a pattern without a port
    // means the default one.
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
    // Takes a table of its own from a second call, so agreement below rests on equal contents.
    const shell::GuardedAccessTable guarded(table_with_grants());
    for (const auto& c : cases) {
        // Returns nullopt as it is, so a refused look-up can't be mistaken for one that found an
        // empty list.
        const auto scopes_of = [](const std::optional<std::vector<shell::CommandGrant>>& grants) -> Scopes {
            if (!grants) return std::nullopt;
            std::vector<std::uint64_t> scopes;
            for (const auto& g : *grants) scopes.push_back(g.scope.value_or(0));
            return scopes;
        };
        const auto direct = shell::lookup_grants(table, c.command, c.window, c.web_view, c.origin);
        EXPECT_EQ(scopes_of(direct), c.scopes) << c.command << " from " << c.window << "/" << c.web_view;
        // Uses the direct result as the reference, so the guarded table is checked on refused
        // requests as well as on granted ones.
        EXPECT_EQ(guarded.lookup(c.command, c.window, c.web_view, c.origin), direct) << c.command;
    }
}

} // namespace
