// One top-level GTK window made from WindowSettings: its title, size and size limits, the window
// manager's hints, its icon and its place on the primary monitor; shown, maximised or full screen once
// its content is in.
#pragma once

#include "base/result.hpp"
#include "shell/records/window_settings.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace shell::gtk {

// The window, not yet shown. Sizes are GTK's logical pixels; the icon is the settings' icon, whose
// pixels it borrows.
base::Result<GtkWindow*> create_native_window(const WindowSettings& settings);

// Full screen, maximised, shown and focused as the settings say; `focus` takes the keyboard when the
// window does.
void show_native_window(GtkWindow* window, const WindowSettings& settings, GtkWidget* focus);

} // namespace shell::gtk
