// Permission requests of a page: answered from what the user said before for that site (the profile's
// kept answers, shell/gtk/profile/permissions/kept_site_permissions.hpp), else asked in a prompt over the web view
// (Allow, Block, or Escape to close it, which blocks this time only), one at a time
// (shell/gtk/portable/permissions/permission_prompt_queue.hpp). Requests the user is never asked about are refused.
// A prompt takes no answer in the moment after it appears (shell/gtk/portable/dialogs/prompt_readiness.hpp).
#pragma once

#include "shell/gtk/portable/permissions/site_permissions.hpp"

#include <functional>
#include <string>

typedef struct _GtkOverlay GtkOverlay;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// Answers the view's permission requests and permission queries; prompts go on `overlay`, which holds
// the view.
void ask_site_permissions(WebKitWebView* web_view, GtkOverlay* overlay);

// Asks the user, in the view's prompt, whether the site at `origin` may do what `kind` names: a
// question of the shell's own (a kept answer decides without asking). `settle` is called once with the
// answer; with false when the view shows another document first. A `question` given is asked in place
// of the kind's own; `program`, for external_programs, is the link's scheme the answer is kept for.
void ask_site_permission(WebKitWebView* web_view, std::string origin, SitePermission kind,
                         std::function<void(bool allow)> settle, std::string question = {}, std::string program = {});

} // namespace shell::gtk
