// The colour operations of a path: the sheet's per-pixel adjustments
// applied to the colours the path is drawn with.
#include <algorithm>

#include "imagestore/LookupTable.h"
#include "imagestore/Path.h"
#include "imagestore/PixelAdjust.h"

namespace {
// The low 8 bits of red, green and blue as a pixel word, alpha left out.
uint32_t colorWord(const PixelColor& c) { return (c.red & 0xFF) << 16 | (c.green & 0xFF) << 8 | (c.blue & 0xFF); }

void takeWord(PixelColor& c, uint32_t word) {
  c.red = (word >> 16) & 0xFF;
  c.green = (word >> 8) & 0xFF;
  c.blue = word & 0xFF;
}
}  // namespace

template <class Change>
void Path::changeColors(Change change) {
  if (visible == 0) return;
  auto apply = [&](PixelColor& c) { takeWord(c, change(colorWord(c))); };
  if (strokeOn != 0) apply(strokeColor);
  if (fillOn != 0) apply(fillColor);
  if (fillKind != 0 && twoColor != 0) apply(gradientColor);
  // Records beyond the anchor count keep their colours in step too.
  for (AnchorRecord& r : records_) {
    if (r.ownColor == 0) continue;
    apply(r.color);
    r.ownColor = 1;
  }
}

void Path::equalize(const HistogramRatios& histogram) {
  const pixeladjust::EqualizeMap map(histogram);
  // A histogram of nothing but zeros gives no mapping: colours stay.
  if (!map.usable()) return;
  changeColors([&](uint32_t word) { return map.apply(word); });
}

void Path::changeDensity(const LookupTable& table, uint8_t channel) {
  changeColors([&](uint32_t word) { return pixeladjust::density(word, table.entries(), channel); });
}

void Path::changeSaturation(int32_t percent) {
  // The new saturation is linear in the percent and reaches 1 at 100 and 0
  // at -100: holding the percent there holds the saturation in 0 to 1.
  const int32_t held = std::clamp(percent, -100, 100);
  changeColors([&](uint32_t word) { return pixeladjust::saturation(word, held); });
}

void Path::changeBrightness(int32_t percent) {
  changeColors([&](uint32_t word) { return pixeladjust::brightness(word, percent); });
}

void Path::changeContrast(int32_t contrast) {
  changeColors([&](uint32_t word) { return pixeladjust::contrast(word, contrast); });
}

void Path::changeHue(double radians) {
  changeColors([&](uint32_t word) { return pixeladjust::hue(word, radians); });
}

void Path::invert() {
  changeColors([](uint32_t word) { return pixeladjust::invert(word) & 0x00FFFFFFu; });
}

void Path::applyLookupTable(const LookupTable& table) {
  changeColors([&](uint32_t word) { return pixeladjust::lookup(word, table.entries()); });
}
