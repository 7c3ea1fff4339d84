#pragma once
// The colour operations of a sheet, one pixel word at a time. Each keeps
// the pixel's alpha. The HSV ones convert with rgbToHsv and hsvToRgb; the
// sheet hands them only pixels of alpha above 0.
#include <cstdint>

class HistogramRatios;

namespace pixeladjust {

// Each of red, green and blue becomes 255 minus itself.
constexpr uint32_t invert(uint32_t word) { return word ^ 0x00FFFFFFu; }

// Red, green and blue through a 256-entry table.
uint32_t lookup(uint32_t word, const uint8_t* table);

// Hue turned by `angle` radians, brought back into 0 to 2 pi once.
uint32_t hue(uint32_t word, double angle);
// Contrast -100 to 100 on the value about 127.5.
uint32_t contrast(uint32_t word, int32_t contrast);
// The value moved by `percent` of 255.
uint32_t brightness(uint32_t word, int32_t percent);
// Saturation moved towards 1 (percent above 0) or 0 (below); grey stays.
uint32_t saturation(uint32_t word, int32_t percent);
// Channel 0 the value, 1 red, 2 green, 3 blue through the table; any other
// channel leaves the pixel as it is.
uint32_t density(uint32_t word, const uint8_t* table, uint8_t channel);

// The new value of each value 0 to 255 under histogram equalisation.
class EqualizeMap {
public:
  explicit EqualizeMap(const HistogramRatios& histogram);
  // False when the histogram is empty or counted only zeros: the mapping
  // would divide by zero, and the pixels are left as they are.
  bool usable() const { return usable_; }
  uint32_t apply(uint32_t word) const;

private:
  double value_[256] = {};
  bool usable_ = false;
};

}  // namespace pixeladjust
