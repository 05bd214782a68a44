#include "context/default_window_icon.hpp"

#include <cstdint>
#include <iterator>

namespace korvelle {

namespace {
constexpr std::uint8_t pixels[32 * 32 * 4] = {
#include "context/default_window_icon_rgba.inc"
};

#include "context/window_icons_rgba.inc"
} // namespace

shell::RgbaImage default_window_icon() { return {32, 32, pixels}; }

std::vector<shell::RgbaImage> default_window_icons() { return {std::begin(window_icons), std::end(window_icons)}; }

} // namespace korvelle
