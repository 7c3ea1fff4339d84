#pragma once
// Pools and an application model for the tests of sheets, groups and
// channels.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "imagestore/Channel.h"
#include "imagestore/Bitmap.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/Sheet.h"
#include "TiledFixture.h"

class SheetTest : public TiledTest {
protected:
  void SetUp() override {
    TiledTest::SetUp();
    Sheet::createPool();
    Channel::createPool();
  }
  void TearDown() override {
    Channel::destroyPool();
    Sheet::destroyPool();
    TiledTest::TearDown();
  }
};

// A little-endian 32-bit field of a hand-made record.
inline std::string le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// blue, green, red, alpha
inline PixelColor bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return PixelColor{b, g, r, a}; }

inline void PrintTo(const PixelColor& c, std::ostream* os) {
  *os << "(b " << c.blue << ", g " << c.green << ", r " << c.red << ", a " << c.alpha << ")";
}

// A pixel of a thumbnail; alpha 0.
inline PixelColor thumbnailPixel(const ColorBitmap& thumbnail, int32_t x, int32_t y) {
  PixelColor c;
  thumbnail.getPixelAt24(IPoint(x * 65536, y * 65536), c);
  return c;
}

inline PixelColor pixelOf(const Sheet& sheet, int32_t x, int32_t y) {
  PixelColor c;
  sheet.getPixel(IPoint(x, y), c, false);
  return c;
}

// blue = x, green = y, red 7, opaque: a ramp that a faithful resampling
// reproduces and whose pixels say where they came from.
inline std::unique_ptr<Sheet> rampSheet(int32_t w, int32_t h) {
  auto sheet = std::make_unique<Sheet>(ISize(w, h), kColorMode8);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) sheet->setPixel(IPoint(x, y), bgra(uint32_t(x), uint32_t(y), 7, 255));
  return sheet;
}
