#include "shell/gtk/process/display.hpp"

#include "shell/gtk/portable/view/wayland_display.hpp"

#include <gtk/gtk.h>

#include <string>

namespace shell::gtk {

namespace {

// A Wayland socket named by its full path is named again inside the runtime folder, where the web
// engine's sandboxed processes find it; one out of their reach leaves the window to the X display (as
// GDK_BACKEND, which those processes inherit), or fails the start where there is none.
base::Result<void> reach_wayland_from_the_sandbox()
{
    const char* socket = g_getenv("WAYLAND_DISPLAY");
    auto choice =
        choose_wayland_display(socket, g_getenv("XDG_RUNTIME_DIR"), g_getenv("DISPLAY"), g_getenv("GDK_BACKEND"));
    switch (choice.kind) {
    case WaylandDisplayChoice::Kind::keep: break;
    case WaylandDisplayChoice::Kind::rename: g_setenv("WAYLAND_DISPLAY", choice.name.c_str(), TRUE); break;
    case WaylandDisplayChoice::Kind::use_x11: g_setenv("GDK_BACKEND", "x11", TRUE); break;
    case WaylandDisplayChoice::Kind::unreachable:
        return base::make_error(std::string("cannot open display: ") + socket +
                                " (the web engine reaches a Wayland socket only inside XDG_RUNTIME_DIR)");
    }
    return {};
}

} // namespace

base::Result<void> open_display()
{
    if (auto refused = reach_wayland_from_the_sandbox(); !refused)
        return refused;
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = gdk_get_display_arg_name();
        if (!display)
            display = g_getenv("DISPLAY");
        return base::make_error(std::string("cannot open display") +
                                (display && *display ? std::string(": ") + display : ""));
    }
    return {};
}

} // namespace shell::gtk
