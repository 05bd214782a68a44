/*
 * Checks what to do when WAYLAND_DISPLAY holds a full path instead of a socket name. A path inside
 * the runtime folder is turned into a name relative to it; a path outside leads to X11 if a
 * display for that is set, and is otherwise unreachable. The four inputs are passed as plain
 * strings, so the process's environment is neither read nor changed.
 */
#include "shell/gtk/portable/view/wayland_display.hpp"

#include <gtest/gtest.h>

namespace {

using Kind = shell::WaylandDisplayChoice::Kind;

TEST(WaylandDisplay, ASocketByFullPathIsNamedInTheRuntimeFolderOrAvoided)
{
    struct Case {
        const char* wayland_display;
        const char* runtime_folder;
        const char* x_display;
        const char* gdk_backend;
        Kind kind;
        // Filled only for rename; the other kinds must leave it empty.
        const char* name;
    };
    // Paths are compared by component, not as text: "/run/user/10000" starts with "/run/user/1000"
    // but lies outside it, and doubled or trailing slashes make no difference. So
    // "/run/user/1000//nested/wayland-1" becomes "nested/wayland-1". The folder itself names no
    // socket and is not renamed. A null or relative runtime folder contains nothing. A backend
    // list of "wayland,x11" or "*" still admits Wayland, so the path has to be dealt with; "x11"
    // alone does not.
    const Case cases[] = {
        {nullptr, "/run/user/1000", ":0", nullptr, Kind::keep, ""},
        {"", "/run/user/1000", nullptr, nullptr, Kind::keep, ""},
        {"wayland-0", "/run/user/1000", nullptr, nullptr, Kind::keep, ""},
        {"/run/user/1000/wayland-0", "/run/user/1000", nullptr, nullptr, Kind::rename, "wayland-0"},
        {"/run/user/1000/wayland-0", "/run/user/1000/", nullptr, nullptr, Kind::rename, "wayland-0"},
        {"/run/user/1000//nested/wayland-1", "/run/user/1000", nullptr, nullptr, Kind::rename, "nested/wayland-1"},
        // Out of the runtime folder, by a path that only looks inside it among them.
        {"/run/user/1000/../1001/wayland-0", "/run/user/1000", ":0", nullptr, Kind::use_x11, ""},
        {"/run/user/10000/wayland-0", "/run/user/1000", ":0", nullptr, Kind::use_x11, ""},
        {"/run/user/1000", "/run/user/1000", nullptr, nullptr, Kind::unreachable, ""},
        {"/tmp/compositor/wayland-0", "/run/user/1000", ":0", "wayland,x11", Kind::use_x11, ""},
        {"/tmp/compositor/wayland-0", "/run/user/1000", nullptr, nullptr, Kind::unreachable, ""},
        {"/tmp/compositor/wayland-0", nullptr, nullptr, nullptr, Kind::unreachable, ""},
        {"/tmp/compositor/wayland-0", "relative/folder", ":0", nullptr, Kind::use_x11, ""},
        // GDK is kept off Wayland anyway.
        {"/tmp/compositor/wayland-0", "/run/user/1000", ":0", "x11", Kind::keep, ""},
        {"/tmp/compositor/wayland-0", "/run/user/1000", ":0", "*", Kind::use_x11, ""},
    };
    for (const auto& c : cases) {
        auto choice = shell::choose_wayland_display(c.wayland_display, c.runtime_folder, c.x_display, c.gdk_backend);
        EXPECT_EQ(choice.kind, c.kind) << (c.wayland_display ? c.wayland_display : "(unset)") << " in "
                                       << (c.runtime_folder ? c.runtime_folder : "(unset)");
        EXPECT_EQ(choice.name, c.name) << (c.wayland_display ? c.wayland_display : "(unset)");
    }
}

} // namespace
