// The short-lived thread that builds the application context.
#pragma once

#include "base/thread/thread.hpp"
#include "shell/application_context.hpp"

#include <cstddef>

namespace korvelle {

// 8 MiB of stack, given explicitly, and a name that states the thread's role.
base::ThreadOptions context_thread_options();

// Starts build_application_context on its own thread with an 8 MiB stack, moving the asset table in.
base::Result<base::JoinHandle<shell::ApplicationContext>> start_context_thread(shell::AssetTable asset_table);

} // namespace korvelle
