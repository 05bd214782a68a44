// Korvelle's identity and configuration, assembled into the record handed to the shell.
#pragma once

#include "shell/application_context.hpp"

namespace korvelle {

// Assembles the whole context from compiled-in constants. A fixed text that does not parse (the
// dashboard address, the version) is a fault of the program: it raises a fatal error naming the parse
// error.
shell::ApplicationContext build_application_context(shell::AssetTable asset_table);

} // namespace korvelle
