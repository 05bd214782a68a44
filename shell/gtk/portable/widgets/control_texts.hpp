// The words on the shell's own controls, in the user's language: what each shows, what its tooltip
// says, and the name a screen reader gives it. An icon-only button has no words of its own, so its name
// says what it does.
#pragma once

#include <string>

namespace shell {

struct ControlText {
    std::string name;    // for a screen reader: what the control does
    std::string tooltip; // shown on hovering, with the control's key
};

struct FindBarTexts {
    ControlText entry; // its name; the tooltip is the entry's placeholder
    ControlText previous;
    ControlText next;
    ControlText close;
};
FindBarTexts find_bar_texts();

// The find bar's count: "No matches", "1 match", "12 matches"; above `most`, where the engine stops
// counting, "More than 1000 matches".
std::string match_count_text(unsigned long matches, unsigned long most);

// The permission prompt's own words; the question and the buttons' names come with the request
// (site_permissions.hpp).
struct PromptTexts {
    std::string allow; // the buttons as shown
    std::string block;
    ControlText dismiss; // the close button, which blocks this time only
};
PromptTexts prompt_texts();

std::string print_dialog_title();

} // namespace shell
