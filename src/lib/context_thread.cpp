/*
 * Builds the application context on a named thread of its own and gives the caller the handle to
 * join, or the error if the thread could not start.
 */
#include "src/lib/context_thread.hpp"

#include "context/build_application_context.hpp"

#include <string>
#include <utility>

namespace korvelle {

base::ThreadOptions context_thread_options()
{
    return {.name = "context-builder", .stack_size = std::size_t{8} * 1024 * 1024};
}

base::Result<base::JoinHandle<shell::ApplicationContext>> start_context_thread(shell::AssetTable asset_table)
{
    // Without `mutable` the captured table would be const, and the std::move inside would not move
    // it.
    return base::spawn_thread(context_thread_options(), [table = std::move(asset_table)]() mutable {
        return build_application_context(std::move(table));
    });
}

} // namespace korvelle
