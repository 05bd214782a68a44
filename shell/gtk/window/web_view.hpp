// A window's WebKitGTK web view: its settings, the page script in every document, the `ipc` message
// channel to the command bridge, and what the shell remembers about it.
#pragma once

#include "base/result.hpp"
#include "shell/app.hpp"

#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// What the shell keeps for each web view, attached to it and freed with it.
struct WebViewState {
    const App* app = nullptr;
    std::string window_label;
    std::string web_view_label;
    // The address of the document the view shows: it changes when a navigation commits, so commands a
    // page sends are judged by the page that really sent them.
    std::string committed_address;
};

// The state of a web view the shell made, or nullptr for any other.
const WebViewState* web_view_state(WebKitWebView* web_view);

// With `software_rendering` the engine's compositing is off: on software GL it costs more than it gains.
base::Result<GtkWidget*> create_web_view(WebKitWebContext* context, const WindowSettings& settings, const App& app,
                                         bool software_rendering);

} // namespace shell::gtk
