// The configuration tree the shell is started with: identity, app, build and packaging sections and
// the plug-in settings. Plain records; a program fills them once at build time and the shell only reads.
//
// The shell reads `identifier` (the profile folder, the single-instance name), `app.windows` (the
// windows made at start), `app.security.freeze_prototype` (the page script) and
// `build.frontend_location` (the dashboard's address, the bridge's origins). Every other field is
// carried whole, as the program is required to carry it, and read by nobody; the records made only of
// such fields (the packaging section of every platform, the tray icon's description) live in
// carried_config.hpp.
#pragma once

#include "base/url/url.hpp"
#include "shell/records/carried_config.hpp"
#include "shell/records/window_settings.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace shell {

// ---- app section ----------------------------------------------------------------------------------

// A window the shell creates itself at start when `create` is set.
struct WindowConfig {
    WindowSettings settings;
    bool create = true;
};

// A content-security policy: one policy text, or directive name to its sources.
using Csp = std::variant<std::string, std::map<std::string, std::vector<std::string>>>;

// Leave the policy of served files untouched: all of it (flag), or the listed directives.
using CspUnchanged = std::variant<bool, std::vector<std::string>>;

// The scope of the asset protocol: a list of allowed paths, or allow and deny lists.
struct FsScopeRules {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
    std::optional<bool> require_literal_leading_dot;
};
using FsScope = std::variant<std::vector<std::string>, FsScopeRules>;

struct AssetProtocolConfig {
    bool enabled = false;
    FsScope scope = std::vector<std::string>{};
};

// How pages reach the command bridge: directly, or through an isolating frame served from a folder.
struct BridgeModeDirect {};
struct BridgeModeIsolated {
    std::string folder;
};
using BridgeMode = std::variant<BridgeModeDirect, BridgeModeIsolated>;

// A capability named by reference, or given inline.
struct InlineCapability {
    std::string identifier;
    std::string description;
    std::vector<std::string> windows;
    std::vector<std::string> web_views;
    std::vector<std::string> permissions;
};
using CapabilityEntry = std::variant<std::string, InlineCapability>;

struct SecuritySettings {
    std::optional<Csp> csp;
    std::optional<Csp> dev_csp;
    bool freeze_prototype = false;
    CspUnchanged asset_csp_unchanged = false;
    AssetProtocolConfig asset_protocol;
    BridgeMode bridge_mode = BridgeModeDirect{};
    std::vector<CapabilityEntry> capabilities;
    std::optional<std::map<std::string, std::string>> headers;
};

struct AppSection {
    std::vector<WindowConfig> windows;
    SecuritySettings security;
    std::optional<TrayIconConfig> tray_icon;
    bool macos_private_api = false;
    bool global_script_api = false;
    bool linux_app_id = false;
};

// ---- build section --------------------------------------------------------------------------------

struct FrontendFolder {
    std::string path;
};
struct FrontendFiles {
    std::vector<std::string> paths;
};
using FrontendLocation = std::variant<base::Url, FrontendFolder, FrontendFiles>;

// A command run around a build step: a script text, or a script with a working folder.
struct ScriptWithFolder {
    std::string script;
    std::optional<std::string> folder;
    bool wait = false; // only meaningful for the development start command
};
using HookCommand = std::variant<std::string, ScriptWithFolder>;

struct BuildSection {
    std::optional<base::Url> dev_address;
    std::optional<FrontendLocation> frontend_location;
    std::optional<std::string> runner;
    std::optional<HookCommand> dev_start_command;
    std::optional<HookCommand> build_start_command;
    std::optional<HookCommand> package_start_command;
    std::optional<std::vector<std::string>> features;
    bool prune_commands = false;
    std::vector<std::string> extra_watch_folders;
};

// ---- the whole tree -------------------------------------------------------------------------------

struct AppConfig {
    std::optional<std::string> schema_ref;
    std::optional<std::string> product_name;
    std::optional<std::string> executable_name;
    std::optional<std::string> version;
    std::string identifier;
    AppSection app;
    BuildSection build;
    BundleSection bundle;
    std::map<std::string, JsonText> plugins;
};

} // namespace shell
