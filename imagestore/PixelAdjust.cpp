/*
 * Changes the colour of one packed pixel word and returns a new word with the alpha byte carried
 * over. The HSV operations share one path: toHsv splits the word, one component is altered, and
 * fromHsv packs the result under the old alpha. The value runs from 0 to 255, so its whole part
 * can index a 256-entry table. An EqualizeMap is filled once from a histogram and can then be
 * applied to many pixels.
 */
#include "imagestore/PixelAdjust.h"

#include <cmath>

#include "imagestore/HistogramRatios.h"
#include "imagestore/Vore.h"

namespace pixeladjust {
namespace {
constexpr double kTwoPi = 2.0 * kPi;

struct Hsv {
  double h, s, v;
};

Hsv toHsv(uint32_t word) {
  Hsv c;
  rgbToHsv(static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word), c.h,
           c.s, c.v);
  return c;
}

uint32_t fromHsv(uint32_t word, const Hsv& c) {
  uint8_t red, green, blue;
  hsvToRgb(c.h, c.s, c.v, red, green, blue);
  return (word & 0xFF000000u) | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
}

double clampValue(double v) { return v > 255.0 ? 255.0 : (v < 0.0 ? 0.0 : v); }
}  // namespace

uint32_t lookup(uint32_t word, const uint8_t* table) {
  return (word & 0xFF000000u) | uint32_t(table[(word >> 16) & 0xFF]) << 16 |
         uint32_t(table[(word >> 8) & 0xFF]) << 8 | table[word & 0xFF];
}

uint32_t hue(uint32_t word, double angle) {
  Hsv c = toHsv(word);
  c.h += angle;
  if (c.h >= kTwoPi)
    c.h -= kTwoPi;
  else if (c.h < 0.0)
    c.h += kTwoPi;
  return fromHsv(word, c);
}

uint32_t contrast(uint32_t word, int32_t contrast) {
  Hsv c = toHsv(word);
  if (contrast == 100) {
    c.v = c.v > 127.5 ? 255.0 : 0.0;
  } else if (contrast == -100) {
    c.v = 127.5;
  } else if (contrast != 0) {
    // -100..100 spans 0 to 90 degrees; the two ends are handled above, where
    // the tangent is infinite or flattens everything to the middle.
    const double theta = ((contrast + 100) * 90 / 200.0) * kPi / 180.0;
    // Zero contrast would be 45 degrees, a slope of 1. At 50 the angle is 67.5 degrees and the
    // slope about 2.41, so a value of 150 moves to about 181.8.
    c.v = clampValue(127.5 + (c.v - 127.5) * (std::sin(theta) / std::cos(theta)));
  }
  return fromHsv(word, c);
}

uint32_t brightness(uint32_t word, int32_t percent) {
  Hsv c = toHsv(word);
  const double delta = (percent * 255) / 100.0;
  c.v = clampValue(c.v + delta);
  return fromHsv(word, c);
}

uint32_t saturation(uint32_t word, int32_t percent) {
  if (percent == 0) return word;
  Hsv c = toHsv(word);
  // Grey has no hue of its own, so raising its saturation would give it an arbitrary tint.
  if (c.s == 0.0) return word;
  const double k = percent / 100.0;
  // A saturation of 0.4 becomes 0.7 at 50 percent and 0.2 at -50.
  c.s = percent > 0 ? c.s + (1.0 - c.s) * k : c.s + c.s * k;
  return fromHsv(word, c);
}

uint32_t density(uint32_t word, const uint8_t* table, uint8_t channel) {
  switch (channel) {
    case 0: {
      Hsv c = toHsv(word);
      c.v = table[static_cast<uint32_t>(c.v)];
      return fromHsv(word, c);
    }
    case 1: return (word & 0xFF00FFFFu) | uint32_t(table[(word >> 16) & 0xFF]) << 16;
    case 2: return (word & 0xFFFF00FFu) | uint32_t(table[(word >> 8) & 0xFF]) << 8;
    case 3: return (word & 0xFFFFFF00u) | table[word & 0xFF];
    default: return word;
  }
}

EqualizeMap::EqualizeMap(const HistogramRatios& histogram) {
  const long double z = histogram.getZeroRatio();
  usable_ = histogram.getTotal() != 0 && z != 1.0L;
  if (!usable_) return;
  // With a zero ratio of 0.2, a cumulative ratio of 0.6 gives 0.4 x 255 / 0.8 = 127.5.
  for (uint32_t v = 0; v < 256; ++v)
    value_[v] = static_cast<double>((histogram.getCumulativeRatio(v) - z) * 255.0L / (1.0L - z));
}

// Call this only when usable() is true: otherwise the table still holds zeros and the pixel would
// turn black.
uint32_t EqualizeMap::apply(uint32_t word) const {
  Hsv c = toHsv(word);
  c.v = value_[static_cast<uint32_t>(c.v)];
  return fromHsv(word, c);
}

}  // namespace pixeladjust
