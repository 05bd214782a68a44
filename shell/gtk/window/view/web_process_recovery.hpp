// A web view whose web process ends unasked loads its page again, or shows the shell's page that says
// the page stopped (shell/desktop/web_process_recovery.hpp decides which).
#pragma once

#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// `address` is the page the web view was made for, the one it loads again.
void recover_from_web_process_ends(WebKitWebView* web_view, std::string address);

} // namespace shell::gtk
