// The main window: its fixed settings and the setup hook that creates it.
#pragma once

#include "base/result.hpp"
#include "context/version.hpp"
#include "shell/app.hpp"

#include <string_view>

namespace korvelle {

struct MainWindowSettings {
    static constexpr std::string_view label = "main";
    static constexpr std::string_view title = "Korvelle";
    static constexpr std::string_view user_agent = "KorvelleDesktop/" KORVELLE_VERSION_TEXT;
    static constexpr double inner_width = 1280;
    static constexpr double inner_height = 860;
    static constexpr double min_inner_width = 1024;
    static constexpr double min_inner_height = 700;
    static constexpr bool resizable = true;
    static constexpr bool fullscreen = false;
    static constexpr bool visible = true;
    static constexpr bool transparent = false;
    static constexpr bool decorations = true;
    static constexpr bool focused = true;
    static constexpr bool centred = true;
};

// Called once by the shell when its loop is ready: parses the dashboard address and builds the main
// window with MainWindowSettings. Returns the parse or build error.
base::Result<void> setup_main_window(shell::App& app);

} // namespace korvelle
