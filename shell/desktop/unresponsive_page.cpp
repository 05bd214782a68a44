#include "shell/desktop/unresponsive_page.hpp"

#include "shell/desktop/site_strip.hpp"
#include "shell/desktop/ui_text.hpp"

namespace shell {

void UnresponsivePage::stopped_answering() { answering_ = false; }

void UnresponsivePage::started_answering()
{
    // A leave handed over before goes on by itself, now that the process takes it.
    answering_ = true;
    waiting_ = false;
}

void UnresponsivePage::process_ended()
{
    answering_ = true;
    waiting_ = false;
    leaving_ = false;
}

void UnresponsivePage::document_committed() { leaving_ = false; }

LeaveAction UnresponsivePage::leave()
{
    if (!answering_)
        return LeaveAction::end_process_then_load;
    // The process may be stuck all the same, and the engine not know it yet: it finds out through this
    // very load, which then waits behind the page's script.
    leaving_ = true;
    return LeaveAction::load;
}

void UnresponsivePage::wait()
{
    if (!answering_)
        waiting_ = true;
}

void UnresponsivePage::waited_long_enough() { waiting_ = false; }

UnresponsivePageTexts unresponsive_page_texts(std::string_view document, const base::Origin& dashboard)
{
    UnresponsivePageTexts texts;
    // TRANSLATORS: The button of the notice over a page that does not respond: the user keeps waiting
    // for it.
    texts.wait = ui_text("Wait");
    auto off = off_dashboard_site(document, dashboard);
    auto url = base::parse_url(document);
    if (!off) {
        // TRANSLATORS: The notice over the dashboard when it does not respond (a script of its own or
        // of a frame in it runs without end).
        texts.message = ui_text("The dashboard is not responding.");
        // TRANSLATORS: The notice's button that ends the dashboard that does not respond and opens it
        // afresh.
        texts.leave = ui_text("Reload the dashboard");
        return texts;
    }
    if (url && !url->origin_tuple().opaque)
        // TRANSLATORS: The notice over a page that does not respond; %s is its site ("example.com").
        texts.message = fill_in(ui_text("%s is not responding."), off->site);
    else
        // TRANSLATORS: The notice over a page that does not respond, when its address names no site.
        texts.message = ui_text("This page is not responding.");
    // The strip's own words: the same way back.
    texts.leave = site_strip_texts(*off).back;
    return texts;
}

} // namespace shell
