#pragma once
// What the floating selection derives from its coverage mask: the box of
// the covered pixels, the outline that the image windows draw, and the mix
// of a partly covered pixel with the pixel beneath it. The mask is read
// through `value(x, y)`, so these work on any plane of the sheet's size.
//
// Threads: plain functions; the caller owns the mask.
#include <algorithm>
#include <cstdint>

#include "platform/base/IRectangle.h"

// The box of the pixels with a value above 0, right and top one past the
// last; the empty rectangle (0, 0, 0, 0) when no pixel is covered, so that
// an empty selection never reports a size.
template <class Value>
IRectangle coveredBounds(int32_t width, int32_t height, Value&& value) {
  int32_t loX = width, loY = height, hiX = -1, hiY = -1;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (value(x, y) > 0) {
        loX = std::min(loX, x);
        hiX = std::max(hiX, x);
        loY = std::min(loY, y);
        hiY = std::max(hiY, y);
      }
  if (hiX < 0) return IRectangle();
  return IRectangle(loX, loY, hiX + 1, hiY + 1);
}

// Calls `mark(x, y)` for every outline pixel of a width x height mask with
// the given bounds: a fully covered pixel (value `full`) that touches a less
// than fully covered one or the sheet's border. Only the bounds' rows are
// visited; partly covered pixels are never outline pixels. Along the
// bottom and top rows of the sheet, and in the last column of each row's
// run, every fully covered pixel is outline.
template <class Value, class Mark>
void traceOutline(int32_t width, int32_t height, const IRectangle& bounds, uint32_t full, Value&& value,
                  Mark&& mark) {
  if (width <= 0 || height <= 0) return;
  auto wholeRow = [&](int32_t y) {
    for (int32_t x = 0; x < width; ++x)
      if (value(x, y) == full) mark(x, y);
  };
  if (bounds.minY() == 0) wholeRow(0);

  const int32_t xs = std::max(bounds.minX(), 0);
  const int32_t xe = std::min(bounds.maxX(), width);
  const int32_t xl = std::max(xe - 1, xs);
  const int32_t lastRow = std::min(bounds.maxY(), height - 1);
  if (xs < width) {
    for (int32_t y = std::max(bounds.minY(), 1); y < lastRow; ++y) {
      // The 3 x 3 block as a ring of three columns: each step reads only the
      // new right-hand column. Columns left of 0 count as uncovered.
      uint32_t column[3][3];
      auto load = [&](uint32_t* c, int32_t x) {
        for (int k = 0; k < 3; ++k) c[k] = x < 0 ? 0 : value(x, y - 1 + k);
      };
      int left = 0, centre = 1, right = 2;
      load(column[left], xs - 1);
      load(column[centre], xs);
      for (int32_t x = xs; x < xl; ++x) {
        load(column[right], x + 1);
        if (column[centre][1] == full) {
          bool touches = false;
          for (int c : {left, centre, right})
            for (int k = 0; k < 3; ++k) touches = touches || column[c][k] < full;
          if (touches) mark(x, y);
        }
        int oldLeft = left;
        left = centre;
        centre = right;
        right = oldLeft;
      }
      if (value(xl, y) == full) mark(xl, y);
    }
  }
  if (bounds.maxY() == height) wholeRow(height - 1);
}

// A component of a partly covered pixel: the selection's own value s over
// the value b beneath, mixed by coverage m of `full`.
inline uint32_t mixByCoverage(uint32_t full, uint32_t m, uint32_t b, uint32_t s) {
  return uint32_t((uint64_t(full - m) * b + uint64_t(m) * s) / full);
}
// The alpha of such a pixel, which always carries the selection's opacity
// (full + 1 is opaque).
inline uint32_t mixAlphaByCoverage(uint32_t full, uint32_t m, uint32_t b, uint32_t s, uint32_t opacity) {
  return uint32_t((((uint64_t(full - m) * b + uint64_t(m) * s) * opacity) >> 8) / full);
}
