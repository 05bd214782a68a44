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
        {"en-US", "en-US"},        {"fr-FR", "fr-FR"}, {"sr-Latn-RS", "sr-Latn-RS"}, // script subtags stay
        {"de-DE_phoneb", "de-DE"},               // an alternative sort order is no part of the language
        {"zh-CN_stroke", "zh-CN"}, {"fr", "fr"}, // a neutral name: the language alone
        {"zh-Hant", "zh-Hant"},                  // a neutral name with its script
        {"", std::nullopt},                      // the invariant locale, or no UI language at all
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
        {"de_DE.UTF-8", "de-DE"},
        {"en_US", "en-US"},
        {"fr", "fr"},
        {"pt_BR@euro", "pt-BR"},
        {"sr_RS.UTF-8@latin", "sr-RS"},
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
        {"en US", std::nullopt},
        {"\"><x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::posix_locale_language(c.locale), c.tag) << c.locale;
}

TEST(WebViewLanguage, PagesAreAskedForTheUsersLanguagesInOrder)
{
    using Names = std::vector<std::string_view>;
    using Tags = std::vector<std::string>;
    struct Case {
        Names names;
        Tags tags;
    };
    const Case cases[] = {
        // GLib's list for LANGUAGE=de_CH:fr with LANG=C.UTF-8: each name, then its less specific forms.
        {{"de_CH", "de", "fr", "C.UTF-8", "C"}, {"de-CH", "de", "fr"}},
        {{"ja_JP.UTF-8", "ja_JP", "ja.UTF-8", "ja", "C"}, {"ja-JP", "ja"}},
        {{"pt_BR", "pt", "pt_BR.UTF-8"}, {"pt-BR", "pt"}},
        {{"C.UTF-8", "C"}, {}},
        {{"en US", "\"><x", "zh_CN"}, {"zh-CN"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::web_view_languages(c.names), c.tags) << testing::PrintToString(c.names);
}

TEST(WebViewLanguage, SpellCheckingLanguagesFromTheLocaleNamesInOrder)
{
    using Names = std::vector<std::string_view>;
    using Languages = std::vector<std::string>;
    struct Case {
        Names names;
        Languages languages;
    };
    const Case cases[] = {
        // GLib's list for LANG=en_US.UTF-8: each name, then its less specific forms.
        {{"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"}, {"en_US"}},
        // LANGUAGE=de_CH:fr with LANG=de_CH.UTF-8
        {{"de_CH", "de", "fr", "C"}, {"de_CH", "fr"}},
        // A bare language first keeps it; a later regional form adds to it.
        {{"pt", "pt_BR", "C"}, {"pt", "pt_BR"}},
        {{"sr_RS.UTF-8@latin", "sr_RS@latin", "sr", "C"}, {"sr_RS"}},
        {{"C.UTF-8", "C"}, {}},
        {{"POSIX"}, {}},
        {{}, {}},
        {{"en US", "\"><x", "nl_NL"}, {"nl_NL"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::spell_checking_languages(c.names), c.languages) << testing::PrintToString(c.names);
}

} // namespace
