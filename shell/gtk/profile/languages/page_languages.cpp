#include "shell/gtk/profile/languages/page_languages.hpp"

#include "shell/desktop/web_view_language.hpp"
#include "shell/gtk/system/locale_names.hpp"

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace shell::gtk {

void ask_pages_in_user_languages(WebKitWebContext* context)
{
    auto languages = web_view_languages(user_locale_names());
    // With none (the C locale), the engine's default applies.
    if (languages.empty())
        return;
    auto list = null_terminated(languages);
    webkit_web_context_set_preferred_languages(context, list.data());
}

} // namespace shell::gtk
