#include "shell/desktop/site_strip.hpp"

#include "shell/desktop/ui_text.hpp"

namespace shell {

namespace {

std::string site_of(const base::Url& url)
{
    base::Origin origin = url.origin_tuple();
    // about:blank and about:srcdoc are named in full; the others by their scheme, since what follows
    // it (a data: document's content) is the page's to choose.
    if (origin.opaque)
        return url.scheme() == "about" ? url.href_without_fragment() : url.scheme() + ":";
    std::string site = origin.host;
    if (origin.port)
        site += ":" + std::to_string(*origin.port);
    return site;
}

} // namespace

std::string site_name(std::string_view address)
{
    auto url = base::parse_url(address);
    return url ? site_of(*url) : std::string();
}

std::string notification_body(std::string_view site, std::string_view body)
{
    std::string text(site);
    if (!body.empty())
        text.append("\n").append(body);
    return text;
}

std::string full_screen_notice(std::string_view site)
{
    if (site.empty())
        // TRANSLATORS: Shown for a few seconds over a page that has taken the whole screen, when its
        // address names no site; write the key as your desktop's keyboard shortcuts do (German: Esc).
        return ui_text("This page is now full screen. Press Escape to leave.");
    // TRANSLATORS: Shown for a few seconds over a page that has taken the whole screen; %s is its site
    // ("example.com"). Write the key as your desktop's keyboard shortcuts do (German: Esc).
    return fill_in(ui_text("%s is now full screen. Press Escape to leave."), site);
}

std::optional<OffDashboardSite> off_dashboard_site(std::string_view document, const base::Origin& dashboard)
{
    auto url = base::parse_url(document);
    if (!url)
        return OffDashboardSite{"", false};
    base::Origin origin = url->origin_tuple();
    if (origin == dashboard)
        return std::nullopt;
    return OffDashboardSite{site_of(*url), !origin.opaque && origin.scheme == "http"};
}

SiteStripTexts site_strip_texts(const OffDashboardSite& site)
{
    SiteStripTexts texts;
    if (site.site.empty()) {
        // TRANSLATORS: The strip above a page that is not the dashboard, when the page's address names
        // no site at all.
        texts.site = ui_text("You are on an unknown site");
        texts.name = texts.site;
    } else {
        // TRANSLATORS: The strip above a page that is not the dashboard, naming the site the window
        // shows; %s is the site's name as its address has it ("example.com").
        texts.site = fill_in(ui_text("You are on %s"), site.site);
        if (site.not_secure)
            // TRANSLATORS: The strip's name for a screen reader, announced as it appears, for a page that
            // came over plain http; %s is the site.
            texts.name = fill_in(ui_text("Not the dashboard: %s, not secure"), site.site);
        else
            // TRANSLATORS: The strip's name for a screen reader, announced as it appears; %s is the site.
            texts.name = fill_in(ui_text("Not the dashboard: %s"), site.site);
    }
    if (site.not_secure)
        // TRANSLATORS: Beside the site's name in the strip, when the page came over plain http: what is
        // typed there can be read on its way.
        texts.not_secure = ui_text("Not secure");
    // TRANSLATORS: The strip's button that leaves the site and opens the dashboard again.
    texts.back = ui_text("Back to the dashboard");
    // TRANSLATORS: The tooltip of that button, with its key; write the key as your desktop's keyboard
    // shortcuts do (German: Alt+Pos1).
    texts.back_tooltip = ui_text("Back to the dashboard (Alt+Home)");
    return texts;
}

} // namespace shell
