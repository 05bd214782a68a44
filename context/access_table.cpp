/*
 * Returns an empty access table, a record without any fields.
 */
#include "context/access_table.hpp"

namespace korvelle {

shell::AccessTable build_access_table() { return {}; }

} // namespace korvelle
