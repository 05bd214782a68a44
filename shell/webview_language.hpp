// The language the web-view runtime shows its own texts in, from the user's UI locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The language tag of a Windows locale name: the name without its sort-order suffix
// ("de-DE_phoneb" gives "de-DE"). Nothing for the invariant locale, whose name is empty; the
// runtime's default applies then.
std::optional<std::string> windows_locale_language(std::string_view locale_name);

} // namespace shell
