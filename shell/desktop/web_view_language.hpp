// The language the web-view runtime shows its own texts in, from the user's UI locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The language tag of a Windows locale name, neutral ones ("fr") included: the name without its
// sort-order suffix ("de-DE_phoneb" gives "de-DE"). Nothing for the invariant locale, whose name is
// empty, and so for no name at all; the runtime's default applies then.
std::optional<std::string> windows_locale_language(std::string_view locale_name);

// The language tag of a POSIX locale name, as the engine takes it: "de_DE.UTF-8" gives "de-DE",
// "pt_BR@euro" "pt-BR", "fr" "fr". Nothing for "C", "POSIX" or an empty name; the engine's default
// applies then.
std::optional<std::string> posix_locale_language(std::string_view locale_name);

// The languages the web view asks pages for (its Accept-Language list, navigator.languages), from the
// user's POSIX locale names in order of preference, as the shell's own texts choose theirs (the
// LANGUAGE list, then LC_ALL, LC_MESSAGES or LANG, each with its less specific forms): "de_CH.UTF-8",
// "de_CH", "de", "fr" give "de-CH", "de", "fr". Each tag once; "C", "POSIX" and malformed names are
// left out.
std::vector<std::string> web_view_languages(const std::vector<std::string_view>& locale_names);

// The dictionaries to check spelling with, from the user's POSIX locale names in order of preference
// (the LANGUAGE list, then LC_ALL, LC_MESSAGES or LANG, each with its less specific forms):
// "de_DE.UTF-8", "de", "fr_CH" give "de_DE", "fr_CH". A bare language is left out where a regional
// form of it comes first; "C", "POSIX" and malformed names are left out.
std::vector<std::string> spell_checking_languages(const std::vector<std::string_view>& locale_names);

} // namespace shell
