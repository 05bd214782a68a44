// The records of the configuration tree that the shell carries without reading them: the packaging
// section (the installers and packages of every platform) and the tray icon's description. The program
// fills them (context/); app_config.hpp holds them in AppConfig with the rest of the tree.
#pragma once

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

// ---- app section: the tray icon ---------------------------------------------------------------------

struct TrayIconConfig {
    std::optional<std::string> id;
    std::string icon_path;
    bool icon_as_template = false;
    bool menu_on_left_click = true;
    std::optional<std::string> title;
    std::optional<std::string> tooltip;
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

} // namespace shell
