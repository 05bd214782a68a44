#include "shell/desktop/placement.hpp"

#include <algorithm>
#include <cmath>

namespace shell {

double scale_for_dpi(std::optional<std::uint32_t> dpi)
{
    if (!dpi || *dpi == 0)
        return 1.0;
    return static_cast<double>(*dpi) / 96.0;
}

PhysicalSize to_physical(LogicalSize size, double scale)
{
    return {static_cast<std::int32_t>(std::lround(size.width * scale)),
            static_cast<std::int32_t>(std::lround(size.height * scale))};
}

PhysicalPoint centre_in_work_area(PhysicalSize client, FrameExtents frame, PhysicalRect work_area)
{
    std::int32_t outer_width = client.width + frame.left + frame.right;
    std::int32_t outer_height = client.height + frame.top + frame.bottom;
    std::int32_t x = work_area.x + std::max(0, (work_area.width - outer_width) / 2);
    std::int32_t y = work_area.y + std::max(0, (work_area.height - outer_height) / 2);
    return {x, y};
}

} // namespace shell
