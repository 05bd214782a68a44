// The configuration tree the shell is started with: identity, app, build and packaging sections and
// the plug-in settings. Plain records; a program fills them once at build time and the shell only reads.
// The tree is carried whole as the program is required to carry it, though the shell reads only a few
// of its fields so far; the rest is kept on purpose.
#pragma once

#include "base/url/url.hpp"
#include "shell/window_settings.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace shell {

// A JSON value kept as its text; nothing in the shell looks inside one.
struct JsonText {
    std::string text;
    friend bool operator==(const JsonText&, const JsonText&) = default;
};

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

struct TrayIconConfig {
    std::optional<std::string> id;
    std::string icon_path;
    bool icon_as_template = false;
    bool menu_on_left_click = true;
    std::optional<std::string> title;
    std::optional<std::string> tooltip;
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

// ---- packaging section ----------------------------------------------------------------------------

struct AllTargets {};
using BundleTargets = std::variant<AllTargets, std::vector<std::string>>;

// How a Windows installer provides the web-view runtime.
struct RuntimeSkip {};
struct RuntimeDownloadBootstrapper {
    bool silent = true;
};
struct RuntimeEmbedBootstrapper {
    bool silent = true;
};
struct RuntimeOfflineInstaller {
    bool silent = true;
};
struct RuntimeFixed {
    std::string path; // relative to the folder that holds the executable
};
using WebViewRuntimeMode = std::variant<RuntimeSkip, RuntimeDownloadBootstrapper, RuntimeEmbedBootstrapper,
                                        RuntimeOfflineInstaller, RuntimeFixed>;

struct WindowsBundle {
    WebViewRuntimeMode webview_runtime_mode = RuntimeDownloadBootstrapper{true};
    std::optional<JsonText> msi_installer;
    std::optional<JsonText> setup_installer;
    std::optional<std::string> sign_command;
    std::optional<std::string> digest_algorithm;
    std::optional<std::string> certificate_thumbprint;
    std::optional<std::string> timestamp_url;
    bool timestamp_protocol = false;
    bool allow_downgrades = true;
};

struct Position {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Position&, const Position&) = default;
};
struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct DiskImageBundle {
    Size window_size{660, 400};
    Position app_position{180, 170};
    Position applications_folder_position{480, 170};
};

struct MacosBundle {
    std::optional<std::string> minimum_system_version = "10.13";
    bool hardened_runtime = true;
    DiskImageBundle disk_image;
};

struct IosBundle {
    std::string minimum_system_version = "14.0";
};

struct AndroidBundle {
    std::uint32_t min_sdk_version = 24;
    std::optional<std::uint32_t> version_code;
    bool auto_increment_version_code = false;
};

// Extra content of a Linux package; empty everywhere by default.
struct LinuxPackageExtras {
    std::map<std::string, std::string> files;
    std::vector<std::string> depends;
    std::optional<std::string> post_install_script;
    std::optional<std::string> pre_remove_script;
};

struct RpmBundle {
    LinuxPackageExtras extras;
    std::string release = "1";
    std::uint32_t epoch = 0;
    std::optional<JsonText> compression;
};

struct LinuxBundle {
    LinuxPackageExtras deb;
    RpmBundle rpm;
    LinuxPackageExtras appimage;
};

struct BundleSection {
    bool active = false;
    BundleTargets targets = AllTargets{};
    bool updater_artifacts = false;
    std::vector<std::string> icons;
    std::optional<std::vector<std::string>> resources;
    std::optional<std::string> publisher;
    std::optional<std::string> homepage;
    std::optional<std::string> copyright;
    std::optional<std::string> license;
    std::optional<std::string> license_file;
    std::optional<std::string> category;
    std::optional<std::string> short_description;
    std::optional<std::string> long_description;
    std::optional<std::vector<std::string>> external_programs;
    std::optional<JsonText> file_associations;
    bool use_local_tools_folder = false;
    WindowsBundle windows;
    MacosBundle macos;
    IosBundle ios;
    AndroidBundle android;
    LinuxBundle linux_packages;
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
