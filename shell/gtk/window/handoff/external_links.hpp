// Links a web view does not load itself (shell/gtk/portable/handoff/external_links.hpp): a mail or phone link goes to
// the desktop's program for it, a link of another scheme the desktop has a program for asks first in
// the view's permission prompt; the page stays in every case, and no error page takes its place.
#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// Takes the view's navigations and new-window requests to such links. Installed before the view's own
// policy handler, which ends new-window requests.
void open_external_links(WebKitWebView* web_view);

} // namespace shell::gtk
