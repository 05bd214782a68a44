// The guard around the run sequence: a normal return gives status 0; a fatal error escaping on the
// main thread, of whatever kind, is reported on standard error and gives status 101.
#pragma once

namespace korvelle {

int run_guarded(void (*body)());

} // namespace korvelle
