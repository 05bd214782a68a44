// The window's first size, frame included, on the work area. A window manager's frame is known only
// once the window is on screen: the window starts fitted without it (native_window.cpp), and when it
// is first mapped with a frame that makes it run off the work area, it is made smaller by the frame
// (its minimum with it, where the work area cannot hold the minimum), and a centred window is centred
// again with its frame.
#pragma once

#include "shell/desktop/placement.hpp"

#include <optional>

typedef struct _GtkWindow GtkWindow;

namespace shell::gtk {

// Sizes are GTK's logical pixels; `minimum` and `maximum` are the window's size limits as set.
void fit_frame_in_work_area(GtkWindow* window, PhysicalRect work_area, std::optional<PhysicalSize> minimum,
                            std::optional<PhysicalSize> maximum, bool centred);

} // namespace shell::gtk
