// The table the command bridge consults for every command a page sends: the permissions each
// service declares, and the grants under which a full command text may run.
#pragma once

#include "shell/page/access/label_pattern.hpp"
#include "shell/page/access/request_origin.hpp"
#include "shell/page/access/url_pattern.hpp"
#include "shell/records/app_config.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace shell {

enum class TargetPlatform { windows, macos, linux_desktop, android, ios };

struct PermissionRule {
    std::string identifier;                  // e.g. "allow-set-title"
    std::vector<std::string> allow_commands; // command names within the service, e.g. "set_title"
    std::vector<std::string> deny_commands;
    std::optional<std::string> description;
    std::optional<std::vector<JsonText>> scope_allow;
    std::optional<std::vector<JsonText>> scope_deny;
    std::optional<std::vector<TargetPlatform>> platforms; // absent: every platform
    std::optional<std::uint64_t> version;                 // positive when present

    friend bool operator==(const PermissionRule&, const PermissionRule&) = default;
};

struct PermissionGroup {
    std::string identifier;
    std::string description;
    // A bare identifier names a permission of the same service; "service-key:identifier", e.g.
    // "core:window:default", names one of another service.
    std::vector<std::string> members;

    friend bool operator==(const PermissionGroup&, const PermissionGroup&) = default;
};

struct ServicePermissions {
    std::optional<PermissionGroup> default_group;
    std::map<std::string, PermissionRule> rules;   // by identifier
    std::map<std::string, PermissionGroup> groups; // by identifier
    std::optional<JsonText> scope_schema;

    friend bool operator==(const ServicePermissions&, const ServicePermissions&) = default;
};

struct RemoteUrlPattern {
    UrlPattern pattern;
    friend bool operator==(const RemoteUrlPattern&, const RemoteUrlPattern&) = default;
};

// Whom a grant is for: pages of the shell's own content, or remote pages whose URL matches a pattern.
using GrantOrigin = std::variant<LocalOrigin, RemoteUrlPattern>;

struct CommandGrant {
    GrantOrigin origin;
    std::vector<LabelPattern> window_patterns;  // matched against the sending window's label
    std::vector<LabelPattern> webview_patterns; // matched against the sending web view's label
    std::optional<std::uint64_t> scope;         // a key of AccessTable::command_scopes

    friend bool operator==(const CommandGrant&, const CommandGrant&) = default;
};

struct ScopeLists {
    std::vector<JsonText> allow;
    std::vector<JsonText> deny;

    friend bool operator==(const ScopeLists&, const ScopeLists&) = default;
};

struct AccessTable {
    std::map<std::string, ServicePermissions> services; // by service key, e.g. "core:window"
    // By full command text, e.g. "plugin:window|set_title".
    std::map<std::string, std::vector<CommandGrant>> allowed;
    std::map<std::string, std::vector<CommandGrant>> denied;
    std::map<std::uint64_t, ScopeLists> command_scopes;
    std::map<std::string, ScopeLists> service_scopes; // by service key
    bool has_app_manifest = false;

    friend bool operator==(const AccessTable&, const AccessTable&) = default;
};

// The grants under which `command`, sent from the web view `webview_label` in the window
// `window_label` by a page from `origin`, may run; nothing when it may not run at all:
//  1. a grant in `denied` for the command whose origin matches refuses it outright;
//  2. otherwise the command's grants in `allowed` whose origin matches and whose web-view or window
//     patterns match the sender's labels, in table order; none of them refuses it;
//  3. a command `allowed` does not list is refused.
// A grant's origin matches when both are local, or both remote and the pattern matches the URL.
std::optional<std::vector<CommandGrant>> lookup_grants(const AccessTable& table, std::string_view command,
                                                       std::string_view window_label, std::string_view web_view_label,
                                                       const RequestOrigin& origin);

// The table as the shell keeps it: behind one lock, taken for one look-up at a time and released
// before the caller dispatches or answers.
class GuardedAccessTable {
public:
    explicit GuardedAccessTable(AccessTable table) : table_(std::move(table)) {}
    GuardedAccessTable(const GuardedAccessTable&) = delete;
    GuardedAccessTable& operator=(const GuardedAccessTable&) = delete;

    std::optional<std::vector<CommandGrant>> lookup(std::string_view command, std::string_view window_label,
                                                    std::string_view web_view_label, const RequestOrigin& origin) const;

private:
    mutable std::mutex mutex_;
    AccessTable table_;
};

} // namespace shell
