/*
 * Sets a widget's accessible name, and its role too unless the caller passes ATK_ROLE_INVALID,
 * which keeps the present one.
 */
#include "shell/gtk/window/widgets/screen_reader.hpp"

namespace shell::gtk {

void name_for_screen_readers(GtkWidget* widget, const std::string& name, AtkRole role)
{
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    atk_object_set_name(accessible, name.c_str());
    if (role != ATK_ROLE_INVALID)
        atk_object_set_role(accessible, role);
}

} // namespace shell::gtk
