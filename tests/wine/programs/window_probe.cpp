// Looks at the windows of another program from outside, as a person would see them, and prints what
// it finds as one line of JSON. Sizes are physical pixels: the probe is per-monitor DPI aware.
//
//   korvelle-window-probe windows                 visible top-level windows: title, class
//   korvelle-window-probe geometry <title>        client size and origin, window rectangle, work area
//   korvelle-window-probe resize <title> <w> <h>  asks for an outer size, then prints the geometry
//   korvelle-window-probe controls <title>        the child windows: class and text
//   korvelle-window-probe close <title>           asks the window to close
//
// Exit status 0 when the command was carried out, 2 when no visible window has that title.
#include "shell/win32/system/text.hpp"

#include <windows.h>
#include <shellscalingapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) { return shell::win32::to_utf8(text); }

std::string json_string(const std::wstring& text)
{
    std::string out = "\"";
    for (char c : utf8(text)) {
        // Where char is signed, bytes from 0x80 up are negative and would be taken for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Gives the four edges, left, top, right, bottom, and not a width and height.
std::string json_rect(const RECT& rect)
{
    return "[" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) +
           ", " + std::to_string(rect.bottom) + "]";
}

std::wstring window_text(HWND hwnd)
{
    // WM_GETTEXT is carried across processes, unlike GetWindowText for another program's controls.
    const auto length = static_cast<std::size_t>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
    // WM_GETTEXT counts the terminator in the buffer size, hence the extra character; the resize
    // below then keeps only what was really copied.
    std::wstring text(length + 1, L'\0');
    const auto copied =
        static_cast<std::size_t>(SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied);
    return text;
}

std::wstring class_of(HWND hwnd)
{
    // Zeroed, so that a failed call yields an empty name.
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

std::vector<HWND> visible_top_level_windows()
{
    std::vector<HWND> found;
    // The lambda captures nothing, as a Windows callback requires, so the vector travels through
    // the LPARAM. Returning TRUE keeps the enumeration going.
    EnumWindows(
        [](HWND hwnd, LPARAM list) -> BOOL {
            if (IsWindowVisible(hwnd))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The title must match in full; when several windows share it, the first one enumerated is taken.
HWND find_window(const std::wstring& title)
{
    for (HWND hwnd : visible_top_level_windows()) {
        if (window_text(hwnd) == title)
            return hwnd;
    }
    return nullptr;
}

// Must run before any window is measured, or Windows may report scaled coordinates. Both functions
// are looked up at run time, so the probe still starts where one does not exist; shcore's older
// call is tried when the newer one is absent or fails.
void become_dpi_aware()
{
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    auto set_context = reinterpret_cast<SetContext>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    if (set_context != nullptr && set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        return;
    using SetAwareness = HRESULT(WINAPI*)(PROCESS_DPI_AWARENESS);
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
        auto set_awareness =
            reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
        if (set_awareness != nullptr)
            set_awareness(PROCESS_PER_MONITOR_DPI_AWARE);
    }
}

int list_windows()
{
    std::string out = "[";
    for (HWND hwnd : visible_top_level_windows()) {
        // The opening bracket alone is one character, so a longer string means that an element
        // came before.
        if (out.size() > 1)
            out += ", ";
        out += "{\"title\": " + json_string(window_text(hwnd)) + ", \"class\": " + json_string(class_of(hwnd)) + "}";
    }
    std::printf("%s]\n", out.c_str());
    return 0;
}

int geometry(HWND hwnd)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    // The client rectangle starts at 0, 0 in its own coordinates, so its place on the screen has
    // to be found by converting that point.
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    RECT window{};
    GetWindowRect(hwnd, &window);
    MONITORINFO monitor{};
    // GetMonitorInfoW needs the structure's size filled in before the call.
    monitor.cbSize = sizeof monitor;
    // The nearest monitor is asked for, so a window lying off every screen still gets a work area.
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    MONITORINFO primary{};
    primary.cbSize = sizeof primary;
    // The primary monitor is the one that holds the point 0, 0.
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary);
    const auto style = static_cast<unsigned long>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    std::printf("{\"client_size\": [%ld, %ld], \"client_origin\": [%ld, %ld], \"window\": %s, "
                "\"work_area\": %s, \"primary_work_area\": %s, \"style\": %lu, \"foreground\": %s}\n",
                client.right - client.left, client.bottom - client.top, origin.x, origin.y, json_rect(window).c_str(),
                json_rect(monitor.rcWork).c_str(), json_rect(primary.rcWork).c_str(), style,
                GetForegroundWindow() == hwnd ? "true" : "false");
    return 0;
}

int resize(HWND hwnd, int width, int height)
{
    // The flags make the call ignore the position and the null insert-after handle, and keep the
    // window from being activated, which would change the "foreground" field.
    SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The size is measured again and not echoed, as a window may settle on another one than was
    // asked for.
    return geometry(hwnd);
}

int controls(HWND hwnd)
{
    std::vector<HWND> children;
    // This reaches nested children as well as direct ones, and hidden ones too, which is why each
    // carries a "visible" field.
    EnumChildWindows(
        hwnd,
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    std::string out = "[";
    for (HWND child : children) {
        if (out.size() > 1)
            out += ", ";
        out += "{\"class\": " + json_string(class_of(child)) + ", \"text\": " + json_string(window_text(child)) +
               ", \"visible\": " + (IsWindowVisible(child) ? "true" : "false") + "}";
    }
    std::printf("%s]\n", out.c_str());
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    become_dpi_aware();
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    // The one command without a title, so it is handled before the check that a title is there.
    if (args.size() == 1 && args[0] == L"windows")
        return list_windows();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: korvelle-window-probe windows | <command> <title> [arguments]\n");
        return 64;
    }
    // The window is looked up before the command is recognised: an unknown command gives 2 when
    // the title matches nothing, and 64 when it does.
    HWND hwnd = find_window(args[1]);
    if (hwnd == nullptr) {
        std::fprintf(stderr, "no visible window titled \"%s\"\n", utf8(args[1]).c_str());
        return 2;
    }
    const std::wstring& command = args[0];
    if (command == L"geometry" && args.size() == 2)
        return geometry(hwnd);
    if (command == L"resize" && args.size() == 4)
        return resize(hwnd, std::stoi(args[2]), std::stoi(args[3]));
    if (command == L"controls" && args.size() == 2)
        return controls(hwnd);
    if (command == L"close" && args.size() == 2)
        return PostMessageW(hwnd, WM_CLOSE, 0, 0) ? 0 : 1;
    std::fprintf(stderr, "unknown command\n");
    return 64;
}
