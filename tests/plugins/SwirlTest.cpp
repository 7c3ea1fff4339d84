// The swirl filter through the relay, against the same double expression.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FilterDialogTest.h"
#include "platform/ui/INumericSpinButton.h"
#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

// Sets the swirl dialog's controls, presses OK and compares the sheet the filter leaves behind
// with a picture computed here by swirled. The constants are the ids of those controls, and a Turn
// carries the same settings to the dialog and to the calculation. Each test fills host before it
// opens the dialog, and the comparisons start from a copy of the pixels taken before the filter
// changes them.
constexpr uint32_t kCentreX = 115, kCentreY = 117, kRadius = 119, kStrength = 121, kLeft = 123;

struct Turn {
  int32_t strength, centreX, centreY, radius;
  bool right;
};

// The swirled picture as the filter's rule computes it, in double precision.
Rgba swirled(const Rgba& pixels, int32_t width, int32_t height, const Turn& t) {
  Rgba out = pixels;
  const double s = t.strength / 100.0;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const int32_t dx = x - t.centreX, dy = y - t.centreY;
      const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
      // Pixels at or beyond the radius keep the copied colour. As d is never negative, a radius
      // that passes is above 0, so the division below is sound.
      if (!(t.radius > d)) continue;
      // The turn is strongest at the centre and falls to nothing at the radius. With strength 100,
      // radius 2 and d = 1 it is 1 * 360 / 2 = 180 degrees, or 3.1415926.
      double theta = ((t.radius - d) * 360 / t.radius) * s / 180 * 3.1415926;
      if (!t.right) theta = -theta;
      const double sx = t.centreX + dx * std::cos(theta) - dy * std::sin(theta);
      const double sy = t.centreY + dx * std::sin(theta) + dy * std::cos(theta);
      // Floor, not a plain cast: sx = -0.25 must give column -1 and a fraction of 0.75, where a
      // cast would give 0 and a negative fraction.
      const int32_t ix = int32_t(std::floor(sx)), iy = int32_t(std::floor(sy));
      const double fx = sx - ix, fy = sy - iy;
      auto at = [&](int32_t column, int32_t row, int c) {
        return pixels[std::size_t((std::clamp(row, 0, height - 1) * width + std::clamp(column, 0, width - 1)) * 4 + c)];
      };
      // The conversion to an integer drops the fraction, so a blend of 199.999995 is stored as
      // 199, the value the first test expects.
      for (int c = 0; c < 4; ++c)
        out[std::size_t((y * width + x) * 4 + c)] =
            uint8_t(int32_t((1 - fy) * ((1 - fx) * at(ix, iy, c) + fx * at(ix + 1, iy, c)) +
                            fy * ((1 - fx) * at(ix, iy + 1, c) + fx * at(ix + 1, iy + 1, c))));
    }
  return out;
}

class SwirlTest : public FilterDialogTest {
public:
  void SetUp() override {
    FilterDialogTest::SetUp();
    loadFilter("SWIRL.so");
  }
  void swirl(const Turn& t) {
    open();
    spin(kStrength)->spinTo(t.strength);
    spin(kCentreX)->spinTo(t.centreX);
    spin(kCentreY)->spinTo(t.centreY);
    spin(kRadius)->spinTo(t.radius);
    // The dialog opens set to a right turn, so just the left one needs a click.
    if (!t.right) toggle(kLeft);
    press(PP_ID_OK);
    finish();
  }
};

}  // namespace

TEST_F(SwirlTest, TurnsInsideTheRadiusAndSamplesBilinearlyWithClampedEdges) {
  // 5 x 5 of 100 with one pixel of 200: at half the radius and full
  // strength the pixel right of the centre turns by 180 degrees, as far as
  // pi = 3.1415926 reaches, onto that pixel and a sliver of the row above.
  const auto example = [](int32_t, int32_t x, int32_t y) {
    const int32_t v = x == 1 && y == 2 ? 200 : 100;
    return pixelOf(v, v, v, 255);
  };
  host.reset(5, 5, 1, example);
  const Rgba before = sheetPixels(0);
  swirl({100, 2, 2, 2, true});
  EXPECT_EQ(host.at(0, 3, 2).red, 199);
  EXPECT_EQ(host.at(0, 2, 2).red, 100) << "the centre samples itself";
  EXPECT_TRUE(sheetPixels(0) == swirled(before, 5, 5, {100, 2, 2, 2, true}));

  struct Case {
    const char* name;
    int32_t width, height;
    Turn turn;
  } const cases[] = {
      {"a small radius", 9, 7, {30, 4, 3, 3, true}},
      {"a turn to the left", 9, 7, {30, 4, 3, 3, false}},
      {"the whole picture, beyond its edges", 16, 5, {100, 5, 2, 8, true}},
      {"an off-centre turn clamped at row 0", 12, 9, {70, 2, 1, 6, false}},
      {"radius 1 turns nothing", 6, 6, {100, 3, 3, 1, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The seed depends on width and radius, so the first two cases, both 9 * 31 + 4 = 283, share
    // one picture and differ in direction alone.
    const Rgba pixels = randomPicture(c.width, c.height, false, uint32_t(c.width * 31 + c.turn.radius));
    host.reset(c.width, c.height, 1, fillFrom(pixels, c.width));
    swirl(c.turn);
    const Rgba expected = swirled(pixels, c.width, c.height, c.turn);
    EXPECT_TRUE(sheetPixels(0) == expected);
    if (c.turn.radius == 1) {
      // Within radius 1 lies the centre alone, and its offset of zero stays zero at any angle.
      EXPECT_TRUE(expected == pixels);
    }
    // Every pixel at least the radius away keeps its colour.
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) {
        const int32_t dx = x - c.turn.centreX, dy = y - c.turn.centreY;
        // Squares keep the test in whole numbers: dx = 3, dy = 4 and radius 5 compare 25 with 25,
        // so a pixel exactly on the circle must be unchanged.
        if (dx * dx + dy * dy < c.turn.radius * c.turn.radius) continue;
        const std::size_t at = std::size_t((y * c.width + x) * 4);
        EXPECT_TRUE(std::equal(&expected[at], &expected[at + 4], &pixels[at])) << x << ", " << y;
      }
  }
  EXPECT_TRUE(host.progress.empty()) << "no progress after the reset";
  // One reset after several cases: host.reset clears the counts, so this tells of the last case.
  EXPECT_EQ(host.resets, 1);
}

TEST_F(SwirlTest, LeftMirrorsRight) {
  // A picture symmetric about the centre row: the left turn is the right
  // one upside down, up to the rounding of the samples.
  Rgba pixels = randomPicture(11, 9, false, 3);
  // Row 4 is the centre; row 5 takes row 3, and so on until row 8 takes row 0.
  for (int32_t y = 5; y < 9; ++y)
    std::copy_n(&pixels[std::size_t((8 - y) * 11 * 4)], 11 * 4, &pixels[std::size_t(y * 11 * 4)]);
  host.reset(11, 9, 1, fillFrom(pixels, 11));
  swirl({60, 5, 4, 4, true});
  const Rgba right = sheetPixels(0);
  host.reset(11, 9, 1, fillFrom(pixels, 11));
  swirl({60, 5, 4, 4, false});
  const Rgba left = sheetPixels(0);
  // Without this, a direction button that did nothing could go unnoticed.
  EXPECT_FALSE(left == right);
  // Counts channels that differ by more than 1 between row y of the left turn and row 8 - y of the
  // right one.
  int32_t far = 0;
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 11; ++x)
      for (int c = 0; c < 4; ++c)
        far += std::abs(left[std::size_t((y * 11 + x) * 4 + c)] - right[std::size_t(((8 - y) * 11 + x) * 4 + c)]) > 1;
  EXPECT_EQ(far, 0);
}

TEST_F(SwirlTest, APictureOnePixelASideKeepsItsPixelAndItsRadiusLimits) {
  host.reset(1, 1, 1, [](int32_t, int32_t, int32_t) { return pixelOf(10, 20, 30, 40); });
  open();
  EXPECT_EQ(spin(kRadius)->lowerLimit(), 1);
  EXPECT_EQ(spin(kRadius)->upperLimit(), 1);
  EXPECT_EQ(spin(kRadius)->value(), 1);
  // Even at full strength the only pixel is the centre, which samples itself.
  spin(kStrength)->spinTo(100);
  press(PP_ID_OK);
  finish();
  const PixelRecord p = host.at(0, 0, 0);
  EXPECT_EQ((std::vector<int32_t>{p.red, p.green, p.blue, p.alpha}), (std::vector<int32_t>{10, 20, 30, 40}));
}

TEST_F(SwirlTest, GoesOnToTheNextSheetWhileTheAnswerIsNotZero) {
  host.reset(4, 3, 3);
  // An answer other than 1 tells a loop that goes on while the answer is not zero from one that
  // goes on while it is one. All three sheets of 12 pixels must be written.
  host.moreAnswer = 2;
  open();
  press(PP_ID_OK);
  finish();
  EXPECT_EQ(host.puts.size(), 3u * 4 * 3);
  EXPECT_EQ(std::vector<int32_t>(host.puts.begin(), host.puts.begin() + 5), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}
