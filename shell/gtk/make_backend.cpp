#include "shell/gtk/gtk_backend.hpp"

namespace shell {

std::unique_ptr<Backend> make_backend() { return std::make_unique<gtk::GtkBackend>(); }

} // namespace shell
