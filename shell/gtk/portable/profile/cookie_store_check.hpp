// The engine keeps the profile's cookies in an SQLite database. A store that holds anything else (a
// crash or a faulty disk can leave one) is one the engine opens and cannot use: it keeps the run's
// cookies in memory, writes none, and every later start begins signed out. So at start the shell looks
// at the store's first bytes, which in every SQLite database are the same 16, and a store that cannot
// be one is kept aside in the profile under a name that says so, for a fresh one to take its place.
#pragma once

#include "base/result.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace shell {

// The header every SQLite database file starts with, its terminating NUL included.
inline constexpr std::string_view database_header{"SQLite format 3\0", 16};

enum class CookieStoreState {
    usable,   // a database by its header, or empty (the engine makes a fresh database in an empty file)
    unusable, // bytes that no database starts with, or fewer than a header: to be set aside
    unread,   // missing, a link, not a regular file, not readable: left as it is
};

// `start`: the store's first database_header.size() bytes (fewer when it is shorter), or why they could
// not be read, as read_profile_file_start gives them.
CookieStoreState judge_cookie_store(const base::Result<std::string>& start);

// The name an unusable store called `name` is kept under: "<name>.broken" for the first `attempt`,
// "<name>.broken-2" for the second and so on, so that one set aside before is never replaced. SQLite
// finds a database's journal by the database's name and a suffix, and the journals keep theirs.
std::string set_aside_name(std::string_view name, int attempt);

} // namespace shell
