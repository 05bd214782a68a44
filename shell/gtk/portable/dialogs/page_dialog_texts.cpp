#include "shell/gtk/portable/dialogs/page_dialog_texts.hpp"

#include "shell/desktop/ui_text.hpp"

namespace shell {

PageDialogTexts page_dialog_texts(std::string_view site)
{
    PageDialogTexts texts;
    if (site.empty())
        // TRANSLATORS: The heading of a dialog a page opens (alert, confirm, prompt) when its address
        // names no site; the page's own message follows below it.
        texts.heading = ui_text("This page says");
    else
        // TRANSLATORS: The heading of a dialog a page opens (alert, confirm, prompt); %s is the page's
        // site ("example.com"). The page's own message follows below it.
        texts.heading = fill_in(ui_text("%s says"), site);
    // TRANSLATORS: The button of a page's dialog that accepts it.
    texts.ok = ui_text("OK");
    // TRANSLATORS: The button of a page's confirm or prompt dialog that declines it.
    texts.cancel = ui_text("Cancel");
    // TRANSLATORS: The button offered on a page's dialog that comes back again and again: it closes this
    // one as cancelled, and the page's further dialogs are answered at once without showing, until
    // the page is loaded again. The underscore marks the Alt+key that presses it.
    texts.stop = ui_text("_Stop this page's dialogs");
    return texts;
}

} // namespace shell
