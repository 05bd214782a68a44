/*
 * Takes the start in a fixed order: the setup hook is registered, the context is built and waited
 * for, and both go to the shell. A failure at any of these steps ends the program, so later steps
 * can rely on the earlier ones.
 */
#include "src/lib/run_sequence.hpp"

#include "base/fatal.hpp"
#include "shell/app.hpp"
#include "src/lib/context_thread.hpp"
#include "src/lib/main_window.hpp"

#include <utility>

namespace korvelle {

void run_sequence()
{
    shell::Builder builder;
    builder.setup(&setup_main_window);

    auto thread = start_context_thread(shell::AssetTable{});
    if (!thread)
        base::raise_fatal("unable to create thread with 8MiB stack", thread.error().text);

    auto context = thread->join();
    if (!context) {
        // The thread has written its own report.
        base::write_error_line("the generated application context failed with a fatal error during its creation");
        base::exit_now(base::fatal_exit_status);
    }

    // The context is moved out of the join result, which must not be read afterwards.
    if (auto ran = shell::run(builder, std::move(context).value()); !ran)
        base::raise_fatal("failed to run Korvelle desktop application", ran.error().text);
}

} // namespace korvelle
