#include "shell/webview_language.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WebviewLanguage, TagOfAWindowsLocaleName)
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
        {"", std::nullopt},           // the invariant locale
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::windows_locale_language(c.locale_name), c.language) << '"' << c.locale_name << '"';
}

} // namespace
