// The disc filters (unsharp mask, blur) and the frosted glass: their disc
// sums against the plain walk over the disc, and their pixels through the
// relay.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FilterDialogTest.h"
#include "platform/ui/INumericSpinButton.h"
#include "plugins/disc/DiscSums.h"
#include "plugins/disc/DistanceTable.h"
#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

constexpr uint32_t kRadius = 113;
constexpr uint32_t kAmount = 115;

// The sums and count of the disc around (x, y) as a walk over every
// offset of its square, edges clamped.
struct Disc {
  uint32_t sums[4] = {0, 0, 0, 0};
  uint32_t count = 0;
};
Disc walkDisc(const Rgba& pixels, int32_t width, int32_t height, int32_t x, int32_t y, int32_t radius,
              bool opaqueOnly) {
  Disc disc;
  for (int32_t dy = -radius; dy <= radius; ++dy)
    for (int32_t dx = -radius; dx <= radius; ++dx) {
      if (dx * dx + dy * dy > radius * radius) continue;
      const uint8_t* p = &pixels[std::size_t((std::clamp(y + dy, 0, height - 1) * width + std::clamp(x + dx, 0, width - 1)) * 4)];
      if (opaqueOnly && p[3] == 0) continue;
      for (int c = 0; c < 4; ++c) disc.sums[c] += p[c];
      ++disc.count;
    }
  return disc;
}

}  // namespace

TEST(DistanceTable, HoldsTheSmallestRootNotBelow) {
  fillDistanceTable();
  const std::pair<int32_t, int32_t> entries[] = {{0, 0}, {1, 1}, {2, 2}, {4, 2}, {5, 3}, {4096, 64}, {8192, 91}};
  for (const auto& [i, root] : entries) EXPECT_EQ(distanceTable[i], root) << i;
}

TEST(DiscSums, EqualTheWalkOverTheDiscInEveryBand) {
  fillDistanceTable();
  const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {6, 1}, {1, 7}, {37, 23}, {70, 45}};
  uint32_t seed = 1;
  for (int32_t radius : {0, 1, 2, 7, 64})
    for (bool opaqueOnly : {false, true})
      for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << "radius " << radius << (opaqueOnly ? ", opaque only, " : ", ") << width
                                        << " x " << height);
        Rgba pixels = randomPicture(width, height, opaqueOnly, seed++);
        const PpWorkingCopy copy{pixels.data(), std::size_t(width), std::size_t(height)};
        std::vector<Disc> expected;
        for (int32_t y = 0; y < height; ++y)
          for (int32_t x = 0; x < width; ++x) expected.push_back(walkDisc(pixels, width, height, x, y, radius, opaqueOnly));
        std::vector<uint8_t> scratch(DiscSums::scratchBytes(width, radius, opaqueOnly));
        int32_t mismatches = 0;
        // One band for the whole sheet, and bands of three rows that each
        // start their ring afresh.
        for (int32_t band : {height, 3}) {
          for (int32_t first = 0; first < height; first += band) {
            DiscSums disc(copy, radius, opaqueOnly, scratch.data());
            disc.forRows(first, std::min(height, first + band), [&](int32_t y, const uint32_t* sums, const uint32_t* counts) {
              for (int32_t x = 0; x < width; ++x) {
                const Disc& wanted = expected[std::size_t(y * width + x)];
                bool same = (counts ? counts[x] : uint32_t(disc.discSize())) == wanted.count;
                for (int c = 0; c < 4; ++c) same = same && sums[x * 4 + c] == wanted.sums[c];
                mismatches += same ? 0 : 1;
              }
            });
          }
        }
        EXPECT_EQ(mismatches, 0);
      }
}

TEST(DiscDivisor, DividesEverySumOfEveryDiscSizeExactly) {
  for (int32_t radius = 0; radius <= kLargestDiscRadius; ++radius) {
    uint32_t size = 0;
    for (int32_t dy = -radius; dy <= radius; ++dy)
      for (int32_t dx = -radius; dx <= radius; ++dx) size += dx * dx + dy * dy <= radius * radius ? 1 : 0;
    const DiscDivisor mean(size);
    uint32_t wrong = 0;
    for (uint32_t sum = 0; sum <= 255 * size; ++sum) wrong += mean(sum) == sum / size ? 0 : 1;
    EXPECT_EQ(wrong, 0u) << "radius " << radius;
  }
}

namespace {

class DiscFilterTest : public FilterDialogTest {
public:
  // A 3 x 3 picture, every channel of the centre `centre`, of its four edge
  // neighbours `edge`, of the corners `corner`.
  static void crossPicture(int32_t centre, int32_t edge, int32_t corner) {
    host.reset(3, 3, 1, [=](int32_t, int32_t x, int32_t y) {
      const int32_t v = x == 1 && y == 1 ? centre : (x == 1 || y == 1) ? edge : corner;
      return pixelOf(v, v, v, v);
    });
  }
  // The pixels that were written, as y x width + x, sorted.
  static std::vector<int32_t> written() {
    std::vector<int32_t> puts = host.puts;
    std::sort(puts.begin(), puts.end());
    return puts;
  }
};

}  // namespace

TEST_F(DiscFilterTest, UnsharpMaskMovesEachChannelAwayFromTheDiscMean) {
  loadFilter("SHARPMK.so");
  struct Case {
    const char* name;
    int32_t centre, edge, radius, amount, expected;
  } const cases[] = {
      {"a lighter centre", 100, 50, 1, 50, 120},
      {"a darker centre", 50, 100, 1, 50, 30},
      {"the step truncated toward zero", 50, 100, 1, 33, 37},
      {"250 over a mean of 200, clamped", 250, 188, 1, 100, 255},
      {"radius 0", 100, 50, 0, 100, 100},
      {"amount 0", 100, 50, 1, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    crossPicture(c.centre, c.edge, 0);
    runWith({{kRadius, c.radius}, {kAmount, c.amount}});
    const PixelRecord centre = host.at(0, 1, 1);
    EXPECT_EQ(centre.red, c.expected);
    EXPECT_EQ(centre.green, c.expected);
    EXPECT_EQ(centre.blue, c.expected);
    EXPECT_EQ(centre.alpha, c.expected);
    EXPECT_EQ(host.eventsSent(), (std::vector<int32_t>{2, 3, 0}));
  }
}

TEST_F(DiscFilterTest, UnsharpMaskAndBlurEqualTheWalkOnLinkedSheetsAcrossThreads) {
  // Large enough for the rows to be computed on several threads.
  constexpr int32_t kWidth = 300, kHeight = 230, kRadiusUsed = 7;
  const Rgba pixels = randomPicture(kWidth, kHeight, true, 99);
  for (const char* module : {"SHARPMK.so", "BLURFLT.so"}) {
    for (int32_t flags : {0, PP_FLAG_KEEP_TRANSPARENCY}) {
      const bool sharpen = module[0] == 'S';
      if (sharpen && flags) continue;
      SCOPED_TRACE(testing::Message() << module << " flags " << flags);
      loadFilter(module);
      host.reset(kWidth, kHeight, 2, fillFrom(pixels, kWidth));
      runWith(sharpen ? std::vector<std::pair<uint32_t, int32_t>>{{kRadius, kRadiusUsed}, {kAmount, 70}}
                      : std::vector<std::pair<uint32_t, int32_t>>{{kRadius, kRadiusUsed}},
              flags);
      Rgba expected = pixels;
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
          const Disc disc = walkDisc(pixels, kWidth, kHeight, x, y, kRadiusUsed, flags != 0);
          for (int c = 0; c < 4; ++c) {
            uint8_t& out = expected[std::size_t((y * kWidth + x) * 4 + c)];
            if (sharpen) out = uint8_t(std::clamp(out + (out - int32_t(disc.sums[c] / disc.count)) * 70 / 100, 0, 255));
            else if (disc.count) out = uint8_t(disc.sums[c] / disc.count);
          }
        }
      EXPECT_TRUE(sheetPixels(0) == expected);
      EXPECT_TRUE(sheetPixels(1) == expected);
      DosFreeModule(module_);
      module_ = 0;
    }
  }
}

TEST_F(DiscFilterTest, BlurTakesTheDiscMeanBottomUpAndKeepsTransparentNeighboursOut) {
  loadFilter("BLURFLT.so");
  // The centre and the corners transparent black, the edges opaque.
  auto holes = [] {
    host.reset(3, 3, 1, [](int32_t, int32_t x, int32_t y) {
      return (x == 1) != (y == 1) ? pixelOf(50, 60, 70, 255) : pixelOf(0, 0, 0, 0);
    });
  };
  struct Case {
    const char* name;
    std::function<void()> picture;
    int32_t radius, flags;
    std::vector<int32_t> centre, corner;  // red, green, blue, alpha; empty: not written
    std::size_t writes;
  } const cases[] = {
      {"the mean of the cross", [] { crossPicture(100, 50, 0); }, 1, 0, {60, 60, 60, 60}, {20, 20, 20, 20}, 9},
      {"transparent neighbours counted", holes, 1, 0, {40, 48, 56, 204}, {20, 24, 28, 102}, 9},
      {"transparent neighbours left out", holes, 1, PP_FLAG_KEEP_TRANSPARENCY, {50, 60, 70, 255}, {50, 60, 70, 255}, 9},
      {"radius 0 leaves transparent pixels unwritten", holes, 0, PP_FLAG_KEEP_TRANSPARENCY, {}, {}, 4},
      {"a transparent area is left unwritten", [] { host.reset(3, 3, 1, [](int32_t, int32_t, int32_t) { return pixelOf(9, 9, 9, 0); }); },
       2, PP_FLAG_KEEP_TRANSPARENCY, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.picture();
    const PixelRecord centreBefore = host.at(0, 1, 1), cornerBefore = host.at(0, 0, 0);
    runWith({{kRadius, c.radius}}, c.flags);
    EXPECT_EQ(host.puts.size(), c.writes);
    for (const auto& [x, expected, before] :
         {std::tuple{1, c.centre, centreBefore}, std::tuple{0, c.corner, cornerBefore}}) {
      const PixelRecord p = host.at(0, x, x);
      const std::vector<int32_t> wanted = expected.empty() ? std::vector<int32_t>{before.red, before.green, before.blue, before.alpha} : expected;
      EXPECT_EQ((std::vector<int32_t>{p.red, p.green, p.blue, p.alpha}), wanted) << "pixel " << x << ", " << x;
    }
  }
  // Rows bottom-up, right to left; progress when it changes.
  host.reset(2, 3, 1);
  runWith({{kRadius, 1}});
  EXPECT_EQ(host.puts, (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(host.progress, (std::vector<int32_t>{33, 66, 100}));
}

TEST_F(DiscFilterTest, UnsharpMaskWritesTopDownAndRisesEveryRow) {
  loadFilter("SHARPMK.so");
  host.reset(2, 3, 1);
  runWith({});
  EXPECT_EQ(host.puts, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(host.progress, (std::vector<int32_t>{33, 66, 100}));
  EXPECT_EQ(host.resets, 1);
}

namespace {

// The frosted glass of `pixels` with the draws continuing from `draws`.
Rgba frost(const Rgba& pixels, int32_t width, int32_t height, int32_t radius, Draws& draws) {
  Rgba out(pixels.size());
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const int32_t row = std::clamp(y + draws.next() % (2 * radius + 1) - radius, 0, height - 1);
      const int32_t column = std::clamp(x + draws.next() % (2 * radius + 1) - radius, 0, width - 1);
      std::copy_n(&pixels[std::size_t((row * width + column) * 4)], 4, &out[std::size_t((y * width + x) * 4)]);
    }
  return out;
}

}  // namespace

TEST_F(DiscFilterTest, FrostedGlassTakesRandomNeighboursRowFirstAndDrawsOnAcrossRuns) {
  loadFilter("FROSTED.so");
  // Red is the column, green the row.
  const auto grid = [](int32_t, int32_t x, int32_t y) { return pixelOf(x, y, 7, 255); };
  host.reset(6, 5, 1, grid);
  const Rgba before = sheetPixels(0);
  runWith({{kRadius, 2}});
  // The first draws of a thread, 16838, 5758, 10113 and 17515, modulo 5:
  // pixel (0, 0) takes row 0 + 1 and column 0 + 1, pixel (1, 0) row 1 and
  // column 1 - 2, clamped to 0.
  EXPECT_EQ(host.at(0, 0, 0).red, 1);
  EXPECT_EQ(host.at(0, 0, 0).green, 1);
  EXPECT_EQ(host.at(0, 1, 0).red, 0);
  EXPECT_EQ(host.at(0, 1, 0).green, 1);
  Draws draws;
  EXPECT_TRUE(sheetPixels(0) == frost(before, 6, 5, 2, draws));

  // Apply, then OK with another radius: the second run goes on drawing on
  // the same thread, over what the first left (this host does not restore).
  host.reset(6, 5, 1, grid);
  open();
  press(PP_ID_APPLY);
  waitForEvents(2);
  spin(kRadius)->spinTo(3);
  press(PP_ID_OK);
  finish();
  draws = Draws{};
  const Rgba first = frost(before, 6, 5, 1, draws);
  EXPECT_TRUE(sheetPixels(0) == frost(first, 6, 5, 3, draws));

  host.reset(6, 5, 1, grid);
  runWith({{kRadius, 0}});
  EXPECT_TRUE(sheetPixels(0) == before);
  EXPECT_EQ(host.puts.size(), 30u);

  // Two linked sheets large enough for bands of rows on several threads:
  // the one sequence runs on from the first sheet into the second.
  const Rgba pixels = randomPicture(300, 230, false, 5);
  host.reset(300, 230, 2, fillFrom(pixels, 300));
  runWith({{kRadius, 9}});
  draws = Draws{};
  EXPECT_TRUE(sheetPixels(1) == frost(pixels, 300, 230, 9, draws));
  EXPECT_TRUE(sheetPixels(0) == frost(pixels, 300, 230, 9, draws));
}
