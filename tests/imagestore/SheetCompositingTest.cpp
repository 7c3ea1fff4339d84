/*
 * Checks the per-pixel arithmetic of merging and blending on hand-computed colours, without
 * building a sheet. Tables of function pointers run formulas of one signature over their cases,
 * and direct calls with 64-bit products cover the 16-bit range. Expected values are cut to whole
 * numbers, so moving a division inside a formula can shift a result by one.
 */
#include "imagestore/SheetCompositing.h"
#include "imagestore/Vore.h"

#include <gtest/gtest.h>

namespace {
// blue, green, red, alpha
PixelColor bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return PixelColor{b, g, r, a}; }
}  // namespace

// GoogleTest finds this by argument-dependent lookup, so it stands in the global namespace beside
// PixelColor; inside the unnamed namespace it would not be found.
void PrintTo(const PixelColor& c, std::ostream* os) {
  *os << "(b " << c.blue << ", g " << c.green << ", r " << c.red << ", a " << c.alpha << ")";
}

TEST(SheetCompositing, MergeFormulas) {
  using namespace compositing;
  struct Case {
    const char* name;
    PixelColor (*merge)(const PixelColor&, const PixelColor&, uint32_t);
    PixelColor thisPixel, other, expected;
  };
  // Grey multiply: 200 * 128 / 255 is cut to 100, then (100 * 128 + 200 * 127) / 255 gives 149;
  // cutting only at the end would give 150. Add weighs the other colour by its alpha: 100 * 200 /
  // 255 = 78, hence 178.
  const Case cases[] = {
      {"over: red half over opaque blue", mergeOver<uint32_t>, bgra(255, 0, 0, 255), bgra(0, 0, 255, 128),
       bgra(127, 0, 128, 255)},
      {"over: transparent other keeps this", mergeOver<uint32_t>, bgra(1, 2, 3, 100), bgra(9, 9, 9, 0),
       bgra(1, 2, 3, 100)},
      {"over: opaque other replaces", mergeOver<uint32_t>, bgra(1, 2, 3, 100), bgra(9, 8, 7, 255),
       bgra(9, 8, 7, 255)},
      {"over: both half", mergeOver<uint32_t>, bgra(200, 0, 0, 128), bgra(0, 0, 200, 128), bgra(66, 0, 133, 191)},
      {"multiply: white other keeps the colour", multiply<uint32_t>, bgra(10, 20, 30, 40),
       bgra(255, 255, 255, 255), bgra(10, 20, 30, 40)},
      {"multiply: grey other at half alpha", multiply<uint32_t>, bgra(200, 100, 0, 255),
       bgra(128, 128, 128, 128), bgra(149, 74, 0, 255)},
      {"add: alphas saturate", add<uint32_t>, bgra(100, 250, 0, 200), bgra(100, 100, 0, 200),
       bgra(178, 255, 0, 255)},
      {"subtract: floors at zero, alpha stays", subtract<uint32_t>, bgra(100, 10, 0, 77), bgra(51, 255, 9, 255),
       bgra(49, 0, 0, 77)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.merge(c.thisPixel, c.other, 255), c.expected) << c.name;
}

TEST(SheetCompositing, SixteenBitProductsDoNotOverflow) {
  using namespace compositing;
  const uint32_t m = 65535;
  // M Pa Pc is about 2.8e14 here; 32-bit arithmetic would wrap.
  PixelColor half = normal<uint64_t>(bgra(0, 0, m, 32768), bgra(m, 0, 0, m), m);
  EXPECT_EQ(half, bgra(32767, 0, 32768, m));
  EXPECT_EQ(raise<uint64_t>(m, m, m, 100), m);
  EXPECT_EQ(erasedAlpha<uint64_t>(m, 32768, m), 32767u);
  // The same mix as the first check with the arguments swapped: normal takes the paint first,
  // mergeOver the pixel that lies below.
  EXPECT_EQ(mergeOver<uint64_t>(bgra(m, 0, 0, m), bgra(0, 0, m, 32768), m), bgra(32767, 0, 32768, m));
}

TEST(SheetCompositing, HsvBlendsTakeEachComponentFromTheirSource) {
  struct Case {
    const char* name;
    void (*blend)(const PixelColor&, const PixelColor&, PixelColor&);
    PixelColor paint, base, expected;
  };
  const PixelColor red = bgra(0, 0, 255, 77), grey = bgra(90, 90, 90, 255), darkGreen = bgra(0, 100, 0, 255);
  const Case cases[] = {
      {"hue over grey stays grey", blendHue, red, grey, bgra(90, 90, 90, 77)},
      {"hue of red over dark green", blendHue, red, darkGreen, bgra(0, 0, 100, 77)},
      {"saturation of grey over dark green", blendHsv5, grey, darkGreen, bgra(100, 100, 100, 255)},
      {"colour over black is black", blendHsv7, red, bgra(0, 0, 0, 255), bgra(0, 0, 0, 77)},
      {"colour of red over grey", blendHsv7, red, grey, bgra(0, 0, 90, 77)},
  };
  for (const Case& c : cases) {
    PixelColor out = c.paint;  // out may be the paint itself
    // Paint and out are one object here, so a blend has to read what it needs from the paint
    // before it writes out. The alpha expected is the paint's.
    c.blend(out, c.base, out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}
