#pragma once
// The one-thread references of the benchmarks of per-pixel operations.
#include <cstdint>

#include "imagestore/Sheet.h"

// Every pixel of alpha above 0 (all with transparentToo) through `pixel`,
// row by row on the calling thread.
template <class Pixel>
void onePass(Sheet& sheet, bool transparentToo, Pixel pixel) {
  for (int32_t y = 0; y < int32_t(sheet.height()); ++y)
    for (int32_t x = 0; x < int32_t(sheet.width()); ++x) {
      const IPoint p(x, y);
      const uint32_t w = sheet.getPixelValue(p);
      if (transparentToo || (w >> 24)) sheet.setPixelValue(p, pixel(w));
    }
}
