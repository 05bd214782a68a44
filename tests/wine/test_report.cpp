/*
 * Turns a web view environment's settings and a window's icons into lines of text, each handed to
 * base::write_error_line. The two report functions share no state and can be called in any order.
 * The small icon is read back pixel by pixel, so its line shows the actual image, while for the
 * big icon only its presence is told.
 */
#include "tests/wine/test_report.hpp"

#include "base/fatal.hpp"
#include "shell/win32/system/text.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace shell::win32 {

namespace {

// The icon's colour bitmap as read back through GDI, converted to "<w>x<h> <hex RGBA>".
std::string describe_icon(HICON icon)
{
    ICONINFO parts{};
    // On success GetIconInfo creates copies of both bitmaps, which the caller must delete; hence
    // the single exit below.
    if (!GetIconInfo(icon, &parts))
        return "(unreadable)";
    std::string text = "(unreadable)";
    BITMAP bitmap{};
    // A monochrome icon has no colour bitmap, so it stays "(unreadable)".
    if (parts.hbmColor != nullptr && GetObjectW(parts.hbmColor, sizeof bitmap, &bitmap) != 0) {
        BITMAPINFO request{};
        request.bmiHeader.biSize = sizeof request.bmiHeader;
        request.bmiHeader.biWidth = bitmap.bmWidth;
        // A negative height asks for rows from the top down; a positive one would give the image
        // upside down.
        request.bmiHeader.biHeight = -bitmap.bmHeight;
        request.bmiHeader.biPlanes = 1;
        request.bmiHeader.biBitCount = 32;
        request.bmiHeader.biCompression = BI_RGB;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight * 4);
        HDC screen = GetDC(nullptr);
        const int rows = GetDIBits(screen, parts.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), pixels.data(),
                                   &request, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        if (rows == bitmap.bmHeight) {
            text = std::to_string(bitmap.bmWidth) + "x" + std::to_string(bitmap.bmHeight) + " ";
            for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
                // GDI stores a pixel as blue, green, red, alpha: bytes 10 20 30 ff come out as
                // "302010ff".
                const std::uint8_t rgba[4] = {pixels[i + 2], pixels[i + 1], pixels[i], pixels[i + 3]};
                for (std::uint8_t byte : rgba) {
                    char digits[3];
                    std::snprintf(digits, sizeof digits, "%02x", byte);
                    text += digits;
                }
            }
        }
    }
    if (parts.hbmColor != nullptr)
        DeleteObject(parts.hbmColor);
    if (parts.hbmMask != nullptr)
        DeleteObject(parts.hbmMask);
    return text;
}

} // namespace

void report_environment(const WebViewEnvironment& environment)
{
    const std::string none = "(none)";
    base::write_error_line("webview profile folder: " +
                           (environment.profile_folder ? to_utf8(environment.profile_folder->wstring()) : none));
    base::write_error_line("webview language: " + environment.language.value_or(none));
}

void report_window_icons(HWND window)
{
    // The window answers with a handle it still owns, so the icon is not destroyed here.
    auto small_icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
    auto big_icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    base::write_error_line("small icon: " + (small_icon != nullptr ? describe_icon(small_icon) : "(none)"));
    base::write_error_line(std::string("big icon: ") + (big_icon != nullptr ? "set" : "(none)"));
}

} // namespace shell::win32
