/*
 * Checks the mask functions on small hand-made masks: the bounds of the covered pixels, the
 * outline of the fully covered ones, and the mixing of two values by coverage. The mask is handed
 * over as a callable, and traceOutline reports its pixels through a callback, so the tests gather
 * them in a set and compare it with one built by hand. The bounds are computed first, because
 * traceOutline takes them as an argument.
 */
#include "imagestore/SelectionMask.h"

#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {
struct Mask {
  int32_t width, height;
  std::vector<uint8_t> values;
  Mask(int32_t w, int32_t h) : width(w), height(h), values(std::size_t(w) * h, 0) {}
  // Rows lie one after another and coordinates are not checked: x equal to width would read the
  // first pixel of the next row.
  uint32_t operator()(int32_t x, int32_t y) const { return values[std::size_t(y) * width + x]; }
  void fill(const IRectangle& r, uint8_t v) {
    for (int32_t y = r.minY(); y < r.maxY(); ++y)
      for (int32_t x = r.minX(); x < r.maxX(); ++x) values[std::size_t(y) * width + x] = v;
  }
};
using Points = std::set<std::pair<int32_t, int32_t>>;

Points outlineOf(const Mask& mask) {
  Points marked;
  traceOutline(mask.width, mask.height, coveredBounds(mask.width, mask.height, mask), 255, mask,
               [&](int32_t x, int32_t y) { EXPECT_TRUE(marked.insert({x, y}).second) << x << "," << y; });
  return marked;
}

// Every pixel of the rectangle's border, maximum excluded.
Points border(const IRectangle& r) {
  Points p;
  // Opposite sides coincide in a rectangle one pixel wide or high, and corners are inserted twice;
  // the set keeps one of each.
  for (int32_t x = r.minX(); x < r.maxX(); ++x) p.insert({x, r.minY()}), p.insert({x, r.maxY() - 1});
  for (int32_t y = r.minY(); y < r.maxY(); ++y) p.insert({r.minX(), y}), p.insert({r.maxX() - 1, y});
  return p;
}
}  // namespace

TEST(SelectionMask, CoveredBounds) {
  Mask mask(20, 10);
  EXPECT_EQ(coveredBounds(mask.width, mask.height, mask), IRectangle());  // empty, not inverted
  // Coverage of 1 is enough to count. The fills add up from here on, so the bounds can only grow.
  mask.fill(IRectangle(3, 4, 4, 5), 1);
  EXPECT_EQ(coveredBounds(mask.width, mask.height, mask), IRectangle(3, 4, 4, 5));
  mask.fill(IRectangle(15, 0, 16, 1), 200);
  EXPECT_EQ(coveredBounds(mask.width, mask.height, mask), IRectangle(3, 0, 16, 5));
  // The very last pixel pushes the exclusive maxima to the mask's own width and height.
  mask.fill(IRectangle(19, 9, 20, 10), 255);
  EXPECT_EQ(coveredBounds(mask.width, mask.height, mask), IRectangle(3, 0, 20, 10));
}

TEST(SelectionMask, OutlineOfFullyCoveredRectangles) {
  struct Case { ISize sheet; IRectangle covered; };
  for (const Case& c : {Case{{30, 30}, {10, 10, 20, 20}},  // inside a larger sheet
                        Case{{8, 6}, {0, 0, 8, 6}},        // the whole sheet: its border
                        Case{{12, 9}, {0, 0, 5, 4}},       // in a corner
                        Case{{12, 9}, {4, 3, 12, 9}},      // against the right and top
                        Case{{12, 9}, {5, 2, 6, 3}}}) {    // a single pixel
    Mask mask(c.sheet.width(), c.sheet.height());
    mask.fill(c.covered, 255);
    EXPECT_EQ(outlineOf(mask), border(c.covered)) << c.covered.minX() << "," << c.covered.minY();
  }
}

TEST(SelectionMask, PartlyCoveredPixelsAreNeverOutline) {
  Mask mask(12, 12);
  mask.fill(IRectangle(2, 2, 9, 9), 255);
  mask.fill(IRectangle(5, 5, 6, 6), 128);  // a soft pixel in the middle
  mask.fill(IRectangle(9, 2, 10, 9), 40);  // a soft column beside the right edge
  Points expected = border(IRectangle(2, 2, 9, 9));
  // The soft pixel acts as a hole: its eight neighbours become outline, the diagonal ones
  // included.
  for (int32_t y = 4; y <= 6; ++y)
    for (int32_t x = 4; x <= 6; ++x)
      if (x != 5 || y != 5) expected.insert({x, y});
  EXPECT_EQ(outlineOf(mask), expected);
}

TEST(SelectionMask, EmptyMaskHasNoOutline) {
  Mask mask(10, 10);
  EXPECT_TRUE(outlineOf(mask).empty());
  // At 254 every pixel is covered, so the bounds are the whole mask, yet none reaches the full
  // value of 255.
  mask.fill(IRectangle(0, 0, 10, 10), 254);
  EXPECT_TRUE(outlineOf(mask).empty());
}

TEST(SelectionMask, MixByCoverage) {
  struct Case { uint32_t m, b, s, mixed; };
  // The weights are 255 - m and m, and the quotient is rounded down: (200 x 127 + 100 x 128) / 255
  // = 149.8 gives 149.
  for (const Case& c : {Case{128, 200, 100, 149}, Case{0, 200, 100, 200}, Case{255, 200, 100, 100},
                        Case{1, 255, 0, 254}})
    EXPECT_EQ(mixByCoverage(255, c.m, c.b, c.s), c.mixed) << c.m;
  EXPECT_EQ(mixAlphaByCoverage(255, 128, 255, 255, 256), 255u);
  // The last argument scales the mixed alpha in 256ths: 255 x 128 / 256 = 127.5 gives 127, while
  // 256 leaves it whole.
  EXPECT_EQ(mixAlphaByCoverage(255, 128, 255, 255, 128), 127u);
  EXPECT_EQ(mixAlphaByCoverage(255, 128, 0, 255, 256), 128u);
}
