// What the shell keeps for each web view it made, attached to the view and freed with it: every part
// of the window module that answers a view (its dialogs, its hosts, its messages) finds it here.
#pragma once

#include "shell/gtk/system/object_state.hpp"

#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace shell {
class App;
}

namespace shell::gtk {

struct WebViewState {
    const App* app = nullptr;
    std::string window_label;
    std::string web_view_label;
    // The address of the document the view shows: it changes when a navigation commits, so commands a
    // page sends are judged by the page that really sent them.
    std::string committed_address;
};

inline constexpr const char* web_view_state_key = "shell-web-view-state";

// `state` is the view's from here on.
inline WebViewState* attach_web_view_state(WebKitWebView* web_view, WebViewState* state)
{
    return attach_state(web_view, web_view_state_key, state);
}

// The state of a web view the shell made, or nullptr for any other.
inline const WebViewState* web_view_state(WebKitWebView* web_view)
{
    return attached_state<const WebViewState>(web_view, web_view_state_key);
}

} // namespace shell::gtk
