/*
 * Sorts a Wayland socket's name into keep, rename, use_x11 or unreachable by comparing paths as
 * text, without looking at the file system; the caller acts on the answer.
 */
#include "shell/gtk/portable/view/wayland_display.hpp"

#include <filesystem>
#include <string_view>

namespace shell {

namespace {

bool set(const char* value) { return value && *value; }

// GDK_BACKEND lists the backends GDK may use, in order ("wayland,x11", "*"); unset allows any.
bool wayland_allowed(const char* gdk_backend)
{
    if (!set(gdk_backend))
        return true;
    std::string_view list = gdk_backend;
    while (!list.empty()) {
        auto comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        if (name == "wayland" || name == "*")
            return true;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

} // namespace

WaylandDisplayChoice choose_wayland_display(const char* wayland_display, const char* runtime_folder,
                                            const char* x_display, const char* gdk_backend)
{
    using Kind = WaylandDisplayChoice::Kind;
    // An empty value counts as unset, and a full path is kept too where GDK_BACKEND rules Wayland
    // out.
    if (!set(wayland_display) || wayland_display[0] != '/' || !wayland_allowed(gdk_backend))
        return {};
    if (set(runtime_folder) && runtime_folder[0] == '/') {
        auto inside = std::filesystem::path(wayland_display)
                          .lexically_normal()
                          .lexically_relative(std::filesystem::path(runtime_folder).lexically_normal());
        // With /run/user/1000 as the folder, /run/user/1000/wayland-0 gives "wayland-0";
        // /tmp/wayland-0 gives "../../../tmp/wayland-0", which its first part rules out; the
        // folder itself gives ".".
        if (!inside.empty() && *inside.begin() != ".." && inside != ".")
            return {Kind::rename, inside.string()};
    }
    if (set(x_display))
        return {Kind::use_x11, {}};
    return {Kind::unreachable, {}};
}

} // namespace shell
