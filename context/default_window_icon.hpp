// The icon every window gets when it has none of its own: 32 x 32 RGBA pixels, the decoded
// icons/32x32.png, kept as constant data of the program.
#pragma once

#include "shell/records/rgba_image.hpp"

#include <vector>

namespace korvelle {

shell::RgbaImage default_window_icon();

// The same icon at every size the Linux package installs (16, 24, 32, 48, 64, 128 and 256 pixels),
// smallest first: the desktop picks the one it draws (a task bar, a window switcher, a scaled screen).
// None in the Windows program, whose window takes the one icon above.
std::vector<shell::RgbaImage> default_window_icons();

} // namespace korvelle
