/*
 * Exposes one constant table of two functions, a backend maker and the window presenter, through a
 * C-linkage function that returns its address.
 */
#include "shell/gtk/program/window_module.hpp"

#include "shell/gtk/gtk_backend.hpp"
#include "shell/gtk/process/shell_windows.hpp"

namespace {

const shell::gtk::WindowModule module{
    []() -> std::unique_ptr<shell::Backend> { return std::make_unique<shell::gtk::GtkBackend>(); },
    &shell::gtk::present_shell_windows};

} // namespace

extern "C" const shell::gtk::WindowModule* korvelle_window_module() { return &module; }
