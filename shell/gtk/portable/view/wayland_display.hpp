// Which Wayland socket the client and its web engine use. The engine runs its web processes in a
// sandbox that reaches the compositor's socket only as WAYLAND_DISPLAY names it inside the runtime
// folder (XDG_RUNTIME_DIR); a socket named by its full path cannot be reached from there.
#pragma once

#include <string>

namespace shell {

struct WaylandDisplayChoice {
    enum class Kind {
        keep,        // WAYLAND_DISPLAY as it is: a name in the runtime folder, or unset
        rename,      // a full path inside the runtime folder: `name` is the same socket named in it
        use_x11,     // a socket out of the sandbox's reach while an X display is there: the window goes there
        unreachable, // a socket out of the sandbox's reach and no X display
    };
    Kind kind = Kind::keep;
    std::string name;
};

// From the values of WAYLAND_DISPLAY, XDG_RUNTIME_DIR, DISPLAY and GDK_BACKEND (null when unset).
WaylandDisplayChoice choose_wayland_display(const char* wayland_display, const char* runtime_folder,
                                            const char* x_display, const char* gdk_backend);

} // namespace shell
