#pragma once
// The argument of draw_grad: one round dab of the gradient fill of a path,
// to be merged into an 8-bit plane of 64 x 64-byte tiles.
#include <cstdint>

struct GradRecord {
  int32_t x;       // centre x, 16.16 fixed point
  int32_t y;       // centre y, 16.16 fixed point
  int32_t size;    // diameter in whole pixels
  int32_t clipX0;  // first column that may change
  int32_t clipY0;  // first row that may change
  int32_t clipX1;  // one past the last column that may change
  int32_t clipY1;  // one past the last row that may change
  uint8_t* const* tiles;  // row by row, null for an absent tile
  int32_t tilesPerRow;
};
