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
    } catch (...) {
        // Whatever else was thrown ends the run the same way, with a report.
        base::exit_fatal(base::FatalError("the program failed with an error of an unknown kind", ""));
    }
    return 0;
}

} // namespace korvelle
