// Drags from outside the window never reach the page or the engine: the shell takes them and turns
// drags that carry files into drop notices. Drags inside the page are left to the engine.
#pragma once

#include <string>

typedef struct _GtkWidget GtkWidget;

namespace shell {
class App;
}

namespace shell::gtk {

void intercept_file_drops(GtkWidget* web_view, const App& app, const std::string& web_view_label);

} // namespace shell::gtk
