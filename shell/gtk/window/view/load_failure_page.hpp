// When a page cannot be loaded, the shell's own page takes its place (shell/gtk/portable/view/load_failure.hpp):
// what could not be reached, why, and "Try again". When the desktop's network monitor says the network
// is back, a page that failed for want of it is tried once more by itself.
#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

void show_load_failures(WebKitWebView* web_view);

} // namespace shell::gtk
