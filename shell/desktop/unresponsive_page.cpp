#include "shell/desktop/unresponsive_page.hpp"

#include "shell/desktop/ui_text.hpp"

namespace shell {

UnresponsivePageTexts unresponsive_page_texts(std::string_view site)
{
    UnresponsivePageTexts texts;
    if (site.empty())
        // TRANSLATORS: The notice over a page whose script keeps it from answering, when its address
        // names no site; "Wait" and "Back to the dashboard" buttons follow.
        texts.text = ui_text("This page is not responding.");
    else
        // TRANSLATORS: The notice over a page whose script keeps it from answering; %s is its site
        // ("example.com"). "Wait" and "Back to the dashboard" buttons follow.
        texts.text = fill_in(ui_text("%s is not responding."), site);
    // TRANSLATORS: The notice's button that leaves the page as it is, to see whether it answers again.
    texts.wait = ui_text("Wait");
    texts.back = ui_text("Back to the dashboard");
    return texts;
}

} // namespace shell
