/*
 * Cuts a Windows locale name at its first underscore; a name without one is kept whole.
 */
#include "shell/webview_language.hpp"

namespace shell {

std::optional<std::string> windows_locale_language(std::string_view locale_name)
{
    std::string_view tag = locale_name.substr(0, locale_name.find('_'));
    if (tag.empty())
        return std::nullopt;
    return std::string(tag);
}

} // namespace shell
