// The user's locale names, in order of preference, as GLib reads them: the LANGUAGE list, then LC_ALL,
// LC_MESSAGES or LANG, each with its less specific forms ("de_CH.UTF-8", "de_CH", "de", ..., "C"); and
// the languages chosen from them as the engine takes a list.
#pragma once

#include <glib.h>

#include <string>
#include <string_view>
#include <vector>

namespace shell::gtk {

// Views into GLib's own list, which lives as long as the process.
inline std::vector<std::string_view> user_locale_names()
{
    std::vector<std::string_view> names;
    for (const char* const* name = g_get_language_names(); name && *name; ++name)
        names.emplace_back(*name);
    return names;
}

// The texts of `languages` ending in a null pointer, as the engine takes a list; valid while `languages`
// is unchanged.
inline std::vector<const char*> null_terminated(const std::vector<std::string>& languages)
{
    std::vector<const char*> list;
    list.reserve(languages.size() + 1);
    for (const auto& language : languages)
        list.push_back(language.c_str());
    list.push_back(nullptr);
    return list;
}

} // namespace shell::gtk
