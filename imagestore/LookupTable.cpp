/*
 * Fills a 256-entry byte table from a power curve and maps grey bitmaps, in place, or single
 * colours through it; the entries must be set before either apply reads them.
 */
#include "imagestore/LookupTable.h"

#include <algorithm>
#include <cmath>

#include "imagestore/GrayScaleBitmap.h"

void LookupTable::setGamma(double exponent) {
  for (int i = 0; i < 256; ++i) {
    // With exponent 0.5, entry 64 is sqrt(64 / 255) * 255 = 127.75, stored as 127.
    const double value = std::pow(i / 255.0, exponent) * 255.0;
    // pow(0, exponent) is 1 for 0 and infinite below it; NaN takes 0.
    table_[i] = !(value > 0.0) ? 0 : (value >= 255.0 ? 255 : static_cast<uint8_t>(value));
  }
}

void LookupTable::apply(GrayScaleBitmap& bitmap) const {
  for (int32_t row = 0; row < bitmap.height(); ++row) {
    unsigned char* pixel = bitmap.bits() + static_cast<std::size_t>(row) * bitmap.stride();
    for (int32_t x = 0; x < bitmap.width(); ++x) pixel[x] = table_[pixel[x]];
  }
}

void LookupTable::apply(PixelColor& colour) const {
  colour.red = table_[std::min<uint32_t>(colour.red, 255)];
  colour.green = table_[std::min<uint32_t>(colour.green, 255)];
  colour.blue = table_[std::min<uint32_t>(colour.blue, 255)];
}
