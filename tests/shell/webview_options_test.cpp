/*
 * Checks two conversions of settings to text for the web view: options to its argument string, and
 * a POSIX locale name to a language tag.
 */
#include "shell/webview_options.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WebviewOptions, RuntimeArgumentText)
{
    using Kind = shell::ProxyConfig::Kind;
    struct Case {
        shell::RuntimeArgumentOptions options;
        std::string text;
    };
    const std::string features = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
    // Explicit arguments replace the whole text, features and proxy included, and are not added to
    // it. An empty string counts as given, so it yields no arguments, while leaving the field out
    // yields the defaults.
    const Case cases[] = {
        {{}, features + " --autoplay-policy=no-user-gesture-required"},
        {{.autoplay = false}, features},
        {{.proxy = shell::ProxyConfig{Kind::http, "proxy.example", 8080}},
         features + " --autoplay-policy=no-user-gesture-required --proxy-server=http://proxy.example:8080"},
        {{.autoplay = false, .proxy = shell::ProxyConfig{Kind::socks5, "127.0.0.1", 1080}},
         features + " --proxy-server=socks5://127.0.0.1:1080"},
        {{.proxy = shell::ProxyConfig{Kind::http, "p", 1}, .explicit_arguments = "--mute-audio"}, "--mute-audio"},
        {{.explicit_arguments = ""}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::runtime_arguments(c.options), c.text);
}

TEST(WebviewOptions, LanguageFromThePosixLocale)
{
    struct Case {
        std::string_view locale;
        std::optional<std::string> tag;
    };
    // The encoding after the dot and the modifier after the @ are cut off and the underscore
    // becomes a hyphen, so sr_RS.UTF-8@latin gives sr-RS. C and POSIX name no language, and text
    // with a space or a quote is rejected whole, not trimmed.
    const Case cases[] = {
        {"de_DE.UTF-8", "de-DE"}, {"en_US", "en-US"},   {"fr", "fr"},         {"pt_BR@euro", "pt-BR"},
        {"sr_RS.UTF-8@latin", "sr-RS"}, {"C", std::nullopt}, {"C.UTF-8", std::nullopt}, {"POSIX", std::nullopt},
        {"", std::nullopt},     {"en US", std::nullopt}, {"\"><x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::posix_locale_language(c.locale), c.tag) << c.locale;
}

} // namespace
