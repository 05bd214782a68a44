#include "shell/win32/portable/windows_path.hpp"

namespace shell {

namespace {

bool is_ascii_letter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool starts_with_ascii_case_insensitive(std::wstring_view text, std::wstring_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        wchar_t a = text[i];
        wchar_t b = prefix[i];
        if (a >= L'a' && a <= L'z')
            a = static_cast<wchar_t>(a - (L'a' - L'A'));
        if (b >= L'a' && b <= L'z')
            b = static_cast<wchar_t>(b - (L'a' - L'A'));
        if (a != b)
            return false;
    }
    return true;
}

} // namespace

std::wstring plain_windows_path(std::wstring_view path)
{
    constexpr std::wstring_view long_prefix = L"\\\\?\\";
    if (!path.starts_with(long_prefix))
        return std::wstring(path);
    const std::wstring_view rest = path.substr(long_prefix.size());
    // "C:\..." : a drive path.
    if (rest.size() >= 3 && is_ascii_letter(rest[0]) && rest[1] == L':' && rest[2] == L'\\')
        return std::wstring(rest);
    // "UNC\server\share..." : a network path, which plainly starts with two backslashes.
    constexpr std::wstring_view unc = L"UNC\\";
    if (starts_with_ascii_case_insensitive(rest, unc) && rest.size() > unc.size() && rest[unc.size()] != L'\\')
        return L"\\\\" + std::wstring(rest.substr(unc.size()));
    return std::wstring(path);
}

} // namespace shell
