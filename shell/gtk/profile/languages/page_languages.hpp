// Pages are asked for the user's languages, as the environment chooses them (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), the same choice as the shell's own texts.
#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace shell::gtk {

// The web view's language list (Accept-Language, navigator.languages): the user's languages in order.
void ask_pages_in_user_languages(WebKitWebContext* context);

} // namespace shell::gtk
