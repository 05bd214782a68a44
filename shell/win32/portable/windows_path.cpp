#include "shell/win32/portable/windows_path.hpp"

#include "base/ascii.hpp"

namespace shell {

std::wstring plain_windows_path(std::wstring_view path)
{
    constexpr std::wstring_view long_prefix = L"\\\\?\\";
    if (!path.starts_with(long_prefix))
        return std::wstring(path);
    const std::wstring_view rest = path.substr(long_prefix.size());
    // "C:\..." : a drive path.
    if (rest.size() >= 3 && base::is_ascii_alpha(rest[0]) && rest[1] == L':' && rest[2] == L'\\')
        return std::wstring(rest);
    // "UNC\server\share..." : a network path, which plainly starts with two backslashes.
    constexpr std::wstring_view unc = L"UNC\\";
    if (base::starts_with_ignoring_ascii_case(rest, unc) && rest.size() > unc.size() && rest[unc.size()] != L'\\')
        return L"\\\\" + std::wstring(rest.substr(unc.size()));
    return std::wstring(path);
}

} // namespace shell
