/*
 * Reduces locale names to language tags and builds two preference lists from them. Both list
 * functions pass each name through posix_locale_language, skip those that yield nothing, and keep
 * the caller's order, so the first preference stays first.
 */
#include "shell/desktop/web_view_language.hpp"

#include "base/ascii.hpp"

#include <algorithm>

namespace shell {

std::optional<std::string> windows_locale_language(std::string_view locale_name)
{
    // Without an underscore, find returns npos and substr keeps the whole name.
    std::string_view tag = locale_name.substr(0, locale_name.find('_'));
    if (tag.empty())
        return std::nullopt;
    return std::string(tag);
}

std::optional<std::string> posix_locale_language(std::string_view name)
{
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return std::nullopt;
    std::string tag;
    for (char c : name) {
        bool letter = base::is_ascii_alpha(c);
        bool digit = c >= '0' && c <= '9';
        if (c == '_' || c == '-')
            tag.push_back('-');
        else if (letter || digit)
            tag.push_back(c);
        else
            return std::nullopt;
    }
    return tag;
}

std::vector<std::string> web_view_languages(const std::vector<std::string_view>& locale_names)
{
    std::vector<std::string> languages;
    for (std::string_view name : locale_names) {
        auto tag = posix_locale_language(name);
        // Compared after conversion, since different names can give one tag: "de_DE.UTF-8" and
        // "de_DE" both become "de-DE".
        if (tag && std::find(languages.begin(), languages.end(), *tag) == languages.end())
            languages.push_back(std::move(*tag));
    }
    return languages;
}

std::vector<std::string> spell_checking_languages(const std::vector<std::string_view>& locale_names)
{
    std::vector<std::string> languages;
    for (std::string_view name : locale_names) {
        auto tag = posix_locale_language(name);
        if (!tag)
            continue;
        // Dictionaries are named with an underscore: "de_DE".
        std::string language = *tag;
        for (char& c : language)
            c = c == '-' ? '_' : c;
        std::string_view bare = std::string_view(language).substr(0, language.find('_'));
        bool covered = false;
        // The appended underscore limits the match to whole language codes: "fi" is covered by an
        // earlier "fi_FI" but not by "fil_PH". Order matters: "de" followed by "de_DE" keeps both.
        for (const auto& taken : languages)
            covered = covered || taken == language || (bare == language && taken.starts_with(language + '_'));
        if (!covered)
            languages.push_back(language);
    }
    return languages;
}

} // namespace shell
