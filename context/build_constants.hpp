// Texts fixed when the program is built (CMake cache variables), defined in a generated source that
// each program links; a test build links its own.
#pragma once

#include <string_view>

namespace korvelle::build {

// The dashboard's https origin, scheme and host only, without a final "/".
extern const std::string_view dashboard_address;
// The address text the setup hook parses: the dashboard address, but for test builds that override it.
extern const std::string_view setup_hook_address;
// The reverse-domain application identifier.
extern const std::string_view identifier;

} // namespace korvelle::build
