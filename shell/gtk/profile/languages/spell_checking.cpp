#include "shell/gtk/profile/languages/spell_checking.hpp"

#include "shell/desktop/web_view_language.hpp"
#include "shell/gtk/system/locale_names.hpp"

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace shell::gtk {

void check_spelling_in_user_languages(WebKitWebContext* context)
{
    auto languages = spell_checking_languages(user_locale_names());
    auto list = null_terminated(languages);
    // With no language of the user's, the engine picks its own default. A language without a
    // dictionary on the machine is passed over by the engine.
    if (!languages.empty())
        webkit_web_context_set_spell_checking_languages(context, list.data());
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

} // namespace shell::gtk
