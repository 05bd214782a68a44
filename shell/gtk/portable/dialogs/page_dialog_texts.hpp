// The words of the shell's own dialogs for a page's alert(), confirm() and prompt(), in the user's
// language: they name the site the dialog comes from, so a page cannot pass its dialog off as the
// program's or the system's.
#pragma once

#include <string>
#include <string_view>

namespace shell {

struct PageDialogTexts {
    std::string heading; // "example.com says"
    std::string ok;
    std::string cancel;
    std::string stop; // the offer to stop the page's dialogs, with its mnemonic ("_Stop ...")
};

// `site` as site_name() gives it; "" for a page whose address names none.
PageDialogTexts page_dialog_texts(std::string_view site);

} // namespace shell
