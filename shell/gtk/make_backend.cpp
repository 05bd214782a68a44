#include "shell/gtk/program/process_backend.hpp"

namespace shell {

// The window module built with this backend (its file name given by the build).
std::unique_ptr<Backend> make_backend() { return std::make_unique<gtk::ProcessBackend>(KORVELLE_WINDOW_MODULE); }

} // namespace shell
