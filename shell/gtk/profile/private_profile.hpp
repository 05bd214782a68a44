// The profile folder holds the cookies of a logged-in dashboard: only its owner may read it.
#pragma once

#include "base/result.hpp"

#include <string>

namespace shell::gtk {

// Makes the profile folder (with any missing parents) with mode 0700, or takes an existing folder's
// mode down to 0700, so that what the engine writes inside stays the user's own whatever its modes.
// The cookie store, the file holding the logins, is made 0600 before the engine opens it; the engine's
// database keeps that mode, and gives it to its journal files.
base::Result<void> make_profile_private(const std::string& folder, const std::string& cookie_store);

} // namespace shell::gtk
