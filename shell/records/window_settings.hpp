// Everything a window is created with.
#pragma once

#include "base/url/url.hpp"
#include "shell/records/rgba_image.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace shell {

// A size in device-independent pixels: at an effective DPI d one logical pixel is d / 96 physical ones.
struct LogicalSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

// A page inside the application (resolved against the frontend location) or an external address.
struct AppPath {
    std::string path;
    friend bool operator==(const AppPath&, const AppPath&) = default;
};
using WebViewUrl = std::variant<AppPath, base::Url>;

enum class Theme { light, dark };

struct WindowSettings {
    std::string label;
    WebViewUrl url = AppPath{"index.html"};
    std::string title;
    std::optional<std::string> user_agent;
    LogicalSize inner_size{800, 600};
    std::optional<LogicalSize> min_inner_size;
    std::optional<LogicalSize> max_inner_size;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool fullscreen = false;
    bool maximized = false;
    bool visible = true;
    bool transparent = false;
    bool decorations = true;
    bool focused = true;
    bool centred = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool skip_taskbar = false;
    bool content_protected = false;
    std::optional<Theme> theme;
    std::optional<RgbaImage> icon;
    // The same icon at other sizes, for the desktop to choose from; where a backend takes only one
    // icon, `icon` is it.
    std::vector<RgbaImage> icon_sizes;
};

} // namespace shell
