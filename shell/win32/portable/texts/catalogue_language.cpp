/*
 * Turns a Windows locale name into an ordered list of catalogue names to try. The name loses its
 * sort order, is split at its dashes and is checked part by part; one malformed part gives an
 * empty list. Language, script and region then decide the names.
 */
#include "shell/win32/portable/texts/catalogue_language.hpp"

#include "base/ascii.hpp"
#include "shell/desktop/web_view_language.hpp"

#include <algorithm>

namespace shell {

namespace {

// At least one part comes back, even for an empty name, so the caller may read parts[0]; a doubled
// dash gives an empty part, which the caller refuses.
std::vector<std::string_view> subtags(std::string_view name)
{
    std::vector<std::string_view> parts;
    while (true) {
        auto dash = name.find('-');
        parts.push_back(name.substr(0, dash));
        if (dash == std::string_view::npos)
            return parts;
        name.remove_prefix(dash + 1);
    }
}

bool letters(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return base::is_ascii_alpha(c); });
}

bool digits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return base::is_ascii_digit(c); });
}

} // namespace

std::vector<std::string> catalogue_languages(std::string_view windows_locale_name)
{
    // Without the sort order that may follow: "de-DE_phoneb".
    const auto tag = windows_locale_language(windows_locale_name);
    if (!tag)
        return {};
    const auto parts = subtags(*tag);
    if (parts[0].size() < 2 || parts[0].size() > 3 || !letters(parts[0]))
        return {};
    const std::string language = base::ascii_lowercase(parts[0]);
    // language[-Script][-REGION][-variant...]: the variants do not choose a catalogue.
    std::string script;
    std::string region;
    std::size_t i = 1;
    if (i < parts.size() && parts[i].size() == 4 && letters(parts[i]))
        script = base::ascii_lowercase(parts[i++]);
    // Three digits are a region too: es-419 gives es_419, then es.
    if (i < parts.size() && ((parts[i].size() == 2 && letters(parts[i])) || (parts[i].size() == 3 && digits(parts[i]))))
        region = base::ascii_uppercase(parts[i++]);
    for (; i < parts.size(); ++i) {
        const bool alphanumeric = std::all_of(parts[i].begin(), parts[i].end(), [](char c) {
            return base::is_ascii_alpha(c) || base::is_ascii_digit(c);
        });
        if (parts[i].empty() || !alphanumeric)
            return {};
    }

    std::vector<std::string> names;
    // A name already listed keeps its earlier place: pt-BR gives pt_BR, pt, and zh-TW just zh_TW.
    auto add = [&names](std::string name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    };
    if (language == "zh") {
        // The region counts only where the name has no script, so zh-Hant-SG gives zh_SG, then
        // zh_TW.
        const bool traditional =
            script == "hant" || (script.empty() && (region == "TW" || region == "HK" || region == "MO"));
        if (!region.empty())
            add("zh_" + region);
        add(traditional ? "zh_TW" : "zh_CN");
        return names;
    }
    if (!region.empty())
        add(language + "_" + region);
    add(language);
    if (language == "pt")
        add("pt_BR");
    return names;
}

} // namespace shell
