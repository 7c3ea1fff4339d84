#pragma once
// A pointer position as the image frames hand it to the picture and the
// tools, and as the path hit tests take it.
#include <cstdint>

struct FixedLocation {
  // Picture position in 16.16 fixed point; the integer part is the upper
  // 16 bits, row 0 at the bottom.
  int32_t x = 0;
  int32_t y = 0;
  // 0 to 16777215; bits 16 to 23 are the level the brushes use. Mouse input
  // carries 16711680.
  int32_t pressure = 0;
  // The modifier keys held: 1 Shift, 2 Ctrl, 4 Alt, summed.
  int32_t flags = 0;
  static constexpr int32_t kShift = 1;
  static constexpr int32_t kCtrl = 2;
  static constexpr int32_t kAlt = 4;
  // The zoom of the window that made it, 16.16 (0x10000 at 1:1).
  int32_t zoom = 0x10000;
};

// 4 window pixels in 16.16 picture units at the location's zoom, cut toward
// zero; a location without its zoom is taken at 1:1.
inline int64_t hitTolerance(const FixedLocation& location) {
  const int32_t zoom = location.zoom > 0 ? location.zoom : 0x10000;
  return int64_t(262144.0 / (zoom / 65536.0));
}
