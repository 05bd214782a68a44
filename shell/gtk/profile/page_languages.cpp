/*
 * Takes GLib's locale names in order of preference, turns them into web language tags and sets
 * them on the web context.
 */
#include "shell/gtk/profile/page_languages.hpp"

#include "shell/desktop/web_view_language.hpp"

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <vector>

namespace shell::gtk {

void ask_pages_in_user_languages(WebKitWebContext* context)
{
    std::vector<std::string_view> names;
    for (const char* const* name = g_get_language_names(); name && *name; ++name)
        names.emplace_back(*name);
    auto languages = web_view_languages(names);
    // With none (the C locale), the engine's default applies.
    if (languages.empty())
        return;
    // These pointers borrow from the strings in languages, which must stay unchanged until the
    // call below; the null marks the end.
    std::vector<const char*> list;
    for (const auto& language : languages)
        list.push_back(language.c_str());
    list.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context, list.data());
}

} // namespace shell::gtk
