/*
 * Checks the arithmetic of FilterMatrix::apply on small windows whose results can be worked out by
 * hand. The weighted sum is divided by the sum of the weights, or left undivided when that sum is
 * 0; then the offset is added and the result is clamped between 0 and the maximum. Alpha skips all
 * this and comes from the centre cell. A second test makes sure that a copied matrix does not
 * share its pixel window.
 */
#include "picture/FilterMatrix.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

PixelColor grey(uint32_t v, uint32_t alpha = 255) { return PixelColor{v, v, v, alpha}; }

// A 7 x 7 matrix of `weights` (row after row; missing cells 0) over a
// window of `around` with `centre` in the middle.
PixelColor filtered(const std::vector<int32_t>& weights, const PixelColor& around, const PixelColor& centre,
                    int32_t offset, uint32_t maxValue = 255) {
  FilterMatrix m(ISize(7, 7));
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 7; ++x) {
      const std::size_t i = std::size_t(y * 7 + x);
      m.setWeight(IPoint(x, y), i < weights.size() ? weights[i] : 0);
      m.setPixel(IPoint(x, y), x == 3 && y == 3 ? centre : around);
    }
  PixelColor out;
  m.apply(out, offset, maxValue);
  return out;
}

std::vector<int32_t> centreOnly(int32_t w) {
  // Cell 24 is 3 * 7 + 3, the middle of the 7 x 7 matrix.
  std::vector<int32_t> k(49, 0);
  k[24] = w;
  return k;
}

}  // namespace

TEST(FilterMatrixTest, WeightedMeanOffsetAndClamping) {
  const std::vector<int32_t> ones(49, 1);
  std::vector<int32_t> edge(49, 0);  // sums to 0: the plain weighted sum
  edge[24] = 8;
  // These are the eight neighbours of cell 24. For centre 12 among tens the sum is 8 * 12 - 8 * 10
  // = 16, and offset 128 makes 144.
  for (int i : {16, 17, 18, 23, 25, 30, 31, 32}) edge[std::size_t(i)] = -1;
  std::vector<int32_t> truncating = centreOnly(3);
  truncating[0] = -1;
  struct Case {
    const char* name;
    std::vector<int32_t> weights;
    PixelColor around, centre;
    int32_t offset;
    uint32_t maxValue;
    PixelColor expected;
  };
  // The box of ones gives 255 / 49 = 5. In the large case 2000000000 * 255 exceeds 32 bits, so the
  // sum has to be kept wider before the division brings it back to 255.
  const Case cases[] = {
      {"identity", centreOnly(1), grey(9), PixelColor{10, 20, 30, 77}, 0, 255, PixelColor{10, 20, 30, 77}},
      {"box of ones", ones, grey(0), grey(255), 0, 255, grey(5)},
      {"zero sum plus offset", edge, grey(10), grey(12), 128, 255, grey(144)},
      {"negative clamps to 0", edge, grey(40), grey(0), 0, 255, grey(0)},
      {"above the maximum clamps", centreOnly(1), grey(0), grey(200), 100, 255, grey(255)},
      {"truncated toward zero", truncating, grey(5), grey(0), 10, 255, grey(8)},  // -5 / 2 is -2
      {"alpha is the centre's", ones, grey(100, 0), grey(100, 200), 0, 255, grey(100, 200)},
      {"16-bit pictures clamp at their maximum", centreOnly(1), grey(0), grey(200), 100, 65535, grey(300)},
      {"large weights do not overflow", centreOnly(2000000000), grey(0), grey(255), 0, 255, grey(255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(filtered(c.weights, c.around, c.centre, c.offset, c.maxValue), c.expected);
  }
}

TEST(FilterMatrixTest, CopyKeepsTheWeightsWithAWindowOfItsOwn) {
  FilterMatrix m(ISize(3, 1));
  m.setWeight(IPoint(0, 0), 1);
  m.setWeight(IPoint(1, 0), 0);
  m.setWeight(IPoint(2, 0), 0);
  FilterMatrix copy(m);
  // Both windows are filled in turn. If they were shared, the later writes to the copy would show
  // up in m as 50 instead of 1.
  for (int32_t x = 0; x < 3; ++x) {
    m.setPixel(IPoint(x, 0), grey(1));
    copy.setPixel(IPoint(x, 0), grey(uint32_t(50 + x)));
  }
  PixelColor out;
  copy.apply(out, 0);
  EXPECT_EQ(out, grey(50));  // the left cell's value, the centre's alpha
  m.apply(out, 0);
  EXPECT_EQ(out, grey(1));
}
