// Functions of system libraries that older Windows versions lack, looked up at run time so that the
// program still starts there. The type comes from the function's declaration in the SDK headers.
#pragma once

#include <windows.h>

namespace shell::win32 {

// A function of a library the process has loaded already (user32, kernel32), or nullptr.
template <class Function>
Function loaded_function(const wchar_t* module, const char* name)
{
    HMODULE handle = GetModuleHandleW(module);
    if (handle == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
}

// A function of a library loaded from the system folder, or nullptr. The library stays loaded.
template <class Function>
Function system_function(const wchar_t* module, const char* name)
{
    HMODULE handle = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (handle == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
}

} // namespace shell::win32
