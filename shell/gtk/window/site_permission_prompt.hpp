// Permission requests of a page: answered from what the user said before for that site (the profile's
// kept answers, shell/gtk/profile/kept_site_permissions.hpp), else asked in a prompt over the web view
// (Allow, Block, or Escape to close it, which blocks this time only), one at a time
// (shell/gtk/portable/permission_prompt_queue.hpp). Requests the user is never asked about are refused.
#pragma once

typedef struct _GtkOverlay GtkOverlay;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// Answers the view's permission requests and permission queries; prompts go on `overlay`, which holds
// the view.
void ask_site_permissions(WebKitWebView* web_view, GtkOverlay* overlay);

} // namespace shell::gtk
