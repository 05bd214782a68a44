// Texts fixed when the program is built (CMake cache variables), defined in a generated source that
// each program links; a test build links its own.
#pragma once

#include <string_view>

namespace korvelle::build {

// The dashboard's https origin, scheme and host only, without a final "/".
extern const std::string_view dashboard_address;
// The same address with its final "/", as the configuration records it.
extern const std::string_view frontend_location;
// The reverse-domain application identifier.
extern const std::string_view identifier;

} // namespace korvelle::build
