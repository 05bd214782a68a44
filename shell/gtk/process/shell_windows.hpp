// The shell's own windows among the process's top-level windows: those of the normal kind that belong
// to no other window (dialogs such as the print dialog do).
#pragma once

#include "shell/gtk/portable/handover.hpp"

namespace shell::gtk {

// Raises, shows and focuses every shell window, as when the user picks it in the task switcher, for a
// later start that came with `tokens` from the desktop.
void present_shell_windows(const StartupTokens& tokens);

// Asks every shell window to close, as the window manager's close button does, after any dialog of
// theirs. False if there was none.
bool close_shell_windows();

} // namespace shell::gtk
