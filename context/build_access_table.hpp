// The compiled-in page access rules.
#pragma once

#include "shell/page/access/access_table.hpp"

namespace korvelle {

shell::AccessTable build_access_table();

} // namespace korvelle
