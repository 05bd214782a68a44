#include "context/build_application_context.hpp"

#include "base/fatal.hpp"
#include "context/build_access_table.hpp"
#include "context/build_constants.hpp"
#include "context/default_window_icon.hpp"
#include "context/version.hpp"

#include <memory>
#include <string>
#include <utility>

namespace korvelle {

namespace {

constexpr std::string_view product_name = "Korvelle";
constexpr std::string_view version_text = KORVELLE_VERSION_TEXT;
constexpr std::string_view authors = "Korvelle";
constexpr std::string_view description = "Application desktop Korvelle";
constexpr std::string_view package_name = "korvelle";

// raise_fatal must not return here, since the value is taken next without another check.
base::Url parse_address(std::string_view text)
{
    auto url = base::parse_url(text);
    if (!url)
        base::raise_fatal("failed to parse the dashboard address", url.error().text);
    return std::move(url).value();
}

// Leaves the list of windows empty, so start_application creates none itself and windows are left
// to the setup hook.
shell::AppSection app_section()
{
    shell::AppSection app;
    app.security.freeze_prototype = false;
    app.security.asset_csp_unchanged = false;
    app.security.bridge_mode = shell::BridgeModeDirect{};
    return app;
}

shell::BuildSection build_section()
{
    shell::BuildSection build;
    // Both are the dashboard address with its root path.
    const std::string location = std::string(build::dashboard_address) + "/";
    build.dev_address = parse_address(location);
    // Being an address and not a folder or file list, this can serve as the base against which
    // resolve_page_address resolves application pages.
    build.frontend_location = parse_address(location);
    return build;
}

shell::BundleSection bundle_section()
{
    shell::BundleSection bundle;
    bundle.active = true;
    bundle.targets = shell::AllTargets{};
    bundle.updater_artifacts = false;
    bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                    "icons/icon.ico"};
    bundle.windows.webview_runtime_mode = shell::RuntimeDownloadBootstrapper{.silent = true};
    bundle.windows.timestamp_protocol = false;
    bundle.windows.allow_downgrades = true;
    return bundle;
}

} // namespace

shell::ApplicationContext build_application_context(shell::AssetTable asset_table)
{
    shell::AppConfig config;
    config.product_name = std::string(product_name);
    config.version = std::string(version_text);
    config.identifier = std::string(build::identifier);
    config.app = app_section();
    config.build = build_section();
    config.bundle = bundle_section();

    auto assets = std::make_unique<shell::AssetTable>(std::move(asset_table));

    auto version = base::parse_semver(std::string(version_text));
    if (!version)
        base::raise_fatal("failed to parse the package version", version.error().text);

    shell::PackageInfo package{
        .name = std::string(product_name),
        .version = std::move(version).value(),
        .authors = authors,
        .description = description,
        .package_name = package_name,
    };

    return shell::ApplicationContext{
        .config = std::move(config),
        .assets = std::move(assets),
        .default_window_icon = default_window_icon(),
        .default_window_icon_sizes = default_window_icons(),
        .app_icon = std::nullopt,
        .package_info = std::move(package),
        .access_table = build_access_table(),
        .page_plugin_scripts = std::nullopt,
    };
}

} // namespace korvelle
