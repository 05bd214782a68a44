#include "shell/win32/portable/downloads/windows_path.hpp"

#include "base/ascii.hpp"

#include <array>

namespace shell {

namespace {

constexpr std::size_t max_path = 260;

bool is_device_name(std::wstring_view component)
{
    // The name before the first dot, blanks at its end aside: "nul .txt" is the device too.
    std::wstring_view base = component.substr(0, component.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.remove_suffix(1);
    constexpr std::array<std::wstring_view, 6> plain_devices = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (std::wstring_view device : plain_devices)
        if (base::equals_ignoring_ascii_case(base, device))
            return true;
    // COM and LPT with a digit, or with a superscript one, two or three.
    if (base.size() != 4 || !(base::starts_with_ignoring_ascii_case(base, std::wstring_view(L"COM")) ||
                              base::starts_with_ignoring_ascii_case(base, std::wstring_view(L"LPT"))))
        return false;
    const wchar_t number = base[3];
    return (number >= L'0' && number <= L'9') || number == L'\u00b9' || number == L'\u00b2' || number == L'\u00b3';
}

// Whether the system's path rules leave the component as it is.
bool is_plain_component(std::wstring_view component)
{
    if (component.empty() || component == L"." || component == L".." || component.back() == L'.' ||
        component.back() == L' ')
        return false;
    for (wchar_t c : component)
        if (c < 32 || std::wstring_view(L"<>:\"/|?*").find(c) != std::wstring_view::npos)
            return false;
    return !is_device_name(component);
}

// Whether every component of `rest`, separated by backslashes, is plain.
bool all_plain(std::wstring_view rest)
{
    for (;;) {
        const auto separator = rest.find(L'\\');
        if (!is_plain_component(rest.substr(0, separator)))
            return false;
        if (separator == std::wstring_view::npos)
            return true;
        rest.remove_prefix(separator + 1);
    }
}

} // namespace

std::wstring plain_windows_path(std::wstring_view path)
{
    constexpr std::wstring_view long_prefix = L"\\\\?\\";
    if (!path.starts_with(long_prefix))
        return std::wstring(path);
    const std::wstring_view rest = path.substr(long_prefix.size());
    std::wstring plain;
    // "C:\..." : a drive path.
    if (rest.size() >= 3 && base::is_ascii_alpha(rest[0]) && rest[1] == L':' && rest[2] == L'\\') {
        if (rest.size() > 3 && !all_plain(rest.substr(3)))
            return std::wstring(path);
        plain = std::wstring(rest);
    } else {
        // "UNC\server\share..." : a network path, which plainly starts with two backslashes.
        constexpr std::wstring_view unc = L"UNC\\";
        if (!base::starts_with_ignoring_ascii_case(rest, unc) || rest.size() == unc.size() ||
            !all_plain(rest.substr(unc.size())))
            return std::wstring(path);
        plain = L"\\\\" + std::wstring(rest.substr(unc.size()));
    }
    if (plain.size() >= max_path)
        return std::wstring(path);
    return plain;
}

} // namespace shell
