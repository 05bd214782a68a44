// The icon every window gets when it has none of its own: 32 x 32 RGBA pixels, the decoded
// icons/32x32.png, kept as constant data of the program.
#pragma once

#include "shell/records/rgba_image.hpp"

namespace korvelle {

shell::RgbaImage default_window_icon();

} // namespace korvelle
