/*
 * Builds readable errors in layers: check() tests a result, system_error() puts the failed action
 * in front, and describe_error() supplies the system's text and the code in hexadecimal.
 */
#include "shell/win32/system/system_error.hpp"

#include "shell/win32/system/text.hpp"

#include <windows.h>

#include <cstdio>

namespace shell::win32 {

std::string describe_error(long code)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length != 0)
        text = to_utf8(std::wstring_view(buffer, length));
    if (buffer != nullptr)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    char number[16];
    std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(code));
    // On an English system, code 5 gives "Access is denied. (0x00000005)"; a code without a system
    // text gives "error " and the number.
    return text.empty() ? std::string("error ") + number : text + " (" + number + ")";
}

base::Error system_error(std::string_view what, long code)
{
    return base::make_error(std::string(what) + ": " + describe_error(code));
}

base::Result<void> check(long result, std::string_view what)
{
    // FAILED looks at the sign, so this takes HRESULTs only: a plain Win32 error such as 5 would
    // pass as success.
    if (FAILED(result))
        return system_error(what, result);
    return {};
}

} // namespace shell::win32
