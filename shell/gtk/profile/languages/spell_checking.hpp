// Spelling is checked in editable fields, with the dictionaries of the user's languages.
#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace shell::gtk {

void check_spelling_in_user_languages(WebKitWebContext* context);

} // namespace shell::gtk
