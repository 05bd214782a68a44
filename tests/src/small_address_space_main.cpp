// A test build of the client that leaves too little address space for the context thread's stack,
// so the operating system refuses to create it.
#include "src/lib/guard.hpp"
#include "src/lib/run_sequence.hpp"

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void limit_address_space_growth()
{
    unsigned long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) + 2 * 1024 * 1024;
    setrlimit(RLIMIT_AS, &limit);
}

} // namespace

int main()
{
    return korvelle::run_guarded([] {
        limit_address_space_growth();
        korvelle::run_sequence();
    });
}
