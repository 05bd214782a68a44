// The Linux client loads GTK, the web engine and their libraries (most of what a start costs) only once
// it knows it shows a window: the backend that needs them is a module, which the process loads after
// it has claimed the profile. A later start hands over having loaded none of them.
#pragma once

#include "shell/backend.hpp"
#include "shell/gtk/portable/program/handover.hpp"

#include <memory>

namespace shell::gtk {

// What the module gives the process that loads it.
struct WindowModule {
    // The backend proper: GTK windows, each filled by a WebKitGTK web view.
    std::unique_ptr<Backend> (*make_backend)();
    // Brings the windows to the front for a later start that handed over, with its tokens.
    void (*present)(const StartupTokens& tokens);
};

} // namespace shell::gtk

// The one symbol the module exports; its name is `window_module_entry` below.
extern "C" const shell::gtk::WindowModule* korvelle_window_module();

namespace shell::gtk {

inline constexpr const char* window_module_entry = "korvelle_window_module";

} // namespace shell::gtk
