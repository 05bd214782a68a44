// Which catalogue of the shell's own texts serves a Windows display language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The catalogue names (as in po/LINGUAS: "fr", "pt_BR", "zh_CN") to try, most fitting first, for the
// Windows locale name of the user's display language ("fr-FR", a neutral "fr", "zh-Hans-CN",
// "de-DE_phoneb"): the language with its region, then the language alone. Chinese goes by its script,
// which the name gives or its region implies: Simplified (zh-CN, zh-SG, zh-Hans-*, a bare zh) ends with
// zh_CN, Traditional (zh-TW, zh-HK, zh-MO, zh-Hant-*) with zh_TW, and never with the other. Every
// Portuguese ends with Brazilian Portuguese, which its readers read readily. Nothing for an empty or
// malformed name.
std::vector<std::string> catalogue_languages(std::string_view windows_locale_name);

} // namespace shell
