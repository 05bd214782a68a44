// What a screen reader learns of the shell's own widgets through the accessibility bus.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace shell::gtk {

// The name a screen reader says for `widget`, and its role where GTK's own does not say what it is
// (a box that is a tool bar or an alert).
void name_for_screen_readers(GtkWidget* widget, const std::string& name, AtkRole role = ATK_ROLE_INVALID);

} // namespace shell::gtk
