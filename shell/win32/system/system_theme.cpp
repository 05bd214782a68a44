/*
 * Reads the application colour choice from the user's registry and recognises the message that
 * announces a change to it.
 */
#include "shell/win32/system/system_theme.hpp"

#include <string_view>

namespace shell::win32 {

std::optional<Theme> system_app_theme()
{
    DWORD light = 1;
    DWORD size = sizeof light;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return light == 0 ? Theme::dark : Theme::light;
}

bool is_colour_setting_change(LPARAM lparam)
{
    // The parameter points to the changed area's name, but may be null, which must be ruled out
    // before reading it.
    return lparam != 0 && std::wstring_view(reinterpret_cast<const wchar_t*>(lparam)) == L"ImmersiveColorSet";
}

} // namespace shell::win32
