// The random-mosaic filter through the relay, against a walk over every
// cell for each pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FilterDialogTest.h"
#include "platform/ui/INumericSpinButton.h"
#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

constexpr uint32_t kInterval = 113, kAntiAlias = 115;

struct Seed {
  int32_t x, y;
  uint8_t colour[4];
};

// The seeds of one sheet: two draws a cell, rows from the top, each seed's
// colour read at its clamped position.
std::vector<Seed> drawSeeds(const Rgba& pixels, int32_t width, int32_t height, int32_t a, Draws& draws) {
  const int32_t k = a / 3, columns = (width + a - 1) / a, rows = (height + a - 1) / a;
  std::vector<Seed> seeds;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      const int32_t dx = draws.next() % (2 * k + 1) - k;
      const int32_t dy = draws.next() % (2 * k + 1) - k;
      Seed seed{c * a + dx, r * a + dy, {}};
      const int32_t at = std::clamp(seed.y, 0, height - 1) * width + std::clamp(seed.x, 0, width - 1);
      std::copy_n(&pixels[std::size_t(at * 4)], 4, seed.colour);
      seeds.push_back(seed);
    }
  return seeds;
}

// The nearest seed by a walk over every cell of every row within reach;
// in half pixels when `half`.
const Seed& nearestSeed(const std::vector<Seed>& seeds, int32_t columns, int32_t a, int32_t x, int32_t y, bool half) {
  double best = 100000.0;
  const Seed* found = nullptr;
  const int32_t rows = int32_t(seeds.size()) / columns;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t rowY = half ? y / 2 : y;
    if ((r * a - rowY) * (r * a - rowY) > (2 * a) * (2 * a)) continue;
    for (int32_t c = 0; c < columns; ++c) {
      const Seed& s = seeds[std::size_t(r * columns + c)];
      const int32_t gy = half ? 2 * s.y - y : s.y - y, gx = half ? 2 * s.x - x : s.x - x;
      const int32_t reach = half ? 4 * a : 2 * a;
      if (gy * gy > reach * reach || gx * gx > reach * reach) continue;
      const double d = half ? std::sqrt(0.25 * gy * gy + 0.25 * gx * gx) : std::sqrt(double(gx) * gx + double(gy) * gy);
      if (d < best) {
        best = d;
        found = &s;
      }
    }
  }
  return *found;
}

Rgba mosaic(const Rgba& pixels, int32_t width, int32_t height, int32_t a, bool antiAlias, Draws& draws) {
  const std::vector<Seed> seeds = drawSeeds(pixels, width, height, a, draws);
  const int32_t columns = (width + a - 1) / a;
  Rgba out(pixels.size());
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* pixel = &out[std::size_t((y * width + x) * 4)];
      if (!antiAlias) {
        std::copy_n(nearestSeed(seeds, columns, a, x, y, false).colour, 4, pixel);
        continue;
      }
      int32_t sums[4] = {0, 0, 0, 0};
      for (int32_t k = 0; k < 2; ++k)
        for (int32_t i = 0; i < 2; ++i) {
          const uint8_t* colour = nearestSeed(seeds, columns, a, 2 * x + i, 2 * y + k, true).colour;
          for (int c = 0; c < 3; ++c) sums[c] += colour[3] ? colour[c] : 255;
          sums[3] += colour[3];
        }
      for (int c = 0; c < 4; ++c) pixel[c] = uint8_t(sums[c] / 4);
    }
  return out;
}

class RandomMosaicTest : public FilterDialogTest {
public:
  void SetUp() override {
    FilterDialogTest::SetUp();
    loadFilter("TILEMIX.so");
  }
  void runMosaic(int32_t a, bool antiAlias) {
    open();
    spin(kInterval)->spinTo(a);
    if (antiAlias) toggle(kAntiAlias);
    press(PP_ID_OK);
    finish();
  }
};

}  // namespace

TEST_F(RandomMosaicTest, EachPixelTakesItsNearestSeedAsTheWalkOverEveryCellFindsIt) {
  struct Case {
    int32_t width, height, a;
  } const cases[] = {{37, 29, 4}, {64, 41, 5}, {100, 80, 10}, {45, 70, 33}, {300, 230, 7}, {230, 210, 100}};
  for (const Case& c : cases)
    for (bool antiAlias : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.a << (antiAlias ? ", anti-aliased" : ""));
      const Rgba pixels = randomPicture(c.width, c.height, true, uint32_t(c.a));
      // Two linked sheets: the second gets seeds of its own.
      host.reset(c.width, c.height, 2, fillFrom(pixels, c.width));
      runMosaic(c.a, antiAlias);
      Draws draws;
      EXPECT_TRUE(sheetPixels(1) == mosaic(pixels, c.width, c.height, c.a, antiAlias, draws));
      EXPECT_TRUE(sheetPixels(0) == mosaic(pixels, c.width, c.height, c.a, antiAlias, draws));
      const int32_t cells = ((c.width + c.a - 1) / c.a) * ((c.height + c.a - 1) / c.a);
      EXPECT_EQ(host.reads, 2 * cells) << "the sheet is read at the seeds only";
    }
}

TEST_F(RandomMosaicTest, OneCellTakesTheColourAtItsSeedAndTransparencyTurnsWhite) {
  // At a = 100 the first draws, 16838 and 5758, give the offsets -12 and
  // +30: the seed lies at (0, 30) after clamping.
  struct Case {
    const char* name;
    bool antiAlias;
    int32_t seedAlpha;
    std::vector<int32_t> expected;
  } const cases[] = {
      {"plain", false, 200, {0, 30, 5, 200}},
      {"anti-aliased", true, 200, {0, 30, 5, 200}},
      {"anti-aliased over a transparent seed", true, 0, {255, 255, 255, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.reset(50, 40, 1, [&c](int32_t, int32_t x, int32_t y) { return pixelOf(x, y, 5, x == 0 && y == 30 ? c.seedAlpha : 99); });
    runMosaic(100, c.antiAlias);
    int32_t others = 0;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 50; ++x) {
        const PixelRecord p = host.at(0, x, y);
        others += std::vector<int32_t>{p.red, p.green, p.blue, p.alpha} == c.expected ? 0 : 1;
      }
    EXPECT_EQ(others, 0);
    EXPECT_EQ(host.gets, std::vector<int32_t>{30 * 50});
  }
  // Rows bottom-up, right to left; progress when it changes.
  EXPECT_EQ(host.puts.front(), 50 * 40 - 1);
  EXPECT_EQ(host.puts.back(), 0);
  EXPECT_EQ(host.progress.size(), 40u);
  EXPECT_EQ(host.progress.back(), 100);
}

TEST_F(RandomMosaicTest, SeedsMoveAtMostAThirdOfTheIntervalFromTheirCorners) {
  // At a = 10, k = 3: the first cell's draws 16838 and 5758 give (0, +1),
  // the second's 10113 and 17515 (+2, -2), its row clamped to 0.
  host.reset(25, 12, 1);
  runMosaic(10, false);
  ASSERT_EQ(host.gets.size(), 6u);
  EXPECT_EQ(host.gets[0], 1 * 25 + 0);
  EXPECT_EQ(host.gets[1], 0 * 25 + 12);
  // At a = 4, k = 1: every seed within one pixel of its corner.
  host.reset(25, 12, 1);
  runMosaic(4, false);
  for (std::size_t i = 0; i < host.gets.size(); ++i) {
    const int32_t c = int32_t(i) % 7, r = int32_t(i) / 7;
    EXPECT_LE(std::abs(host.gets[i] % 25 - c * 4), 1) << i;
    EXPECT_LE(std::abs(host.gets[i] / 25 - r * 4), 1) << i;
  }
}
