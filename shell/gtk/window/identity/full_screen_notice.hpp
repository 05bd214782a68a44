// A notice over the page for a few seconds each time it takes the whole screen, naming its site and
// saying that Escape leaves, so a page cannot paint a desktop or a system dialog unannounced.
#pragma once

typedef struct _GtkOverlay GtkOverlay;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

void announce_full_screen(GtkOverlay* overlay, WebKitWebView* web_view);

} // namespace shell::gtk
