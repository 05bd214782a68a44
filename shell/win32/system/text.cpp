/*
 * Converts in two passes, one without a buffer to learn the size and one into a string of that
 * size. Lengths are passed explicitly, so the views need no terminator.
 */
#include "shell/win32/system/text.hpp"

#include <windows.h>

#include <climits>

namespace shell::win32 {

std::wstring to_utf16(std::string_view text)
{
    // The system functions count in int and treat a zero length as an error, so both cases end
    // early with empty text.
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
    return wide;
}

std::string to_utf8(std::wstring_view text)
{
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    // Sizes differ between the encodings: the euro sign is one UTF-16 unit but three UTF-8 bytes.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

} // namespace shell::win32
