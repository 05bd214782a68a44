// The backend a Linux program links. It does what a start does before it knows whether it shows a
// window (claim the profile, or hand over to the process that has it) with GLib alone, then loads the
// window module and leaves everything else to the backend the module makes.
#pragma once

#include "shell/backend.hpp"

#include <memory>
#include <string>

namespace shell::gtk {

class ProcessBackend final : public Backend {
public:
    // `module` is the window module's file name, found on the program's library search path.
    explicit ProcessBackend(std::string module) : module_(std::move(module)) {}

    base::Result<void> start(const ApplicationContext& context) override;
    int run_loop(std::function<void()> ready) override { return window_backend_->run_loop(std::move(ready)); }
    base::Result<void> create_window(const WindowSettings& settings, const App& app) override
    {
        return window_backend_->create_window(settings, app);
    }
    // WebKitGTK cannot intercept plain http hosts: the shell registers schemes of its own.
    SchemeStyle scheme_style() const override { return SchemeStyle::own_scheme; }

private:
    std::string module_;
    std::unique_ptr<Backend> window_backend_;
};

} // namespace shell::gtk
