// The browser's shortcuts in a shell window (shell/gtk/portable/browser_shortcuts.hpp says which):
// reload, back and forward by key and by the mouse's side buttons, print with the system's dialog, and
// find in page with a find bar drawn over the web view.
#pragma once

typedef struct _GtkOverlay GtkOverlay;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// `overlay` is the window's child, holding `web_view`; the find bar goes on it.
void enable_browser_shortcuts(GtkWindow* window, GtkOverlay* overlay, WebKitWebView* web_view);

} // namespace shell::gtk
