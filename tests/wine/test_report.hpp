// Reports of the window-test build only (tests/wine), on standard error, one "name: value" line
// each: what the backend hands the web-view runtime, and the icons a window ended up with, which
// another process cannot read back under Wine.
#pragma once

#include "shell/win32/win32_backend.hpp"

#include <windows.h>

namespace shell::win32 {

// "webview profile folder: <path>" and "webview language: <tag>", "(none)" for a missing value.
void report_environment(const WebViewEnvironment& environment);

// "small icon: <width>x<height> <RGBA pixels in hex, rows top down>" or "small icon: (none)", and
// "big icon: (none)" or "big icon: set".
void report_window_icons(HWND window);

} // namespace shell::win32
