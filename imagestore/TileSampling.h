#pragma once
// The sub-pixel reads that both tiled bitmaps share, on words of 8-bit
// channels: the plane has one channel, the colour bitmap four. `read(x, y)`
// returns the word at a pixel inside the bitmap.
#include <cstdint>

#include "platform/base/IPoint.h"

// True when a 16.16 position lies outside the pixels of a width x height
// bitmap; the last column and row are inside.
inline bool isOutside(const IPoint& p, uint32_t width, uint32_t height) {
  const int64_t x = p.x(), y = p.y();
  return x < 0 || x > (int64_t{width} - 1) * 65536 || y < 0 || y > (int64_t{height} - 1) * 65536;
}

// The pixel nearest to a position inside the bitmap; half-way rounds up.
template <class Read>
uint32_t sampleNearest(const IPoint& p, Read read) {
  return read(static_cast<int32_t>((int64_t{p.x()} + 32768) >> 16), static_cast<int32_t>((int64_t{p.y()} + 32768) >> 16));
}

// Bilinear read inside the bitmap. The integer parts are 16-bit values;
// the first and the last column and row are not interpolated across, and
// the interior uses 8-bit fractions, the fraction of every result dropped.
template <class Read>
uint32_t sampleBilinear(const IPoint& p, uint32_t width, uint32_t height, uint32_t channels, Read read) {
  const int32_t xi = static_cast<int16_t>(p.x() >> 16);
  const int32_t yi = static_cast<int16_t>(p.y() >> 16);
  const uint32_t fx = static_cast<uint32_t>(p.x()) & 65535;
  const uint32_t fy = static_cast<uint32_t>(p.y()) & 65535;
  const bool columnEdge = xi == 0 || xi == int32_t(width) - 1;
  const bool rowEdge = yi == 0 || yi == int32_t(height) - 1;
  if (columnEdge && rowEdge) return read(xi, yi);
  auto channel = [](uint32_t word, uint32_t shift) { return (word >> shift) & 255; };
  uint32_t result = 0;
  if (columnEdge || rowEdge) {
    const uint32_t p0 = read(xi, yi);
    const uint32_t p1 = columnEdge ? read(xi, yi + 1) : read(xi + 1, yi);
    const uint32_t f = columnEdge ? fy : fx;
    for (uint32_t shift = 0; shift < 8 * channels; shift += 8)
      result |= ((channel(p0, shift) * (65536 - f) + channel(p1, shift) * f) >> 16) << shift;
    return result;
  }
  const uint32_t a = fx >> 8;
  const uint32_t b = fy >> 8;
  const uint32_t p00 = read(xi, yi), p10 = read(xi + 1, yi);
  const uint32_t p01 = read(xi, yi + 1), p11 = read(xi + 1, yi + 1);
  for (uint32_t shift = 0; shift < 8 * channels; shift += 8) {
    const uint32_t bottom = channel(p00, shift) * (256 - a) + channel(p10, shift) * a;
    const uint32_t top = channel(p01, shift) * (256 - a) + channel(p11, shift) * a;
    result |= ((bottom * (256 - b) + top * b) >> 16) << shift;
  }
  return result;
}

// A bicubic tap index clamped to 0 .. last.
inline int32_t clampTap(int64_t index, int32_t last) {
  return static_cast<int32_t>(index < 0 ? 0 : (index > last ? last : index));
}
