// SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in a terminal) close the shell's windows as the
// user closes them: the web engine writes out what it holds, and the process ends with status 0.
#pragma once

namespace shell::gtk {

// From now on the three signals are handled on the main loop instead of ending the process. The main
// thread keeps them blocked, and with it every process the engine starts from it: Ctrl+C in a
// terminal reaches the whole process group, and must not end the engine's processes before the
// window has closed and they have written what they hold; they end with the client. Call it before
// the first web view is made.
void close_windows_on_termination_signals();

} // namespace shell::gtk
