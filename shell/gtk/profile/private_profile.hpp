// The profile folder holds the cookies of a logged-in dashboard: only its owner may read it.
#pragma once

#include "base/result.hpp"

#include <string>

namespace shell::gtk {

// The cookie store's file name in the profile folder.
inline constexpr const char* cookie_store_name = "cookies.sqlite";

// Makes the profile folder (with any missing parents) with mode 0700, or takes an existing folder's
// mode down to 0700, so that what the engine writes inside stays the user's own whatever its modes.
// A folder that is a symbolic link is followed (a profile moved to another disk, say): the folder it
// leads to is made private, and must be this user's own. The cookie store, the file holding the
// logins, is made 0600 before the engine opens it; the engine's database keeps that mode, and gives
// it to its journal files. A store that holds no database (shell/gtk/portable/profile/cookie_store_check.hpp)
// is first kept aside, private too, under a name that says so, and the new one made in its place, so
// that logins are kept again. An error says which of these failed: the profile is not private then.
base::Result<void> make_profile_private(const std::string& folder, const std::string& store_name);

} // namespace shell::gtk
