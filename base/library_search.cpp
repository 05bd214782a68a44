#include "base/library_search.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace base {

void search_libraries_in_the_system_folder()
{
#ifdef _WIN32
    // Windows 8 and later, and Windows 7 with its update KB2533623: every supported version.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
#endif
}

} // namespace base
