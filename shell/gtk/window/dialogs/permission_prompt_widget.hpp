// The site-permission prompt over a web view: the question, Allow and Block (the focus starts on Block;
// Escape closes it, which blocks this time only), for one request at a time
// (shell/gtk/portable/permissions/permission_prompt_queue.hpp), taking no answer in the moment after it appears
// (shell/gtk/portable/dialogs/prompt_readiness.hpp). Answers given for good are kept in the profile
// (shell/gtk/profile/permissions/kept_site_permissions.hpp). The requests reach it from site_permission_prompt.cpp.
#pragma once

#include "shell/gtk/portable/permissions/permission_prompt_queue.hpp"

#include <functional>
#include <string>

typedef struct _GtkOverlay GtkOverlay;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// What settles a request, called once with the answer: the engine's permission requests and the
// shell's own questions alike.
using PromptSettle = std::function<void(bool allow)>;

// The prompts of one web view: the one shown and those waiting behind it.
struct PermissionPrompts;

// Gives the view its prompts, shown on `overlay`, which holds the view; they go with the view.
PermissionPrompts* add_permission_prompts(WebKitWebView* web_view, GtkOverlay* overlay);
// The view's prompts, or nullptr for a view without.
PermissionPrompts* permission_prompts(WebKitWebView* web_view);

// Queues a request: settled at once where earlier answers decide it, else asked in its turn.
void ask_in_prompt(PermissionPrompts* prompts, PromptSettle settle, std::string origin, PermissionWish wish);
// Refuses every request shown or waiting, unanswered, and takes the prompt off the view.
void refuse_prompted(PermissionPrompts* prompts);

} // namespace shell::gtk
