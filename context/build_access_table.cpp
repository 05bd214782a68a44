/*
 * Turns constant lists of command names into the page access table. Each service pairs its
 * commands with those that form its default group, and a compile-time check keeps the second list
 * within the first. build_access_table walks the services, makes an allow and a deny rule for each
 * command, and lists the default ones by rule identifier. A separate "core" entry refers to the
 * services' default groups in the same way. Groups and rules are linked by text alone, so the
 * spelling of an identifier must agree on both sides.
 */
#include "context/build_access_table.hpp"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvelle {

namespace {

// The permission catalogue: every command of each core service, in name order, and the commands
// whose allow- rules make up the service's default group, in group order. Each command gets an
// "allow-" and a "deny-" rule named after it with "_" written as "-". The client is required to carry
// this catalogue whole, though nothing reads it yet: the bridge grants only what `allowed` lists.

using Names = std::span<const std::string_view>;

// The lists stay packed as they are, one service's names in a block.
// clang-format off
constexpr std::string_view app_commands[] = {
    "app_hide", "app_show", "bundle_type", "default_window_icon", "fetch_data_store_identifiers", "identifier",
    "name", "register_listener", "remove_data_store", "remove_listener", "set_app_theme", "set_dock_visibility",
    "shell_version", "supports_multiple_windows", "version",
};
// Eight of the fifteen commands. The others, such as app_hide and remove_data_store, still get
// their two rules but stay out of the group.
constexpr std::string_view app_defaults[] = {
    "version", "name", "shell_version", "identifier", "bundle_type", "register_listener", "remove_listener",
    "supports_multiple_windows",
};

constexpr std::string_view event_commands[] = {"emit", "emit_to", "listen", "unlisten"};
constexpr std::string_view event_defaults[] = {"listen", "unlisten", "emit", "emit_to"};

constexpr std::string_view image_commands[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view image_defaults[] = {"new", "from_bytes", "from_path", "rgba", "size"};

constexpr std::string_view menu_commands[] = {
    "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
    "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
    "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
    "text",
};
// The same 22 commands as above in another order, so a new menu command must be added to both
// lists to join the default group.
constexpr std::string_view menu_defaults[] = {
    "new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup", "create_default",
    "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled", "set_enabled", "set_accelerator",
    "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon",
};

constexpr std::string_view path_commands[] = {
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory",
};
constexpr std::string_view path_defaults[] = {
    "resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute",
};

constexpr std::string_view resources_commands[] = {"close"};
constexpr std::string_view resources_defaults[] = {"close"};

constexpr std::string_view tray_commands[] = {
    "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
    "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible",
};
constexpr std::string_view tray_defaults[] = {
    "new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible",
    "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template", "set_show_menu_on_left_click",
};

constexpr std::string_view web_view_commands[] = {
    "clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
    "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize", "set_webview_background_color",
    "set_webview_focus", "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
    "webview_hide", "webview_position", "webview_show", "webview_size",
};
// Four of the eighteen commands; those that create, close, move or resize a web view are left out.
constexpr std::string_view web_view_defaults[] = {
    "get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools",
};

constexpr std::string_view window_commands[] = {
    "activity_name", "available_monitors", "center", "close", "create", "current_monitor", "cursor_position",
    "destroy", "get_all_windows", "hide", "inner_position", "inner_size", "internal_toggle_maximize",
    "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
    "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize",
    "minimize", "monitor_from_point", "outer_position", "outer_size", "primary_monitor", "request_user_attention",
    "scale_factor", "scene_identifier", "set_always_on_bottom", "set_always_on_top", "set_background_color",
    "set_badge_count", "set_badge_label", "set_closable", "set_content_protected", "set_cursor_grab",
    "set_cursor_icon", "set_cursor_position", "set_cursor_visible", "set_decorations", "set_effects", "set_enabled",
    "set_focus", "set_focusable", "set_fullscreen", "set_icon", "set_ignore_cursor_events", "set_max_size",
    "set_maximizable", "set_min_size", "set_minimizable", "set_overlay_icon", "set_position", "set_progress_bar",
    "set_resizable", "set_shadow", "set_simple_fullscreen", "set_size", "set_size_constraints", "set_skip_taskbar",
    "set_theme", "set_title", "set_title_bar_style", "set_visible_on_all_workspaces", "show", "start_dragging",
    "start_resize_dragging", "theme", "title", "toggle_maximize", "unmaximize", "unminimize",
};
// No command starting with "set_" is in this group, nor are create, close and destroy.
constexpr std::string_view window_defaults[] = {
    "get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
    "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
    "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled", "title", "current_monitor",
    "primary_monitor", "monitor_from_point", "available_monitors", "cursor_position", "theme", "is_always_on_top",
    "activity_name", "scene_identifier", "internal_toggle_maximize",
};

// Holds views of the constant arrays above, which last as long as the program, so copying a
// Service copies no names.
struct Service {
    // The service's key in the table, and the prefix by which core_defaults names its group.
    std::string_view key;
    Names commands;
    // Must name only entries of `commands`. The order here becomes the order of the group's
    // members.
    Names defaults;
};

// A new service needs an entry here and, to be part of the core group, its key followed by
// ":default" in core_defaults, which the static_assert below does not cover.
constexpr Service services[] = {
    {"core:app", app_commands, app_defaults},
    {"core:event", event_commands, event_defaults},
    {"core:image", image_commands, image_defaults},
    {"core:menu", menu_commands, menu_defaults},
    {"core:path", path_commands, path_defaults},
    {"core:resources", resources_commands, resources_defaults},
    {"core:tray", tray_commands, tray_defaults},
    {"core:webview", web_view_commands, web_view_defaults},
    {"core:window", window_commands, window_defaults},
};

// "core" has no rules of its own; its default group gathers the services' default groups.
constexpr std::string_view core_defaults[] = {
    "core:path:default", "core:event:default", "core:window:default", "core:webview:default", "core:app:default",
    "core:image:default", "core:resources:default", "core:menu:default", "core:tray:default",
};
// clang-format on

constexpr bool names(Names list, std::string_view name)
{
    // A linear search is enough, since it runs only for the static_assert. The order of the list
    // does not matter, and an empty list gives false.
    for (const std::string_view entry : list)
        if (entry == name)
            return true;
    return false;
}

// Checks one direction only: a command missing from the defaults is fine, a default missing from
// the commands is not.
constexpr bool defaults_are_commands()
{
    for (const Service& service : services)
        for (const std::string_view command : service.defaults)
            if (!names(service.commands, command))
                return false;
    return true;
}
// Without this check a misspelt default would still compile and put an "allow-" member into the
// group that no rule of the service matches.
static_assert(defaults_are_commands(), "a default group names a command its service does not have");

// Joins action and command with "-" and swaps each "_", so "allow" and "set_app_theme" give
// "allow-set-app-theme". No command in the lists contains "-", so two different commands cannot
// end up with the same identifier.
std::string rule_identifier(std::string_view action, std::string_view command)
{
    std::string identifier(action);
    identifier += '-';
    for (const char c : command)
        identifier += c == '_' ? '-' : c;
    return identifier;
}

// Shared by the services and by "core", whose members differ in form: bare rule identifiers such
// as "allow-join" for a service, full names such as "core:path:default" for "core".
shell::PermissionGroup default_group(std::vector<std::string> members)
{
    return shell::PermissionGroup{.identifier = "default", .description = "", .members = std::move(members)};
}

// The rule "allow-<command>" or "deny-<command>" that allows or denies just `command`.
void add_rule(shell::ServicePermissions& permissions, std::string_view action, std::string_view command)
{
    // Only one of the rule's two command lists is filled; the other stays as constructed. The
    // command goes in with its underscores: the rule "allow-emit-to" lists "emit_to".
    shell::PermissionRule rule;
    rule.identifier = rule_identifier(action, command);
    (action == "allow" ? rule.allow_commands : rule.deny_commands).emplace_back(command);
    // Copied before the rule is moved, because the identifier is needed twice: as the key and
    // inside the rule.
    std::string key = rule.identifier;
    permissions.rules.emplace(std::move(key), std::move(rule));
}

// Builds the rules from all the commands first, then the default group from the defaults. For
// "core:event" the four commands give eight rules, and the group gets four members, starting with
// "allow-listen" and "allow-unlisten".
shell::ServicePermissions service_permissions(const Service& service)
{
    shell::ServicePermissions permissions;
    for (const std::string_view command : service.commands) {
        add_rule(permissions, "allow", command);
        add_rule(permissions, "deny", command);
    }
    // The group refers to the allow rules by identifier and holds no copies. Using rule_identifier
    // again is what keeps these texts equal to the keys made in add_rule.
    std::vector<std::string> members;
    for (const std::string_view command : service.defaults)
        members.push_back(rule_identifier("allow", command));
    permissions.default_group = default_group(std::move(members));
    return permissions;
}

} // namespace

shell::AccessTable build_access_table()
{
    shell::AccessTable table;
    // Indexing creates the "core" entry, and only its group is set, so it carries no rules.
    table.services["core"].default_group = default_group({std::begin(core_defaults), std::end(core_defaults)});
    // The nine keys differ from each other and from "core", so no entry meets an existing one and
    // the table ends with ten.
    for (const Service& service : services)
        table.services.emplace(service.key, service_permissions(service));
    return table;
}

} // namespace korvelle
