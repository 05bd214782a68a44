// The system's choice of colours for applications, and the message that says it changed.
#pragma once

#include "shell/records/window_settings.hpp"

#include <windows.h>

#include <optional>

namespace shell::win32 {

// Light or dark, as the user's personalisation settings say; nothing when they say nothing.
std::optional<Theme> system_app_theme();

// Whether a WM_SETTINGCHANGE message says the system's colours changed.
bool is_colour_setting_change(LPARAM lparam);

} // namespace shell::win32
