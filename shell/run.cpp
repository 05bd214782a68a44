/*
 * Brings the program up in order: backend, bridge key, app, event loop. Errors return to the
 * caller only before the loop starts.
 */
#include "base/fatal.hpp"
#include "shell/app.hpp"
#include "shell/backend.hpp"

#include <utility>

namespace shell {

base::Result<void> run(Builder builder, ApplicationContext context)
{
    auto backend = make_backend();
    if (auto started = backend->start(context); !started)
        return started.error();
    auto key = BridgeKey::generate();
    if (!key)
        return key.error();
    // Moves the context away, so backend->start must read it first.
    App app(*backend, std::move(context), std::move(key).value());
    int status = backend->run_loop([&] { start_application(app, builder); });
    base::exit_now(status);
}

} // namespace shell
