// Where the process looks for the libraries it loads by name.
#pragma once

namespace base {

// On Windows: in the system folder alone, for every library loaded by name from now on, so that a
// library of a system's name that lies beside the program (a copy in a downloads folder, say) is
// never loaded in place of the system's. The program's own library, the web-view loader, is loaded
// by its full path. Called first of all, before anything loads a library; nothing elsewhere.
void search_libraries_in_the_system_folder();

} // namespace base
