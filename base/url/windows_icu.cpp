/*
 * Forwards three UTS 46 functions to the Windows system library icu.dll, which is looked up at run
 * time, so the program also starts where the library is absent. The first call that needs the
 * function table loads the library and fills the table for the whole process. Callers must open an
 * object first: only uidna_openUTS46 checks the table and reports a failure, and the other two
 * rely on the object it returned.
 */
#include "base/url/windows_icu.hpp"

#include <windows.h>

namespace {

using OpenUts46 = UIDNA* (*)(std::uint32_t, UErrorCode*);
using Close = void (*)(UIDNA*);
using NameToAscii = std::int32_t (*)(const UIDNA*, const char*, std::int32_t, char*, std::int32_t, UIDNAInfo*,
                                     UErrorCode*);

struct SystemIcu {
    OpenUts46 open_uts46 = nullptr;
    Close close = nullptr;
    NameToAscii name_to_ascii = nullptr;
};

template <class Function>
Function lookup(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Loaded once, only from the system folder, and kept for the rest of the process.
const SystemIcu& system_icu()
{
    // A local static is initialised once even when threads race here. A failed load is kept too,
    // so later calls do not try again.
    static const SystemIcu icu = [] {
        SystemIcu functions;
        HMODULE module = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (module == nullptr)
            return functions;
        functions.open_uts46 = lookup<OpenUts46>(module, "uidna_openUTS46");
        functions.close = lookup<Close>(module, "uidna_close");
        functions.name_to_ascii = lookup<NameToAscii>(module, "uidna_nameToASCII_UTF8");
        // All three or none: uidna_openUTS46 tests one pointer, and that answers for the other
        // two.
        if (!functions.open_uts46 || !functions.close || !functions.name_to_ascii)
            functions = {};
        return functions;
    }();
    return icu;
}

} // namespace

UIDNA* uidna_openUTS46(std::uint32_t options, UErrorCode* status)
{
    const SystemIcu& icu = system_icu();
    if (!icu.open_uts46) {
        *status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    }
    return icu.open_uts46(options, status);
}

void uidna_close(UIDNA* idna)
{
    // An object exists only when icu.dll was loaded.
    if (idna != nullptr)
        system_icu().close(idna);
}

std::int32_t uidna_nameToASCII_UTF8(const UIDNA* idna, const char* name, std::int32_t length, char* dest,
                                    std::int32_t capacity, UIDNAInfo* info, UErrorCode* status)
{
    return system_icu().name_to_ascii(idna, name, length, dest, capacity, info, status);
}
