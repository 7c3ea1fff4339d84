#pragma once
// A 256-entry byte table through which 8-bit values are mapped: gamma
// correction, tone curves, equalisation. A new table's entries are
// undefined until it is filled.
#include <cstddef>
#include <cstdint>

#include "imagestore/PixelColor.h"

class GrayScaleBitmap;

class LookupTable {
public:
  LookupTable() = default;
  virtual ~LookupTable() = default;

  uint8_t& operator[](std::size_t index) { return table_[index]; }
  uint8_t operator[](std::size_t index) const { return table_[index]; }
  // The 256 entries, for the per-pixel maps.
  const uint8_t* entries() const { return table_; }

  // Entry i = trunc(pow(i / 255, exponent) * 255), every value held to
  // 0 .. 255 (an exponent of 0 or below gives values above 255).
  void setGamma(double exponent);
  // Every pixel byte of the bitmap through the table; row padding untouched.
  void apply(GrayScaleBitmap& bitmap) const;
  // Red, green and blue through the table, alpha untouched; a value above
  // 255 is taken as 255.
  void apply(PixelColor& colour) const;

private:
  uint8_t table_[256];
};
