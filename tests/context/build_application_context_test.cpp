/*
 * Compares the context that build_application_context() returns with the values written out here,
 * so a setting changed on purpose has to be changed in both places. Each test gets a fixture
 * object of its own, and with it a newly built context, so the tests depend neither on each other
 * nor on their order. ASSERT stands before steps that would otherwise read through a null pointer
 * or an empty optional; EXPECT lets the test go on and report further differences.
 */
#include "context/build_application_context.hpp"
#include "context/build_constants.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

namespace {

class Context : public testing::Test {
protected:
    // The empty table is what lets AssetsIconAndScripts expect that no asset is found.
    shell::ApplicationContext context = korvelle::build_application_context(shell::AssetTable{});
};

TEST_F(Context, IdentityAndPackage)
{
    const auto& config = context.config;
    EXPECT_EQ(config.product_name, "Korvelle");
    EXPECT_EQ(config.version, "0.1.1");
    EXPECT_EQ(config.identifier, "com.korvelle.desktop");
    EXPECT_FALSE(config.schema_ref.has_value());
    EXPECT_FALSE(config.executable_name.has_value());
    EXPECT_TRUE(config.plugins.empty());

    const auto& package = context.package_info;
    EXPECT_EQ(package.name, "Korvelle");
    EXPECT_EQ(package.version.major, 0u);
    EXPECT_EQ(package.version.minor, 1u);
    EXPECT_EQ(package.version.patch, 1u);
    EXPECT_TRUE(package.version.pre_release.empty());
    EXPECT_TRUE(package.version.build.empty());
    // The parts must join into the same text as config.version: 0, 1 and 1 give "0.1.1", with
    // nothing after it because pre_release and build are empty.
    EXPECT_EQ(package.version.to_string(), "0.1.1");
    EXPECT_EQ(package.authors, "Korvelle");
    EXPECT_EQ(package.description, "Application desktop Korvelle");
    EXPECT_EQ(package.package_name, "korvelle");
}

TEST_F(Context, BothAddressesAreTheDashboardOriginWithTheRootPath)
{
    EXPECT_EQ(korvelle::build::dashboard_address, "https://app.korvelle.com");
    EXPECT_EQ(korvelle::build::setup_hook_address, korvelle::build::dashboard_address);

    const auto& build = context.config.build;
    ASSERT_TRUE(build.dev_address.has_value());
    ASSERT_TRUE(build.frontend_location.has_value());
    // get_if gives null when the location holds something other than a URL, so this also checks
    // which kind it is.
    const auto* frontend = std::get_if<base::Url>(&*build.frontend_location);
    ASSERT_NE(frontend, nullptr);
    // Parsing gives an address without a path the path "/", which is why href() ends in a slash
    // that the constant lacks.
    for (const base::Url* url : {&*build.dev_address, frontend}) {
        EXPECT_EQ(url->href(), "https://app.korvelle.com/");
        EXPECT_EQ(url->pathname(), "/");
    }
    // The hook's address, written without the final "/", names the same URL.
    auto hook_address = base::parse_url(korvelle::build::setup_hook_address);
    ASSERT_TRUE(hook_address.ok());
    EXPECT_EQ(hook_address->href(), frontend->href());

    // One check for five settings: it fails if one of them is set, but does not tell which.
    EXPECT_FALSE(build.runner || build.dev_start_command || build.build_start_command || build.package_start_command ||
                 build.features);
    EXPECT_FALSE(build.prune_commands);
    EXPECT_TRUE(build.extra_watch_folders.empty());
}

TEST_F(Context, AppSectionDeclaresNoWindowAndKeepsEverySwitchOff)
{
    const auto& app = context.config.app;
    // The main window is built by setup_main_window(), not from this list.
    EXPECT_TRUE(app.windows.empty());
    EXPECT_FALSE(app.tray_icon.has_value());
    EXPECT_FALSE(app.macos_private_api || app.global_script_api || app.linux_app_id);

    const auto& security = app.security;
    EXPECT_FALSE(security.csp || security.dev_csp || security.headers);
    EXPECT_FALSE(security.freeze_prototype);
    // std::get throws if the variant holds another alternative, which fails the test too, so the
    // kind and the value are both checked.
    EXPECT_EQ(std::get<bool>(security.asset_csp_unchanged), false);
    EXPECT_FALSE(security.asset_protocol.enabled);
    EXPECT_TRUE(std::get<std::vector<std::string>>(security.asset_protocol.scope).empty());
    EXPECT_TRUE(std::holds_alternative<shell::BridgeModeDirect>(security.bridge_mode));
    EXPECT_TRUE(security.capabilities.empty());
}

TEST_F(Context, PackagingSection)
{
    const auto& bundle = context.config.bundle;
    EXPECT_TRUE(bundle.active);
    EXPECT_TRUE(std::holds_alternative<shell::AllTargets>(bundle.targets));
    EXPECT_FALSE(bundle.updater_artifacts);
    // Comparing vectors checks order and number as well: an icon added, dropped or moved fails
    // here.
    EXPECT_EQ(bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                                      "icons/icon.icns", "icons/icon.ico"}));
    EXPECT_FALSE(bundle.publisher || bundle.homepage || bundle.copyright || bundle.category);

    const auto* mode = std::get_if<shell::RuntimeDownloadBootstrapper>(&bundle.windows.webview_runtime_mode);
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->silent);
    EXPECT_FALSE(bundle.windows.timestamp_protocol);
    EXPECT_TRUE(bundle.windows.allow_downgrades);
    EXPECT_FALSE(bundle.windows.sign_command.has_value());

    EXPECT_EQ(bundle.macos.minimum_system_version, "10.13");
    // Both icons lie at height 170, each 150 from the middle of the 660 wide window: 330 - 150 =
    // 180 and 330 + 150 = 480.
    EXPECT_EQ(bundle.macos.disk_image.window_size, (shell::Size{660, 400}));
    EXPECT_EQ(bundle.macos.disk_image.app_position, (shell::Position{180, 170}));
    EXPECT_EQ(bundle.macos.disk_image.applications_folder_position, (shell::Position{480, 170}));
    EXPECT_EQ(bundle.ios.minimum_system_version, "14.0");
    EXPECT_EQ(bundle.android.min_sdk_version, 24u);
    EXPECT_EQ(bundle.linux_packages.rpm.release, "1");
    EXPECT_EQ(bundle.linux_packages.rpm.epoch, 0u);
}

TEST_F(Context, AssetsIconAndScripts)
{
    ASSERT_NE(context.assets, nullptr);
    // A name that is not in the table gives an empty optional, and so does the empty name.
    EXPECT_FALSE(context.assets->get("").has_value());
    EXPECT_FALSE(context.assets->get("index.html").has_value());
    EXPECT_TRUE(context.assets->iterate().empty());
    EXPECT_TRUE(context.assets->csp_hashes("index.html").empty());

    ASSERT_TRUE(context.default_window_icon.has_value());
    EXPECT_EQ(context.default_window_icon->width, 32u);
    EXPECT_EQ(context.default_window_icon->height, 32u);
    // Four bytes for each pixel: 32 * 32 * 4 = 4096.
    EXPECT_EQ(context.default_window_icon->pixels.size(), 4096u);
    // Borrowed from constant data: every build points at the same bytes.
    auto again = korvelle::build_application_context(shell::AssetTable{});
    EXPECT_EQ(again.default_window_icon->pixels.data(), context.default_window_icon->pixels.data());

    // Every size the package installs in the icon theme, each whole; the 32-pixel one is the same image.
    std::vector<std::uint32_t> sizes;
    for (const auto& icon : context.default_window_icon_sizes) {
        EXPECT_EQ(icon.width, icon.height);
        // Widened to size_t before multiplying; the 256 image, for one, needs 256 * 256 * 4 =
        // 262144 bytes. The width is streamed so that a failure names the image.
        EXPECT_EQ(icon.pixels.size(), std::size_t{icon.width} * icon.height * 4) << icon.width;
        sizes.push_back(icon.width);
        if (icon.width == 32) {
            // Given both ends, std::equal also compares the lengths and does not read past the
            // shorter image.
            EXPECT_TRUE(std::equal(icon.pixels.begin(), icon.pixels.end(), context.default_window_icon->pixels.begin(),
                                   context.default_window_icon->pixels.end()));
        }
    }
    // Also proves that the loop ran and met the 32 image once: with an empty list, the checks
    // inside it would pass unnoticed. The order, smallest first, is part of what is expected.
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{16, 24, 32, 48, 64, 128, 256}));

    EXPECT_FALSE(context.app_icon.has_value());
    EXPECT_FALSE(context.page_plugin_scripts.has_value());
}

} // namespace
