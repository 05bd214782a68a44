#include "shell/desktop/web_view_language.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WebViewLanguage, TagOfAWindowsLocaleName)
{
    struct Case {
        const char* locale_name;
        std::optional<std::string> language;
    };
    const Case cases[] = {
        {"en-US", "en-US"},
        {"fr-FR", "fr-FR"},
        {"sr-Latn-RS", "sr-Latn-RS"}, // script subtags stay
        {"de-DE_phoneb", "de-DE"},    // an alternative sort order is no part of the language
        {"zh-CN_stroke", "zh-CN"},
        {"fr", "fr"},                 // a neutral name: the language alone
        {"zh-Hant", "zh-Hant"},       // a neutral name with its script
        {"", std::nullopt},           // the invariant locale, or no UI language at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::windows_locale_language(c.locale_name), c.language) << '"' << c.locale_name << '"';
}

TEST(WebViewLanguage, FromThePosixLocale)
{
    struct Case {
        std::string_view locale;
        std::optional<std::string> tag;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "de-DE"}, {"en_US", "en-US"},   {"fr", "fr"},         {"pt_BR@euro", "pt-BR"},
        {"sr_RS.UTF-8@latin", "sr-RS"}, {"C", std::nullopt}, {"C.UTF-8", std::nullopt}, {"POSIX", std::nullopt},
        {"", std::nullopt},     {"en US", std::nullopt}, {"\"><x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::posix_locale_language(c.locale), c.tag) << c.locale;
}

} // namespace
