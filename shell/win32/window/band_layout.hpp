// The host window's bands of the shell's own at its top (web_view_layout.hpp) in the platform's
// rectangles.
#pragma once

#include "shell/win32/portable/web_view_layout.hpp"

#include <windows.h>

namespace shell::win32 {

inline BoxEdges box_of(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// What is left of `area` below a band `height` pixels tall at its top, never inverted.
inline RECT below_band(const RECT& area, int height)
{
    const BoxEdges left = shell::below_band(box_of(area), height);
    return RECT{left.left, left.top, left.right, left.bottom};
}

} // namespace shell::win32
