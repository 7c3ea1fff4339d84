/*
 * Checks that updateDisplayTiles hands a writer callback the row pieces of a rectangle and changes
 * nothing else in the cached bitmap. The first test fills clipped rectangles with words that
 * encode their position and compares the whole cache. The second leaves some words unwritten and
 * expects their old values. Both need the bitmap pools that the fixture creates once for the
 * suite.
 */
#include "picture/DisplayUpdate.h"

#include <atomic>

#include <gtest/gtest.h>


namespace {

class DisplayUpdateTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RgbaBitmap::createPools(1 << 20); }
  static void TearDownTestSuite() { RgbaBitmap::destroyPools(); }
};

constexpr uint32_t kFill = 0x00FFFFFFu;
// Differs for each pixel of the caches used here, since y stays below 4096: word(3, 2) is
// 0xFF003002. The top byte keeps it from ever equalling kFill.
uint32_t word(int32_t x, int32_t y) { return 0xFF000000u | uint32_t(x) << 12 | uint32_t(y); }

}  // namespace

TEST_F(DisplayUpdateTest, WritesExactlyTheClippedRectangle) {
  struct Case { IRectangle area; IRectangle written; };
  // The maximum corner is exclusive, so in a cache 150 wide an area starting at x = 150 is already
  // outside.
  for (const Case& c : {Case{IRectangle(10, 20, 140, 70), IRectangle(10, 20, 140, 70)},
                        Case{IRectangle(-5, -5, 3, 200), IRectangle(0, 0, 3, 130)},
                        Case{IRectangle(150, 0, 400, 10), IRectangle()},
                        Case{IRectangle(-10, -10, -1, -1), IRectangle()}}) {
    RgbaBitmap cache(ISize(150, 130), kFill);
    // Atomic, so the count stays right even if the callback runs on several threads.
    std::atomic<int> calls{0};
    updateDisplayTiles(cache, c.area, [&](int32_t x0, int32_t x1, int32_t y, uint32_t* words) {
      ++calls;
      // words[0] belongs to x0, not to column 0, and x1 is exclusive.
      for (int32_t x = x0; x < x1; ++x) words[x - x0] = word(x, y);
    });
    int written = 0;
    for (int32_t y = 0; y < 130; ++y)
      for (int32_t x = 0; x < 150; ++x) {
        const bool inside = c.written.contains(IPoint(x, y));
        EXPECT_EQ(cache.pixel(x, y), inside ? word(x, y) : kFill) << x << "," << y;
        written += inside;
      }
    EXPECT_EQ(written, c.written.width() * c.written.height());
    if (c.written.isEmpty()) {
      EXPECT_EQ(calls, 0);
    }
  }
}

TEST_F(DisplayUpdateTest, WordsLeftAloneKeepTheirCachedValue) {
  RgbaBitmap cache(ISize(70, 70), kFill);
  // 65 + 65 is even, so only the x < 60 test in the callback keeps this pixel from being
  // overwritten.
  cache.setPixel(65, 65, 0xFF112233u);
  updateDisplayTiles(cache, IRectangle(0, 0, 70, 70), [](int32_t x0, int32_t x1, int32_t y, uint32_t* words) {
    for (int32_t x = x0; x < x1; ++x)
      if ((x + y) % 2 == 0 && x < 60) words[x - x0] = 0xFF000000u;
  });
  EXPECT_EQ(cache.pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(cache.pixel(1, 0), kFill);  // its tile was created with the fill colour
  EXPECT_EQ(cache.pixel(65, 65), 0xFF112233u);
  EXPECT_NE(cache.tile(3), nullptr);
}
