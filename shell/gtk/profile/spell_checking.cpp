#include "shell/gtk/profile/spell_checking.hpp"

#include "shell/desktop/web_view_language.hpp"

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <vector>

namespace shell::gtk {

void check_spelling_in_user_languages(WebKitWebContext* context)
{
    std::vector<std::string_view> names;
    for (const char* const* name = g_get_language_names(); name && *name; ++name)
        names.emplace_back(*name);
    auto languages = spell_checking_languages(names);
    std::vector<const char*> list;
    for (const auto& language : languages)
        list.push_back(language.c_str());
    list.push_back(nullptr);
    // With no language of the user's, the engine picks its own default. A language without a
    // dictionary on the machine is passed over by the engine.
    if (!languages.empty())
        webkit_web_context_set_spell_checking_languages(context, list.data());
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

} // namespace shell::gtk
