// The record a program hands, whole and by value, to the shell at start.
#pragma once

#include "shell/page/access/access_table.hpp"
#include "shell/records/app_config.hpp"
#include "shell/records/asset_provider.hpp"
#include "shell/records/package_info.hpp"
#include "shell/records/rgba_image.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace shell {

struct ApplicationContext {
    AppConfig config;
    std::unique_ptr<AssetProvider> assets;
    std::optional<RgbaImage> default_window_icon;
    // The default icon at other sizes too, for the desktop to choose from.
    std::vector<RgbaImage> default_window_icon_sizes;
    std::optional<std::vector<std::uint8_t>> app_icon;
    PackageInfo package_info;
    AccessTable access_table;
    std::optional<std::vector<std::string_view>> page_plugin_scripts;
};

} // namespace shell
