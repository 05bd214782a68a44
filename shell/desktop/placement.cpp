/*
 * Turns a display's DPI into a scale, applies it to logical sizes, and fits or centres a window in
 * a work area, all without stored state. Fitting and centring both count the frame in physical
 * pixels, so sizes go through to_physical first.
 */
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
    // Centring uses the outer size: a 1000-pixel outer width in a 1920-pixel work area starts 460
    // pixels in. An oversized window gives a negative margin, which becomes 0.
    std::int32_t outer_width = client.width + frame.left + frame.right;
    std::int32_t outer_height = client.height + frame.top + frame.bottom;
    std::int32_t x = work_area.x + std::max(0, (work_area.width - outer_width) / 2);
    std::int32_t y = work_area.y + std::max(0, (work_area.height - outer_height) / 2);
    return {x, y};
}

namespace {

// One dimension: the asked size, or what the work area leaves beside the frame where that is less.
std::int32_t fitted(std::int32_t asked, std::int32_t frame, std::int32_t work)
{
    // An asked 1200 with a frame of 16 in 1024 gives 1008; a frame wider than the work area still
    // leaves 1.
    return std::max(1, std::min(asked, work - frame));
}

} // namespace

FittedSize fit_in_work_area(PhysicalSize client, std::optional<PhysicalSize> min_client, FrameExtents frame,
                            PhysicalRect work_area)
{
    // Nothing to fit in: the platform told nothing usable.
    if (work_area.width <= 0 || work_area.height <= 0)
        return {client, min_client};
    FittedSize fit{{fitted(client.width, frame.left + frame.right, work_area.width),
                    fitted(client.height, frame.top + frame.bottom, work_area.height)},
                   min_client};
    // The limit is only lowered, never raised.
    if (fit.min_client) {
        fit.min_client->width = std::min(fit.min_client->width, fit.client.width);
        fit.min_client->height = std::min(fit.min_client->height, fit.client.height);
    }
    return fit;
}

} // namespace shell
