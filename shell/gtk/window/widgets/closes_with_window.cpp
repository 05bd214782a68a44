/*
 * Sees each GDK event before GTK does and, when a window gets a delete event, destroys the marked
 * dialogs transient for it before GTK handles that event. The mark is object data set by
 * close_with_its_window, whose first call also installs the handler for the whole process.
 */
#include "shell/gtk/window/widgets/closes_with_window.hpp"

#include <gtk/gtk.h>

namespace shell::gtk {

namespace {

constexpr const char* closes_key = "shell-closes-with-window";

void close_through_dialogs(GdkEvent* event, gpointer)
{
    gpointer owner = nullptr;
    if (event->type == GDK_DELETE && event->any.window)
        gdk_window_get_user_data(event->any.window, &owner);
    if (owner && GTK_IS_WINDOW(owner)) {
        // Collected first, with a reference each, because destroying one dialog may run handlers
        // that destroy another still in the list.
        GList* dialogs = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next) {
            auto* candidate = GTK_WINDOW(item->data);
            if (candidate != owner && gtk_window_get_transient_for(candidate) == owner &&
                g_object_get_data(G_OBJECT(candidate), closes_key))
                dialogs = g_list_prepend(dialogs, g_object_ref(candidate));
        }
        g_list_free(windows);
        for (GList* item = dialogs; item; item = item->next)
            gtk_widget_destroy(GTK_WIDGET(item->data));
        g_list_free_full(dialogs, g_object_unref);
    }
    // This handler replaces GTK's own, so an event not passed on here would never reach a widget.
    gtk_main_do_event(event);
}

} // namespace

void close_with_its_window(GtkWindow* dialog)
{
    static const bool installed = [] {
        gdk_event_handler_set(close_through_dialogs, nullptr, nullptr);
        return true;
    }();
    (void)installed;
    g_object_set_data(G_OBJECT(dialog), closes_key, GINT_TO_POINTER(1));
}

} // namespace shell::gtk
