#include "shell/desktop/site_strip.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using shell::off_dashboard_site;
using shell::OffDashboardSite;

base::Origin dashboard()
{
    auto url = base::parse_url("https://app.korvelle.com");
    return url->origin_tuple();
}

TEST(SiteStrip, ShownForEveryDocumentOffTheDashboardsOriginNamingItsHost)
{
    struct Case {
        const char* document;
        std::optional<std::string> site; // nothing: no strip
        bool not_secure;
    };
    const Case cases[] = {
        // The dashboard's origin, whatever the path, the case of the host or a spelled-out default port.
        {"https://app.korvelle.com/", std::nullopt, false},
        {"https://APP.korvelle.com:443/reports?x#y", std::nullopt, false},
        {"blob:https://app.korvelle.com/0c5e1b2a", std::nullopt, false},
        // Its host at another port or scheme is another site, and plain http is not secure.
        {"http://app.korvelle.com/", "app.korvelle.com", true},
        {"http://app.korvelle.com:8080/", "app.korvelle.com:8080", true},
        {"https://app.korvelle.com:8443/", "app.korvelle.com:8443", false},
        // A look-alike in another script shows as the standard serializes it, never as the dashboard's.
        {"https://\xD0\xB0pp.korvelle.com/", "xn--pp-6kc.korvelle.com", false},
        {"https://app.korve\xC5\x82le.com/", "app.xn--korvele-rjb.com", false},
        // A trailing dot is another host: shown with it.
        {"https://app.korvelle.com./", "app.korvelle.com.", false},
        {"https://korvelle.com/", "korvelle.com", false},
        {"https://app.korvelle.com.evil.example/", "app.korvelle.com.evil.example", false},
        {"http://127.0.0.1:8080/login", "127.0.0.1:8080", true},
        {"https://[::1]/", "[::1]", false},
        {"blob:http://evil.example/1", "evil.example", true},
        // Documents of no host: named by their scheme, about: documents in full.
        {"data:text/html,<h1>Sign in to Korvelle</h1>", "data:", false},
        {"about:blank", "about:blank", false},
        {"about:blank#app.korvelle.com", "about:blank", false},
        {"file:///home/user/dashboard.html", "file:", false},
        {"blob:null/1", "blob:", false},
        // An address that does not parse names no site, but is not the dashboard either.
        {"https://exa mple.com/", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        auto site = off_dashboard_site(c.document, dashboard());
        ASSERT_EQ(site.has_value(), c.site.has_value());
        if (site) {
            EXPECT_EQ(site->site, *c.site);
            EXPECT_EQ(site->not_secure, c.not_secure);
        }
    }
}

TEST(SiteStrip, NotificationsNameTheirSiteOnTheFirstLine)
{
    EXPECT_EQ(shell::notification_body(shell::site_name("https://evil.example/updates"), "Restart now"),
              "evil.example\nRestart now");
    EXPECT_EQ(shell::notification_body(shell::site_name("https://\xD0\xB0pp.korvelle.com:8443/"), ""),
              "xn--pp-6kc.korvelle.com:8443");
    EXPECT_EQ(shell::site_name("data:text/html,x"), "data:");
    EXPECT_EQ(shell::full_screen_notice("evil.example"), "evil.example is now full screen. Press Escape to leave.");
}

TEST(SiteStrip, TextsNameTheSiteAndSayNotSecureOnlyOnHttp)
{
    auto secure = shell::site_strip_texts(OffDashboardSite{"example.com", false});
    EXPECT_EQ(secure.site, "You are on example.com");
    EXPECT_EQ(secure.not_secure, "");
    EXPECT_EQ(secure.name, "Not the dashboard: example.com");
    EXPECT_EQ(secure.back, "Back to the dashboard");

    auto plain = shell::site_strip_texts(OffDashboardSite{"app.korvelle.com:8080", true});
    EXPECT_EQ(plain.not_secure, "Not secure");
    EXPECT_EQ(plain.name, "Not the dashboard: app.korvelle.com:8080, not secure");

    auto unknown = shell::site_strip_texts(OffDashboardSite{"", false});
    EXPECT_EQ(unknown.site, "You are on an unknown site");
    EXPECT_EQ(unknown.name, unknown.site);
}

} // namespace
