#include "src/lib/guard.hpp"

#include "base/fatal.hpp"

#include <exception>

namespace korvelle {

int run_guarded(void (*body)())
{
    try {
        body();
    } catch (const base::FatalError& error) {
        base::exit_fatal(error);
    } catch (const std::exception& error) {
        base::exit_fatal(base::FatalError(error.what(), ""));
    }
    return 0;
}

} // namespace korvelle
