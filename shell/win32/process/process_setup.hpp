// What the process sets up once, on the main thread, before any window or web-view runtime exists.
#pragma once

#include "base/result.hpp"

namespace shell::win32 {

// Enters COM's single-threaded apartment, which the web-view runtime's objects live in, with OLE
// initialised for drag and drop. Ended with OleUninitialize.
base::Result<void> enter_single_threaded_apartment();

// Makes the process per-monitor DPI aware, so that windows are sized in physical pixels for the
// display they are on: per-monitor v2 where the system has it, else per-monitor. A process whose
// awareness is already set (by a manifest or its host) keeps it. Windows versions with neither
// function leave the process unaware.
base::Result<void> become_per_monitor_dpi_aware();

// Removes the loader's environment variables that would open a debugging port or hand the runtime
// switches of their own (WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS and the script debugger's pipe and wait).
// The others, such as WEBVIEW2_USER_DATA_FOLDER, stay in force.
void clear_runtime_switch_variables();

} // namespace shell::win32
