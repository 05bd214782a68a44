// The shell's own windows among the process's top-level windows: those of the normal kind that belong
// to no other window (dialogs such as the print dialog do).
#pragma once

#include "shell/gtk/portable/program/handover.hpp"

#include <functional>

typedef struct _GtkWindow GtkWindow;

namespace shell::gtk {

// Raises, shows and focuses every shell window, as when the user picks it in the task switcher, for a
// later start that came with `tokens` from the desktop. A window whose page closed its web view is
// filled again first (reopen_page_when_presented).
void present_shell_windows(const StartupTokens& tokens);

// What fills `window` again when it is presented for a later start, if its page closed the web view.
void reopen_page_when_presented(GtkWindow* window, std::function<void()> reopen);

// Asks every shell window to close, as the window manager's close button does, after any dialog of
// theirs. False if there was none.
bool close_shell_windows();

} // namespace shell::gtk
