// A library that does nothing: the tests copy it under a system library's name into the system folder
// and beside the client, and look at which copy a load by that name finds.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
