#include "shell/gtk/shell_windows.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <vector>

namespace shell::gtk {

namespace {

// The visible top-level windows, those that belong to another window (`dialogs`) or not.
std::vector<GtkWindow*> toplevels(bool dialogs)
{
    std::vector<GtkWindow*> found;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        auto* window = GTK_WINDOW(item->data);
        if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL &&
            (gtk_window_get_transient_for(window) != nullptr) == dialogs && gtk_widget_get_visible(GTK_WIDGET(window)))
            found.push_back(window);
    }
    g_list_free(windows);
    return found;
}

std::vector<GtkWindow*> shell_windows() { return toplevels(false); }

} // namespace

void present_shell_windows()
{
    for (GtkWindow* window : shell_windows()) {
        // The request comes from another process, not from an input event here: on X11 a fresh server
        // time stamp makes it count as the user's latest action, so a window manager lets it take focus.
        guint32 time = GDK_CURRENT_TIME;
        GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
        if (native && GDK_IS_X11_WINDOW(native))
            time = gdk_x11_get_server_time(native);
        gtk_window_present_with_time(window, time);
    }
}

bool close_shell_windows()
{
    // A modal dialog (print, a file chooser) holds every other window's input, the close request
    // included: the dialogs are asked to close first, and their requests go out first.
    for (GtkWindow* dialog : toplevels(true))
        gtk_window_close(dialog);
    auto windows = shell_windows();
    for (GtkWindow* window : windows)
        gtk_window_close(window);
    return !windows.empty();
}

} // namespace shell::gtk
