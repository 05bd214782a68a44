// The strip above the web view that names the site while the window shows a document off the
// dashboard's origin (shell/desktop/site_strip.hpp decides), with a button and a key (Alt+Home) that
// bring the dashboard back. It sits outside the web view, so nothing a page draws can cover or imitate
// it; it goes as soon as a document on the dashboard's origin is back.
#pragma once

#include <string>

typedef struct _GtkBox GtkBox;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// Packs the strip at the start of `frame`, the vertical box that holds the web view's area below it.
// `dashboard` is the dashboard's address, which the button loads.
void name_sites_off_the_dashboard(GtkWindow* window, GtkBox* frame, WebKitWebView* web_view,
                                  const std::string& dashboard);

} // namespace shell::gtk
