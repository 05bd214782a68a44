/*
 * Checks how the options for the browser runtime become one argument string: the disabled features
 * come first, then autoplay, then the proxy.
 */
#include "shell/win32/portable/view/web_view_options.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WebViewOptions, RuntimeArgumentText)
{
    using Kind = shell::ProxyConfig::Kind;
    struct Case {
        shell::RuntimeArgumentOptions options;
        std::string text;
    };
    const std::string features = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
    // Explicit arguments replace the whole text instead of adding to it: with "--mute-audio" the
    // feature list, the autoplay policy and even the proxy given beside it are gone.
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

} // namespace
