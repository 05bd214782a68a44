// The compiled-in page access rules.
#pragma once

#include "shell/access_table.hpp"

namespace korvelle {

shell::AccessTable build_access_table();

} // namespace korvelle
