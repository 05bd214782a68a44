#include "shell/desktop/ui_text.hpp"

#include <list>
#include <utility>

#if __has_include(<libintl.h>)
#include <libintl.h>
#define KORVELLE_HAS_GETTEXT 1
#endif

namespace shell {

namespace {

// Every set of translations handed over, the one in use last; never emptied, so that no text returned
// dangles. Handed over once, before the first text is asked for; after that only read.
std::list<UiTranslations>& handed_over()
{
    static std::list<UiTranslations> translations;
    return translations;
}

} // namespace

#ifdef KORVELLE_HAS_GETTEXT
namespace {

// Empty until bound: the English texts.
std::string& bound_domain()
{
    static std::string domain;
    return domain;
}

} // namespace
#endif

void bind_ui_texts(const std::string& domain, const std::string& folder)
{
#ifdef KORVELLE_HAS_GETTEXT
    bindtextdomain(domain.c_str(), folder.c_str());
    // The texts go to GTK and into UTF-8 pages whatever the locale's own encoding.
    bind_textdomain_codeset(domain.c_str(), "UTF-8");
    bound_domain() = domain;
#else
    (void)domain;
    (void)folder;
#endif
}

void use_ui_translations(UiTranslations translations) { handed_over().push_back(std::move(translations)); }

const char* ui_text(const char* english)
{
    if (!handed_over().empty()) {
        const char* translation = handed_over().back()(english);
        return translation != nullptr ? translation : english;
    }
#ifdef KORVELLE_HAS_GETTEXT
    if (!bound_domain().empty())
        return dgettext(bound_domain().c_str(), english);
#endif
    return english;
}

const char* ui_text_n(const char* one, const char* many, unsigned long count)
{
    // A handed-over catalogue answers singular texts only: choosing among plural forms would take the
    // catalogue's plural expression, and only the Linux find bar counts anything so far. English, then.
#ifdef KORVELLE_HAS_GETTEXT
    if (!bound_domain().empty())
        return dngettext(bound_domain().c_str(), one, many, count);
#endif
    return count == 1 ? one : many;
}

std::string ui_language_tag()
{
    // TRANSLATORS: Not shown: the language tag of this translation, as in HTML's lang attribute (de, fr,
    // pt-BR, zh-CN). Screen readers choose their voice by it.
    return ui_text("en");
}

std::string fill_in(std::string_view text, std::string_view value)
{
    for (std::string_view directive : {"%s", "%d"}) {
        if (auto at = text.find(directive); at != std::string_view::npos)
            return std::string(text.substr(0, at)).append(value).append(text.substr(at + directive.size()));
    }
    return std::string(text);
}

std::string catalogue_folder(std::string_view program_path, const std::function<bool(const std::string&)>& is_folder)
{
    std::string_view folder = program_path.substr(0, program_path.rfind('/'));
    std::string beside = std::string(folder) + "/locale";
    if (is_folder(beside))
        return beside;
    std::string_view prefix = folder.substr(0, folder.rfind('/'));
    return std::string(prefix) + "/share/locale";
}

} // namespace shell
