/*
 * Supplies a 32 by 32 icon from 4096 constant bytes, four per pixel.
 */
#include "context/default_window_icon.hpp"

#include <cstdint>

namespace korvelle {

namespace {
constexpr std::uint8_t pixels[32 * 32 * 4] = {
#include "context/default_window_icon_rgba.inc"
};
} // namespace

shell::RgbaImage default_window_icon() { return {32, 32, pixels}; }

} // namespace korvelle
