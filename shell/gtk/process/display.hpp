// The display the process opens: the one GTK would pick, unless the web engine's sandbox cannot reach
// it (shell/gtk/portable/view/wayland_display.hpp decides that), and opened once, before the first window.
#pragma once

#include "base/result.hpp"

namespace shell::gtk {

// Sets WAYLAND_DISPLAY or GDK_BACKEND as the choice says and initialises GTK; an error names the display
// that could not be opened, or the Wayland socket out of the sandbox's reach.
base::Result<void> open_display();

} // namespace shell::gtk
