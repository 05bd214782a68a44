#include "shell/gtk/process/shell_windows.hpp"

#include "shell/gtk/system/object_state.hpp"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>
#include <utility>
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

constexpr const char* reopen_key = "shell-reopen-page";

} // namespace

void reopen_page_when_presented(GtkWindow* window, std::function<void()> reopen)
{
    attach_state(window, reopen_key, new std::function<void()>(std::move(reopen)));
}

void present_shell_windows(const StartupTokens& tokens)
{
    GdkDisplay* display = gdk_display_get_default();
    // On Wayland the start's activation token is what lets the window take the focus: the next
    // presentation uses it.
    if (display && GDK_IS_WAYLAND_DISPLAY(display)) {
        const std::string& token = tokens.activation_token.empty() ? tokens.startup_id : tokens.activation_token;
        if (!token.empty())
            gdk_wayland_display_set_startup_notification_id(display, token.c_str());
    }
    for (GtkWindow* window : shell_windows()) {
        if (auto* reopen = attached_state<std::function<void()>>(window, reopen_key))
            (*reopen)();
        GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
        bool x11 = native && GDK_IS_X11_WINDOW(native);
        // On X11 the window answers for the start's startup notification: the launcher stops waiting
        // (its busy cursor goes) and the start's time stamp counts as the window's latest user action.
        if (x11 && !tokens.startup_id.empty())
            gtk_window_set_startup_id(window, tokens.startup_id.c_str());
        // The request comes from another process, not from an input event here: on X11 a fresh server
        // time stamp makes it count as the user's latest action, so a window manager lets it take focus.
        guint32 time = x11 ? gdk_x11_get_server_time(native) : GDK_CURRENT_TIME;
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
