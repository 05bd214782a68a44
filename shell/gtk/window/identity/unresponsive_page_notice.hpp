// A notice over the page while its web process does not answer, as the engine tells it (the web view's
// is-web-process-responsive): it names the site and offers to wait or to go back to the dashboard
// (shell/desktop/unresponsive_page.hpp decides). Going back, from the notice or from the site strip,
// ends a process that does not answer and loads the dashboard in a fresh one.
#pragma once

#include <string>

typedef struct _GtkOverlay GtkOverlay;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// `overlay` holds `web_view`; the notice goes on it. `dashboard` is the address going back loads, by the
// notice's button or Alt+Home in `window` while the notice shows.
void notice_unresponsive_pages(GtkWindow* window, GtkOverlay* overlay, WebKitWebView* web_view,
                               const std::string& dashboard);

// Loads `dashboard` in `web_view`, ending its process first when it does not answer, or later, when the
// engine finds it does not answer this load. A web view without the notice just loads it.
void leave_for_dashboard(WebKitWebView* web_view, const std::string& dashboard);

} // namespace shell::gtk
