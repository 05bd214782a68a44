// Window procedures that hand each message to the C++ object owning the window: the object arrives as
// CreateWindowExW's creation parameter, is kept in GWLP_USERDATA and is given its window handle on
// WM_NCCREATE.
#pragma once

#include <windows.h>

namespace shell::win32 {

template <class Owner, HWND Owner::*handle, LRESULT (Owner::*handle_message)(UINT, WPARAM, LPARAM)>
LRESULT forward_to_owner(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        owner->*handle = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    }
    // Nothing is stored yet for the messages before WM_NCCREATE, and nothing any more once the owner
    // has let the window go.
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (owner == nullptr)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    return (owner->*handle_message)(message, wparam, lparam);
}

} // namespace shell::win32
