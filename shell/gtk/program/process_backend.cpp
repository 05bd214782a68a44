#include "shell/gtk/program/process_backend.hpp"

#include "shell/gtk/program/user_profile.hpp"

#include "base/fatal.hpp"
#include "shell/gtk/program/single_instance.hpp"
#include "shell/gtk/program/window_module.hpp"

#include <dlfcn.h>
#include <glib.h>
#include <pthread.h>

#include <csignal>

namespace shell::gtk {

namespace {

// The loaded module, for the handovers the main loop reads once it runs.
const WindowModule* window_module = nullptr;

base::Result<const WindowModule*> load_window_module(const std::string& file)
{
    // Loaded for the life of the process, its symbols its own.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return base::make_error(std::string("cannot load the window module: ") + dlerror());
    auto* entry = reinterpret_cast<const WindowModule* (*)()>(dlsym(handle, window_module_entry));
    if (!entry)
        return base::make_error(std::string("cannot load the window module: ") + dlerror());
    return entry();
}

} // namespace

base::Result<void> ProcessBackend::start(const ApplicationContext& context)
{
    // A termination signal from now on waits until the window backend handles it, as the user's close.
    sigset_t termination;
    sigemptyset(&termination);
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&termination, number);
    pthread_sigmask(SIG_BLOCK, &termination, nullptr);

    // A start while another process has the profile hands over to it and ends here, before it loads
    // the toolkit or the engine.
    auto profile = user_profile_folder(context.config.identifier);
    auto claim = claim_single_instance(profile, [](const StartupTokens& tokens) {
        if (window_module)
            window_module->present(tokens);
    });
    if (claim == InstanceClaim::handed_over)
        base::exit_now(0);

    auto loaded = load_window_module(module_);
    if (!loaded)
        return loaded.error();
    window_module = *loaded;
    window_backend_ = window_module->make_backend();
    return window_backend_->start(context);
}

} // namespace shell::gtk
