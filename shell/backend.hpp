// What a platform backend provides to the portable shell. Exactly one backend is linked.
#pragma once

#include "base/result.hpp"
#include "shell/application_context.hpp"
#include "shell/records/own_schemes.hpp"
#include "shell/records/window_settings.hpp"

#include <functional>
#include <memory>

namespace shell {

class App;

class Backend {
public:
    virtual ~Backend() = default;

    // Prepares the toolkit. An error means the application cannot be started.
    virtual base::Result<void> start(const ApplicationContext& context) = 0;

    // Runs the event loop on the calling thread, calling `ready` once when it has started. Returns the
    // loop's exit status once the last window has closed.
    virtual int run_loop(std::function<void()> ready) = 0;

    // Creates a native window and its web view from the settings (the icon already resolved). The
    // application gives the context and the command bridge that the window's pages talk to.
    virtual base::Result<void> create_window(const WindowSettings& settings, const App& app) = 0;

    // How the platform serves the shell's own schemes to its pages; only those forms count as local.
    virtual SchemeStyle scheme_style() const { return SchemeStyle::http_host; }
};

std::unique_ptr<Backend> make_backend();

} // namespace shell
