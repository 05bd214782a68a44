// The strip above the web view while the window shows a document that is not on the dashboard's
// origin: the window has no address bar, so the strip names the site the user is on, says when it is
// reached in the clear, and offers the way back to the dashboard. What the strip shows is decided here;
// a backend only draws it.
#pragma once

#include "base/url/url.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace shell {

struct OffDashboardSite {
    // The host as the URL Standard serializes it, with the port where it is not the scheme's own
    // ("xn--80ak6aa92e.com", "app.example.com.", "127.0.0.1:8080"); for a document of no host, its
    // scheme ("data:", "about:blank" in full).
    std::string site;
    bool not_secure = false; // reached over plain http
};

// Nothing while `document` (the address of the top-level document the window shows) is on the
// dashboard's origin, the strip's content otherwise. An address that does not parse, a data: or an
// about: document, and a file are all off the dashboard.
std::optional<OffDashboardSite> off_dashboard_site(std::string_view document, const base::Origin& dashboard);

// The name of the site of `address` as the strip and the notifications give it: the host as the URL
// Standard serializes it, with a port that is not the scheme's own, else the scheme; "" when the
// address does not parse.
std::string site_name(std::string_view address);

// A page's notification text as the desktop shows it: the site it comes from on the first line, then
// the page's own text, so that no page passes for the system or for the program.
std::string notification_body(std::string_view site, std::string_view body);

// The notice over a page that has just taken the whole screen: whose it is, and how to leave.
std::string full_screen_notice(std::string_view site);

// The strip's words in the user's language.
struct SiteStripTexts {
    std::string site;       // what the strip says of the site: "You are on example.com"
    std::string not_secure; // "Not secure" on http, else empty
    std::string back;       // the button that brings the dashboard back
    std::string back_tooltip;
    std::string name; // the strip's name for a screen reader: the site, and "not secure" where it is
};
SiteStripTexts site_strip_texts(const OffDashboardSite& site);

} // namespace shell
