/*
 * Checks the 256-entry byte table: how setGamma fills it, including exponents outside the useful
 * range, and how apply maps grey bitmaps and single colours through it.
 */
#include "imagestore/LookupTable.h"

#include <limits>

#include <gtest/gtest.h>

#include "imagestore/GrayScaleBitmap.h"

TEST(LookupTable, Gamma) {
  LookupTable table;
  table.setGamma(2.0);
  EXPECT_EQ(table[0], 0);
  // 255 x (128 / 255)^2 is 64.25, and below 255 x sqrt(64 / 255) is 127.75: both are cut, not
  // rounded.
  EXPECT_EQ(table[128], 64);
  EXPECT_EQ(table[255], 255);
  table.setGamma(0.5);
  EXPECT_EQ(table[64], 127);
  for (double exponent : {0.01, 0.5, 1.0, 3.0, 100.0}) {
    table.setGamma(exponent);
    EXPECT_EQ(table[0], 0) << exponent;
    EXPECT_EQ(table[255], 255) << exponent;
  }
  table.setGamma(1.0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(table[i], i);
}

TEST(LookupTable, GammaAtZeroAndBelowIsHeldToTheByteRange) {
  LookupTable table;
  // pow(x, 0) is 1 everywhere and pow(x, e < 0) at least 1: every entry 255.
  for (double exponent : {0.0, -0.5, -2.0, -std::numeric_limits<double>::infinity()}) {
    table.setGamma(exponent);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], 255) << exponent << " entry " << i;
  }
  table.setGamma(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[200], 0);
}

TEST(LookupTable, Apply) {
  LookupTable invert;
  for (int i = 0; i < 256; ++i) invert[i] = static_cast<uint8_t>(255 - i);

  GrayScaleBitmap b(ISize(3, 2), 10);
  invert.apply(b);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(b.bits()[y * b.stride() + x], 245);
    // Column 3 lies past the 3 pixels of the row, and its old value shows that apply skips the row
    // padding.
    EXPECT_EQ(b.bits()[y * b.stride() + 3], 10) << "padding";
  }

  PixelColor colour{1, 2, 3, 4};
  invert.apply(colour);
  EXPECT_EQ(colour, (PixelColor{254, 253, 252, 4}));
  // Channels above 255 use entry 255: 256 gives 0, where its low byte alone would give 255.
  PixelColor wide{65535, 256, 0, 9};
  invert.apply(wide);
  EXPECT_EQ(wide, (PixelColor{0, 0, 255, 9}));
}
