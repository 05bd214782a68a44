// Window placement arithmetic shared by the backends: logical to physical pixels at a display's
// scale, and centring a window, frame included, in a display's work area.
#pragma once

#include "shell/records/physical_geometry.hpp"
#include "shell/records/window_settings.hpp"

#include <cstdint>
#include <optional>

namespace shell {

// What the frame and title bar add around the client area, in physical pixels.
struct FrameExtents {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The scale of a display from its effective DPI: d / 96, and 1 when the DPI cannot be read.
double scale_for_dpi(std::optional<std::uint32_t> dpi);

// A logical size in physical pixels at `scale`, rounded to the nearest pixel.
PhysicalSize to_physical(LogicalSize size, double scale);

// Where the outer window (client plus frame) goes so that it sits in the middle of the work area.
// A window larger than the work area is kept at its top-left corner, so the title bar stays reachable.
// The work area is the display's bounds when the platform cannot tell the part the taskbar leaves.
PhysicalPoint centre_in_work_area(PhysicalSize client, FrameExtents frame, PhysicalRect work_area);

// A window's first client size and its lower limit, fitted to a work area.
struct FittedSize {
    PhysicalSize client;
    std::optional<PhysicalSize> min_client;
    friend bool operator==(const FittedSize&, const FittedSize&) = default;
};

// The client size a window starts at so that, frame included, it fits in the work area: the asked size
// where it fits, and in each dimension where it does not, the work area's size less the frame. That is
// never below the minimum client size unless the work area cannot hold the minimum either; the limit
// then comes down to the fitted size, so the whole window stays on the work area (panels and the
// taskbar free) and the window keeps the size it starts at. A client dimension is never below one pixel;
// an empty work area (one the platform could not tell) leaves both sizes as they are.
FittedSize fit_in_work_area(PhysicalSize client, std::optional<PhysicalSize> min_client, FrameExtents frame,
                            PhysicalRect work_area);

} // namespace shell
