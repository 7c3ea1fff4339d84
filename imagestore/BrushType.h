#pragma once
// The family of a brush mask, one byte wide: it is stored as such in the
// settings and in the records of a path.
#include <cstdint>

enum BrushType : uint8_t {
  hardRound = 0,   // hard round masks, diameter index + 1, index 0 to 99
  softRound = 1,   // soft round masks, diameter index + 1, index 0 to 99
  bitmapSet1 = 2,  // the bitmap brushes read at start-up, index 0 to 31
  bitmapSet2 = 3   // a second bitmap set that stays empty, index 0 to 31
};

inline constexpr uint32_t kRoundBrushCount = 100;
inline constexpr uint32_t kBitmapBrushCount = 32;

// How many indexes a brush type has (0 for a type beyond the four).
constexpr uint32_t brushIndexRange(BrushType type) {
  return type == hardRound || type == softRound ? kRoundBrushCount : type <= bitmapSet2 ? kBitmapBrushCount : 0;
}
