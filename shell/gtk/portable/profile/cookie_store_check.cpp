/*
 * Judges a cookie store by the bytes read from its start, and builds the name an unusable one is
 * kept under.
 */
#include "shell/gtk/portable/profile/cookie_store_check.hpp"

namespace shell {

CookieStoreState judge_cookie_store(const base::Result<std::string>& start)
{
    if (!start)
        return CookieStoreState::unread;
    // Lengths must match too: a 10-byte store is unusable.
    if (start->empty() || *start == database_header)
        return CookieStoreState::usable;
    return CookieStoreState::unusable;
}

std::string set_aside_name(std::string_view name, int attempt)
{
    std::string aside = std::string(name) + ".broken";
    if (attempt > 1)
        aside += "-" + std::to_string(attempt);
    return aside;
}

} // namespace shell
