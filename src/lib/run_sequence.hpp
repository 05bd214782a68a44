// The program's start: builder and setup hook, the context on its own thread, then the shell.
#pragma once

namespace korvelle {

// Runs the client. Returns only after the shell returned without an error; every failure is fatal
// (a report on standard error and status 101).
void run_sequence();

} // namespace korvelle
