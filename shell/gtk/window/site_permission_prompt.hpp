// Permission requests of a page: answered from what the user said before for that site, else asked in
// a prompt over the web view (Allow, Block, or Escape to close it, which blocks this time only), and the
// answer kept in the profile folder. Requests the user is never asked about are refused.
#pragma once

#include <string>

typedef struct _GtkOverlay GtkOverlay;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// Reads the answers kept in `profile_folder` (none when it is empty: answers then last the run) and
// tells the engine the notification ones.
void keep_site_permissions(WebKitWebContext* context, const std::string& profile_folder);

// Answers the view's permission requests and permission queries; prompts go on `overlay`, which holds
// the view.
void ask_site_permissions(WebKitWebView* web_view, GtkOverlay* overlay);

} // namespace shell::gtk
