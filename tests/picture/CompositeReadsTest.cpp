#include "picture/CompositeReads.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

struct Color {
  uint32_t blue = 0, green = 0, red = 0, alpha = 0;
  bool operator==(const Color&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Color& c) {
  return out << "{b " << c.blue << " g " << c.green << " r " << c.red << " a " << c.alpha << "}";
}

// A stack of single pixels, index 0 at the bottom; `inSet` false skips.
struct Layer {
  Color color;
  bool inSet = true;
};

auto reader(const std::vector<Layer>& stack) {
  return [&stack](int32_t i, Color& c) {
    c = stack[i].color;
    return stack[i].inSet;
  };
}
int32_t top(const std::vector<Layer>& stack) { return int32_t(stack.size()) - 1; }

const Color red128{0, 0, 255, 128};
const Color blueOpaque{255, 0, 0, 255};

}  // namespace

TEST(CompositeReads, OneTranslucentRedSheetOverWhite) {
  const std::vector<Layer> stack{{red128}};
  Color exact{1, 1, 1, 99};
  EXPECT_EQ(mixOverWhite(255, 0, top(stack), reader(stack), exact, false), 128u);
  EXPECT_EQ(exact, (Color{127, 127, 255, 99}));  // red M, green and blue M - a; alpha untouched
  Color covered;
  mixOverWhite(255, 0, top(stack), reader(stack), covered, true);
  EXPECT_EQ(covered.alpha, 128u);
  Color fast{1, 1, 1, 99};
  mixVisibleFast(255, 0, top(stack), reader(stack), fast);
  // The shift by 16 divides by 65536 instead of 255 x 255: a little less.
  EXPECT_EQ(fast, (Color{127, 127, 254, 0}));
}

TEST(CompositeReads, VisibleStopsAtFullCoverageAndSkipsOthers) {
  std::vector<Layer> stack{{red128}, {blueOpaque}, {Color{0, 255, 0, 255}, false}};
  Color out;
  mixVisibleFast(255, 0, top(stack), reader(stack), out);
  EXPECT_EQ(out, (Color{254, 0, 0, 0}));
  mixOverWhite(255, 0, top(stack), reader(stack), out, true);
  EXPECT_EQ(out, (Color{255, 0, 0, 255}));
  // Nothing covers: white.
  stack = {{Color{9, 9, 9, 0}}};
  mixVisibleFast(255, 0, top(stack), reader(stack), out);
  EXPECT_EQ(out, (Color{255, 255, 255, 0}));
}

TEST(CompositeReads, MaskTintTakesAQuarterInRed) {
  const std::vector<Layer> empty{{Color{}}};
  Color fast, exact;
  mixVisibleFast(255, 255, top(empty), reader(empty), fast);
  mixOverWhite(255, 255, top(empty), reader(empty), exact, false);
  EXPECT_EQ(fast, (Color{192, 192, 255, 0}));
  EXPECT_EQ(exact, (Color{192, 192, 255, 0}));
}

TEST(CompositeReads, LinkedNormalisesByCoverage) {
  // A single sheet of any alpha yields its own colour.
  std::vector<Layer> stack{{red128}};
  Color out;
  mixLinked(255, top(stack), reader(stack), out);
  EXPECT_EQ(out, red128);
  // No coverage: transparent black.
  stack = {{Color{50, 50, 50, 0}}, {blueOpaque, false}};
  mixLinked(255, top(stack), reader(stack), out);
  EXPECT_EQ(out, Color{});
  // Two half-covering sheets: coverage 128 + 127 x 128 / 255 = 191, the
  // top one weighted by 128 / 191, the lower one by the rest.
  stack = {{Color{0, 0, 255, 128}}, {Color{255, 0, 0, 128}}};
  mixLinked(255, top(stack), reader(stack), out);
  EXPECT_EQ(out.alpha, 191u);
  EXPECT_EQ(out.blue, 128u * 191 * 255 / (191 * 191));
  EXPECT_EQ(out.red, 63u * 128 * 255 / (191 * 191));
}

TEST(CompositeReads, SixteenBitPicturesDoNotOverflow) {
  const std::vector<Layer> stack{{Color{0, 0, 65535, 32768}}};
  Color out;
  mixVisibleFast(65535, 0, top(stack), reader(stack), out);
  EXPECT_EQ(out, (Color{32767, 32767, 65535, 0}));
  mixLinked(65535, top(stack), reader(stack), out);
  EXPECT_EQ(out, (Color{0, 0, 65535, 32768}));
}
