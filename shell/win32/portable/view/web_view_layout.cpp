/*
 * Plain arithmetic on edges and flags, with no window involved.
 */
#include "shell/win32/portable/view/web_view_layout.hpp"

#include <algorithm>

namespace shell {

BoxEdges below_band(BoxEdges area, int height)
{
    area.right = std::max(area.right, area.left);
    area.bottom = std::max(area.bottom, area.top);
    // A band of 40 over an area from 0 to 30 puts the top at 30.
    area.top = std::min(area.top + std::max(height, 0), area.bottom);
    return area;
}

bool holds_a_page(BoxEdges area) { return area.right > area.left && area.bottom > area.top; }

bool web_view_shown(bool asked, bool minimized) { return asked && !minimized; }

} // namespace shell
