#pragma once
// The colour every pixel read and write of a sheet passes, and the two bytes
// that describe a sheet's samples and its kind.
#include <cstdint>

// Components from 0 to the sheet's maximum sample value; alpha 0 is fully
// transparent.
struct PixelColor {
  uint32_t blue = 0;
  uint32_t green = 0;
  uint32_t red = 0;
  uint32_t alpha = 0;

  friend constexpr bool operator==(const PixelColor&, const PixelColor&) = default;
};

// 2 gives a maximum sample value of 65535; every other value acts as 1 (255).
// Stored pixels keep 8 bits a component in every mode.
using ColorMode = uint8_t;
inline constexpr ColorMode kColorMode8 = 1;
inline constexpr ColorMode kColorMode16 = 2;

constexpr uint32_t maxValueOf(ColorMode mode) { return mode == kColorMode16 ? 65535u : 255u; }

// A sample of 0 to `maxValue` as a byte (as previews and the plug-ins take
// it), and a byte back as a sample.
constexpr uint8_t sampleToByte(uint32_t value, uint32_t maxValue) {
  return uint8_t(maxValue == 255 ? value : uint64_t(value) * 255 / maxValue);
}
constexpr uint32_t byteToSample(uint8_t byte, uint32_t maxValue) {
  return maxValue == 255 ? byte : uint32_t(uint64_t(byte) * maxValue / 255);
}

// The answer of Sheet::getType and the type byte in the native document.
using SheetType = uint8_t;
inline constexpr SheetType kRasterSheet = 1;
inline constexpr SheetType kPathSheet = 2;

// A stored pixel word: alpha << 24 | red << 16 | green << 8 | blue.
constexpr PixelColor unpackPixel(uint32_t word) {
  return PixelColor{word & 0xFFu, (word >> 8) & 0xFFu, (word >> 16) & 0xFFu, word >> 24};
}
// The components are not masked: callers pass values from 0 to 255.
constexpr uint32_t packPixel(const PixelColor& c) {
  return c.alpha << 24 | c.red << 16 | c.green << 8 | c.blue;
}
