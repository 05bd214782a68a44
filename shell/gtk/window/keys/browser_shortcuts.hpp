// The browser's shortcuts in a shell window (shell/gtk/portable/keys/browser_shortcuts.hpp says which):
// reload, back and forward by key and by the mouse's side buttons, print with the system's dialog, and
// find in page with a find bar drawn over the web view.
#pragma once

#include <string_view>

typedef struct _GtkOverlay GtkOverlay;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// `overlay` is the window's child, holding `web_view`; the find bar goes on it. The key watcher's script
// world is named after the program (`package_name`).
void enable_browser_shortcuts(GtkWindow* window, GtkOverlay* overlay, WebKitWebView* web_view,
                              std::string_view package_name);

} // namespace shell::gtk
