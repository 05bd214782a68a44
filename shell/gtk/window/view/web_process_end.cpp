#include "shell/gtk/window/view/web_process_end.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace shell::gtk {

void end_web_process_with_window(GtkWindow* window, WebKitWebView* web_view)
{
    // Run before the window takes its children down, while the web view is whole. An end asked for
    // through the engine is not taken for a failure (web_process_recovery.cpp).
    g_signal_connect_object(window, "destroy", G_CALLBACK(webkit_web_view_terminate_web_process), web_view,
                            G_CONNECT_SWAPPED);
}

} // namespace shell::gtk
