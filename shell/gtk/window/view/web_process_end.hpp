// The web view's page process ends with the window. Left to itself, a page process busy in the page's
// unload handler outlives the client by the engine's grace time; the window's end ends it at once.
#pragma once

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

void end_web_process_with_window(GtkWindow* window, WebKitWebView* web_view);

} // namespace shell::gtk
