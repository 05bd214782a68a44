/*
 * Sets the library search before the guarded run, whose result becomes the exit status.
 */
#include "base/library_search.hpp"
#include "src/lib/guard.hpp"
#include "src/lib/run_sequence.hpp"

int main()
{
    base::search_libraries_in_the_system_folder();
    return korvelle::run_guarded(&korvelle::run_sequence);
}
