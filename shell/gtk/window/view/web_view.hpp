// A window's WebKitGTK web view: its settings, the page script in every document, the `ipc` message
// channel to the command bridge, and what the shell remembers about it (shell/gtk/system/web_view_state.hpp).
#pragma once

#include "base/result.hpp"
#include "shell/app.hpp"
#include "shell/gtk/system/web_view_state.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// With `software_rendering` the engine's compositing is off: on software GL it costs more than it gains.
base::Result<GtkWidget*> create_web_view(WebKitWebContext* context, const WindowSettings& settings, const App& app,
                                         bool software_rendering);

} // namespace shell::gtk
