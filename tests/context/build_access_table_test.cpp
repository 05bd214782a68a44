/*
 * Checks the catalogue of services that build_access_table returns: their allow and deny rules,
 * their default groups, and that the table by itself lets no command through. The fixture builds a
 * new table for each test, which then only reads it. Loops over the whole table check the form of
 * every rule, while fixed counts and samples pin down exact names and order.
 */
#include "context/build_access_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Catalogue : public testing::Test {
protected:
    const shell::AccessTable table = korvelle::build_access_table();

    // at throws for an unknown key, so a missing service fails the test at the lookup.
    const shell::ServicePermissions& service(const std::string& key) const { return table.services.at(key); }
};

// Turns command names into the names of their allow rules, for example shell_version into
// allow-shell-version. The order is kept, because the results are compared with group members as
// sequences.
std::vector<std::string> allow_rules(std::initializer_list<const char*> commands)
{
    std::vector<std::string> out;
    // Each command is a std::string built from the literal, so its characters can be changed in
    // place.
    for (std::string command : commands) {
        for (char& c : command)
            if (c == '_')
                c = '-';
        out.push_back("allow-" + command);
    }
    return out;
}

TEST_F(Catalogue, ServicesInKeyOrderWithTheirCommandCounts)
{
    // Commands are counted, not rules: each command has an allow and a deny rule, so core:app with
    // 15 commands must hold 30 rules.
    struct Count {
        const char* key;
        std::size_t commands;
        std::size_t defaults;
    };
    const Count counts[] = {
        {"core", 0, 9},          {"core:app", 15, 8},     {"core:event", 4, 4},     {"core:image", 5, 5},
        {"core:menu", 22, 22},   {"core:path", 8, 8},     {"core:resources", 1, 1}, {"core:tray", 12, 12},
        {"core:webview", 18, 4}, {"core:window", 78, 28},
    };
    // Must stop on a mismatch, because the loop advances entry once per count and would run past
    // the end of a shorter table.
    ASSERT_EQ(table.services.size(), std::size(counts));
    std::size_t rules = 0;
    // Entries and counts are walked side by side, so the counts have to stand in key order. "core"
    // comes first, being a prefix of the others.
    auto entry = table.services.begin();
    for (const auto& count : counts) {
        EXPECT_EQ(entry->first, count.key);
        EXPECT_EQ(entry->second.rules.size(), 2 * count.commands) << count.key;
        ASSERT_TRUE(entry->second.default_group.has_value()) << count.key;
        EXPECT_EQ(entry->second.default_group->members.size(), count.defaults) << count.key;
        rules += entry->second.rules.size();
        ++entry;
    }
    // The counts add up to 163 commands, and two rules for each make 326.
    EXPECT_EQ(rules, 326u);
}

TEST_F(Catalogue, EveryCommandHasAnAllowAndADenyRuleNamedAfterIt)
{
    for (const auto& [key, permissions] : table.services) {
        for (const auto& [identifier, rule] : permissions.rules) {
            EXPECT_EQ(identifier, rule.identifier);
            // The prefix decides which list must hold the command. The other list must be empty,
            // so no rule both allows and denies.
            const bool allow = identifier.starts_with("allow-");
            const auto& commands = allow ? rule.allow_commands : rule.deny_commands;
            // Ends the test unless there is exactly one command, as commands[0] is read below.
            ASSERT_EQ(commands.size(), 1u) << key << " " << identifier;
            EXPECT_TRUE((allow ? rule.deny_commands : rule.allow_commands).empty()) << identifier;
            std::string dashed = commands[0];
            for (char& c : dashed)
                if (c == '_')
                    c = '-';
            EXPECT_EQ(identifier, (allow ? "allow-" : "deny-") + dashed);
            // Every rule asks for its opposite, so allow-close needs deny-close and the other way
            // round. A rule added alone fails here.
            const std::string twin = (allow ? "deny-" : "allow-") + dashed;
            EXPECT_TRUE(permissions.rules.contains(twin)) << key << " lacks " << twin;
            EXPECT_FALSE(rule.description || rule.scope_allow || rule.scope_deny || rule.platforms || rule.version)
                << identifier;
        }
        EXPECT_TRUE(permissions.groups.empty()) << key;
        EXPECT_FALSE(permissions.scope_schema.has_value()) << key;
        ASSERT_TRUE(permissions.default_group.has_value()) << key;
        EXPECT_EQ(permissions.default_group->identifier, "default");
        EXPECT_EQ(permissions.default_group->description, "");
        // The members of this group name the default groups of other services, such as
        // core:path:default, and not rules of its own, so the check below does not fit them.
        if (key == "core")
            continue;
        for (const auto& member : permissions.default_group->members)
            EXPECT_TRUE(member.starts_with("allow-") && permissions.rules.contains(member)) << key << " " << member;
    }
}

TEST_F(Catalogue, SampledRulesAndGroups)
{
    // The command keeps its underscores, while the rule named after it uses dashes.
    const std::vector<std::string> on_top{"set_always_on_top"};
    const auto& allow = service("core:window").rules.at("allow-set-always-on-top");
    EXPECT_EQ(allow.identifier, "allow-set-always-on-top");
    EXPECT_EQ(allow.allow_commands, on_top);
    EXPECT_TRUE(allow.deny_commands.empty());
    const auto& deny = service("core:window").rules.at("deny-set-always-on-top");
    EXPECT_EQ(deny.identifier, "deny-set-always-on-top");
    EXPECT_EQ(deny.deny_commands, on_top);
    EXPECT_TRUE(deny.allow_commands.empty());
    // Rules are walked in key order, where "allow-" comes before "deny-". The two ends are
    // therefore the first allow rule and the last deny rule.
    EXPECT_EQ(service("core:window").rules.begin()->first, "allow-activity-name");
    EXPECT_EQ(service("core:window").rules.rbegin()->first, "deny-unminimize");
    EXPECT_EQ(service("core:menu").rules.at("allow-set-as-windows-menu-for-nsapp").allow_commands,
              std::vector<std::string>{"set_as_windows_menu_for_nsapp"});

    EXPECT_TRUE(service("core").rules.empty());
    // Compared as a sequence whose order is not alphabetical: core:path:default stands before
    // core:event:default. Sorting the members would break this test.
    EXPECT_EQ(service("core").default_group->members,
              (std::vector<std::string>{"core:path:default", "core:event:default", "core:window:default",
                                        "core:webview:default", "core:app:default", "core:image:default",
                                        "core:resources:default", "core:menu:default", "core:tray:default"}));

    const auto& window = service("core:window").default_group->members;
    EXPECT_EQ(window.front(), "allow-get-all-windows");
    EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
    EXPECT_EQ(service("core:app").default_group->members,
              allow_rules({"version", "name", "shell_version", "identifier", "bundle_type", "register_listener",
                           "remove_listener", "supports_multiple_windows"}));
    EXPECT_EQ(service("core:webview").default_group->members,
              allow_rules({"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}));
    EXPECT_EQ(service("core:path").default_group->members,
              allow_rules({"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
                           "is_absolute"}));
    EXPECT_EQ(service("core:tray").default_group->members.back(), "allow-set-show-menu-on-left-click");
    EXPECT_EQ(service("core:resources").default_group->members, allow_rules({"close"}));
}

TEST_F(Catalogue, GrantsNothingAndIsTheSameEveryTime)
{
    // The rules only describe what could be granted. Nothing has been resolved into grants or
    // scopes yet, so these stay empty.
    EXPECT_TRUE(table.allowed.empty());
    EXPECT_TRUE(table.denied.empty());
    EXPECT_TRUE(table.command_scopes.empty());
    EXPECT_TRUE(table.service_scopes.empty());
    EXPECT_FALSE(table.has_app_manifest);
    EXPECT_EQ(korvelle::build_access_table(), table);

    auto dashboard = base::parse_url("https://app.korvelle.com/");
    ASSERT_TRUE(dashboard.ok());
    // Grants are looked up per origin, so both a local page and the remote dashboard are tried.
    const shell::RequestOrigin origins[] = {shell::LocalOrigin{}, shell::RemoteUrl{*dashboard}};
    for (const auto& [key, permissions] : table.services) {
        // Leaves out the part up to the colon, so core:window gives "plugin:window|". Without a
        // colon, npos + 1 wraps to 0 and the whole key is kept, as for "core", which has no rules
        // to try.
        const std::string prefix = "plugin:" + key.substr(key.find(':') + 1) + "|";
        for (const auto& [identifier, rule] : permissions.rules)
            for (const auto& command : rule.allow_commands)
                for (const auto& origin : origins)
                    EXPECT_FALSE(shell::lookup_grants(table, prefix + command, "main", "main", origin)) << command;
    }
}

} // namespace
