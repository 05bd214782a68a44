// The Linux backend: GTK 3 windows, each filled by a WebKitGTK web view.
#pragma once

#include "shell/backend.hpp"
#include "shell/gtk/profile/web_context.hpp"

#include <functional>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace shell::gtk {

class GtkBackend final : public Backend {
public:
    GtkBackend();
    GtkBackend(const GtkBackend&) = delete;
    GtkBackend& operator=(const GtkBackend&) = delete;

    base::Result<void> start(const ApplicationContext& context) override;
    int run_loop(std::function<void()> ready) override;
    base::Result<void> create_window(const WindowSettings& settings, const App& app) override;
    // WebKitGTK cannot intercept plain http hosts: the shell registers schemes of its own.
    SchemeStyle scheme_style() const override { return SchemeStyle::own_scheme; }

    // Called when one of our windows has been destroyed.
    void window_destroyed();

private:
    // Fills the window with a web view loading `address`, and what the shell draws over it; returns
    // the web view.
    base::Result<GtkWidget*> fill_window(GtkWindow* window, const WindowSettings& settings, const App& app,
                                         const std::string& address);

    WebContexts web_contexts_;
    // The profile folder, empty where none can be determined (the engine's default applies then).
    std::string profile_folder_;
    int open_windows_ = 0;
    // Decided once at start: web views composite only where a GPU does the work.
    bool software_rendering_ = false;
    std::function<void()> ready_;
};

} // namespace shell::gtk
