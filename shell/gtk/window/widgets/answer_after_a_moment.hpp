// A dialog of the shell's whose accepting answer takes no press or key the moment it appears: a press, a
// Return or a digit meant for the page, or for the dialog before, never accepts it. It takes them once the
// dialog has been up a moment (prompt_answer_delay, portable/dialogs/prompt_readiness.hpp); its other
// answers (Cancel, Escape) work at once.
#pragma once

typedef struct _GtkDialog GtkDialog;

namespace shell::gtk {

void answer_after_a_moment(GtkDialog* dialog, int response);

// Whether `response` of `dialog` takes its answer yet.
bool answers_yet(GtkDialog* dialog, int response);

} // namespace shell::gtk
