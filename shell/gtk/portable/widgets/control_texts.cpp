#include "shell/gtk/portable/widgets/control_texts.hpp"

#include "shell/desktop/ui_text.hpp"

namespace shell {

FindBarTexts find_bar_texts()
{
    FindBarTexts texts;
    // TRANSLATORS: The find bar's text field, shown in it while it is empty, and its name for a screen
    // reader. The find bar finds text on the page as one types (Ctrl+F).
    texts.entry.name = texts.entry.tooltip = ui_text("Find in page");
    // TRANSLATORS: The name of the find bar's up-arrow button, for a screen reader.
    texts.previous.name = ui_text("Previous match");
    // TRANSLATORS: The tooltip of the find bar's up-arrow button, with its key; write the key as your
    // desktop's keyboard shortcuts do (German: Umschalt+F3).
    texts.previous.tooltip = ui_text("Previous match (Shift+F3)");
    // TRANSLATORS: The name of the find bar's down-arrow button, for a screen reader.
    texts.next.name = ui_text("Next match");
    // TRANSLATORS: The tooltip of the find bar's down-arrow button, with its key.
    texts.next.tooltip = ui_text("Next match (F3)");
    // TRANSLATORS: The name of the find bar's close button (an ×), for a screen reader.
    texts.close.name = ui_text("Close find bar");
    // TRANSLATORS: The tooltip of the find bar's close button, with its key; write the key as your
    // desktop's keyboard shortcuts do (German: Esc).
    texts.close.tooltip = ui_text("Close find bar (Escape)");
    return texts;
}

std::string match_count_text(unsigned long matches, unsigned long most)
{
    if (matches == 0)
        // TRANSLATORS: The find bar's count, when the text is not on the page.
        return ui_text("No matches");
    if (matches > most)
        // TRANSLATORS: The find bar's count, when the page has more matches than are counted; %d is that
        // limit (1000).
        return fill_in(ui_text_n("More than %d match", "More than %d matches", most), std::to_string(most));
    // TRANSLATORS: The find bar's count of the matches on the page.
    return fill_in(ui_text_n("%d match", "%d matches", matches), std::to_string(matches));
}

PromptTexts prompt_texts()
{
    PromptTexts texts;
    // TRANSLATORS: A button of the prompt shown over a page when the site asks for a permission
    // (notifications, the camera, ...). The answer is kept for the site.
    texts.allow = ui_text("Allow");
    // TRANSLATORS: The prompt's other button: the site is refused, and the answer is kept for it.
    texts.block = ui_text("Block");
    // TRANSLATORS: The name of the prompt's close button (an ×), for a screen reader. Closing refuses
    // the site this time only: it may ask again.
    texts.dismiss.name = ui_text("Close and block this time only");
    // TRANSLATORS: The tooltip of the prompt's close button, with its key; write the key as your desktop's
    // keyboard shortcuts do (German: Esc).
    texts.dismiss.tooltip = ui_text("Close, blocking this time only (Escape)");
    return texts;
}

std::string print_dialog_title()
{
    // TRANSLATORS: The title of the print dialog for the page (Ctrl+P, or the page's own Print).
    return ui_text("Print");
}

} // namespace shell
