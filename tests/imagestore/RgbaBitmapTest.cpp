#include "imagestore/RgbaBitmap.h"

#include <vector>

#include "TiledFixture.h"

namespace {
constexpr uint32_t kWhiteClear = 0x00FFFFFF;

class RgbaBitmapTest : public TiledTest {};

IPoint fixed(double x, double y) { return IPoint(int32_t(x * 65536.0), int32_t(y * 65536.0)); }
}  // namespace

TEST_F(RgbaBitmapTest, GeometryAndPixelAddressing) {
  RgbaBitmap bitmap(ISize(100, 70), kWhiteClear);
  EXPECT_EQ(bitmap.tilesAcross(), 2u);
  EXPECT_EQ(bitmap.tilesDown(), 2u);
  EXPECT_EQ(bitmap.tileCount(), 4u);
  EXPECT_EQ(bitmap.pixel(99, 69), kWhiteClear);
  bitmap.setPixel(99, 69, 0x80112233);
  ASSERT_NE(bitmap.tile(3), nullptr);
  EXPECT_EQ(bitmap.tile(3)[(5 << 6) | 35], 0x80112233u);
  EXPECT_EQ(bitmap.tile(0), nullptr);
  // The rest of the new tile holds the fill colour.
  EXPECT_EQ(bitmap.tile(3)[0], kWhiteClear);
  EXPECT_EQ(bitmap.tile(3)[4095], kWhiteClear);
}

TEST_F(RgbaBitmapTest, ClearAndCompactGiveTilesBack) {
  RgbaBitmap bitmap(ISize(128, 64), 0);
  const std::size_t empty = RgbaBitmap::tilePool()->bytesInUse();
  bitmap.createTile(0);
  bitmap.createTile(1);
  std::fill(bitmap.tile(0), bitmap.tile(0) + 4096, 0x00FF00FFu);  // colours, alpha 0
  bitmap.tile(1)[100] = 0x01000000;                              // one pixel of alpha 1
  bitmap.compact();
  EXPECT_EQ(bitmap.tile(0), nullptr);
  EXPECT_NE(bitmap.tile(1), nullptr);
  EXPECT_EQ(bitmap.pixel(5, 5), 0u);
  bitmap.clear();
  EXPECT_EQ(bitmap.tile(1), nullptr);
  EXPECT_EQ(RgbaBitmap::tilePool()->bytesInUse(), empty);
}

TEST_F(RgbaBitmapTest, CopyAndAssignment) {
  RgbaBitmap source(ISize(130, 10), 0x11223344);
  source.setName("layer");
  source.setPixel(1, 1, 7);
  source.setPixel(129, 9, 9);
  RgbaBitmap copy(source);
  EXPECT_EQ(copy.pixel(1, 1), 7u);
  EXPECT_EQ(copy.pixel(129, 9), 9u);
  EXPECT_NE(copy.tile(0), source.tile(0));
  EXPECT_EQ(copy.tile(1), nullptr);
  EXPECT_STREQ(copy.name(), "layer");

  // Same size: tiles present in both are reused, the others follow the source.
  RgbaBitmap same(ISize(130, 10), 0);
  uint32_t* kept = same.createTile(0);
  same.createTile(1);
  same = source;
  EXPECT_EQ(same.tile(0), kept);
  EXPECT_EQ(same.tile(1), nullptr);
  EXPECT_EQ(same.pixel(129, 9), 9u);
  EXPECT_EQ(same.fillColor(), 0x11223344u);

  // Another size: the table is replaced.
  RgbaBitmap other(ISize(10, 10), 0);
  other.createTile(0);
  other = source;
  EXPECT_EQ(other.width(), 130u);
  EXPECT_EQ(other.tileCount(), 3u);
  EXPECT_EQ(other.pixel(1, 1), 7u);

  RgbaBitmap empty;
  RgbaBitmap emptyCopy(empty);
  EXPECT_EQ(emptyCopy.tileTable(), nullptr);
}

TEST_F(RgbaBitmapTest, PooledObjectsAndTilesReturnToTheirPools) {
  const std::size_t tiles = RgbaBitmap::tilePool()->bytesInUse();
  RgbaBitmap* bitmap = new RgbaBitmap(ISize(200, 200), 0);
  bitmap->setPixel(150, 150, 1);
  RgbaBitmap* copy = new RgbaBitmap(*bitmap);
  delete bitmap;
  delete copy;
  EXPECT_EQ(RgbaBitmap::tilePool()->bytesInUse(), tiles);
}

TEST_F(RgbaBitmapTest, SetNameCutsTo15Characters) {
  RgbaBitmap bitmap(ISize(1, 1), 0);
  bitmap.setName("abcdefghijklmnopqrst");
  EXPECT_STREQ(bitmap.name(), "abcdefghijklmno");
}

TEST_F(RgbaBitmapTest, ReadsOutsideAndAtTheLastPixel) {
  RgbaBitmap bitmap(ISize(3, 3), kWhiteClear);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) bitmap.setPixel(x, y, 0xFF000000u | uint32_t(10 * x + y));
  struct Case { int32_t x, y; uint32_t expected; };
  const int32_t last = 2 * 65536;
  for (uint8_t option : {0, 1, 2}) {
    setInterpolation(option);
    for (Case c : {Case{last, 0, 0xFF000014u}, Case{last, last, 0xFF000016u}, Case{last + 1, 0, kWhiteClear},
                   Case{-1, 0, kWhiteClear}, Case{0, last + 1, kWhiteClear}, Case{0, -1, kWhiteClear}})
      EXPECT_EQ(bitmap.getPixelAt(IPoint(c.x, c.y)), c.expected) << int(option) << " " << c.x << "," << c.y;
  }
}

TEST_F(RgbaBitmapTest, NearestRoundsHalfWayUp) {
  setInterpolation(0);
  RgbaBitmap bitmap(ISize(4, 1), 0);
  bitmap.setPixel(1, 0, 0xAABBCCDD);
  EXPECT_EQ(bitmap.getPixelAt(IPoint(32768, 0)), 0xAABBCCDDu);
  EXPECT_EQ(bitmap.getPixelAt(IPoint(32767, 0)), 0u);
}

TEST_F(RgbaBitmapTest, BilinearEdgesAndInterior) {
  setInterpolation(1);
  RgbaBitmap bitmap(ISize(8, 20), 0);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 8; ++x) bitmap.setPixel(x, y, uint32_t(x * 40) << 16 | uint32_t(y * 10));
  // Integer part 0 is an edge: column 0 alone, interpolated along y only.
  EXPECT_EQ(bitmap.getPixelAt(fixed(0.5, 10.5)), uint32_t(0) << 16 | 105u);
  // Columns 1 and 2 mix equally, rows too (8-bit fractions).
  EXPECT_EQ(bitmap.getPixelAt(fixed(1.5, 10.5)), uint32_t(60) << 16 | 105u);
  // Row edge at y = 0: interpolated along x only: 40 + 40 x 0.25.
  EXPECT_EQ(bitmap.getPixelAt(IPoint(65536 + 16384, 0)), uint32_t(50) << 16);

  // The edges use the 16-bit fraction, the interior its upper 8 bits:
  // between 0 and 255 at fx = 0x80FF that is 128.4 -> 128 against 127.5 -> 127.
  RgbaBitmap step(ISize(4, 4), 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) step.setPixel(x, y, x >= 2 ? 255u : 0u);
  EXPECT_EQ(step.getPixelAt(IPoint(65536 + 0x80FF, 0)), 128u);
  EXPECT_EQ(step.getPixelAt(IPoint(65536 + 0x80FF, 65536)), 127u);
}

TEST_F(RgbaBitmapTest, BilinearReadsTheFillColourInAbsentTiles) {
  setInterpolation(1);
  RgbaBitmap bitmap(ISize(128, 4), 0xFF000000u | 200u);
  bitmap.setPixel(63, 1, 0xFF000000u);  // tile 0 present, tile 1 absent
  // Between columns 63 (blue 0) and 64 (absent, blue 200).
  EXPECT_EQ(bitmap.getPixelAt(fixed(63.5, 1.0)) & 255u, 100u);
}

TEST_F(RgbaBitmapTest, Bicubic) {
  setInterpolation(2);
  RgbaBitmap bitmap(ISize(6, 6), 0);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) bitmap.setPixel(x, y, x >= 3 ? 0xFFFFFFFFu : 0xFF000000u);
  // On a pixel centre the weights are 0, 256, 0, 0.
  EXPECT_EQ(bitmap.getPixelAt(fixed(2, 2)), 0xFF000000u);
  EXPECT_EQ(bitmap.getPixelAt(fixed(3, 4)), 0xFFFFFFFFu);
  // Half-way across the step: weights -32, 160, 160, -32 (8.8); the sum
  // 255 x (160 - 32) x 256 gives 127.5, rounded to 128.
  EXPECT_EQ(bitmap.getPixelAt(fixed(2.5, 2)) & 255u, 128u);
  // A quarter past the last dark column overshoots below 0 and is clamped.
  EXPECT_EQ(bitmap.getPixelAt(fixed(1.75, 2)) & 255u, 0u);
  // Taps beyond the border are clamped: near the edge a flat region stays flat.
  EXPECT_EQ(bitmap.getPixelAt(fixed(0.3, 0.6)), 0xFF000000u);
}

// A row of reads gives the words of reading one position at a time, by
// every option: edges, positions outside, absent tiles and all 8-bit
// channel values among them.
TEST_F(RgbaBitmapTest, RowReadsMatchSingleReads) {
  RgbaBitmap bitmap(ISize(130, 70), 0x80C0FFEEu);
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int32_t y = 0; y < 70; ++y)
    for (int32_t x = 0; x < 130; ++x)
      if (x < 64 || y >= 64) bitmap.setPixel(x, y, next());  // tile 1 stays absent
  std::vector<int32_t> xs = {-1, 0, 1, 65535, 65536, 63 * 65536 + 40000, 129 * 65536, 129 * 65536 + 1,
                             128 * 65536 + 0x80FF};
  for (int k = 0; k < 300; ++k) xs.push_back(int32_t(next() % (131u * 65536u)) - 65536 / 2);
  std::vector<int32_t> ys = {-1, 0, 32768, 65536, 63 * 65536 + 0x80FF, 69 * 65536, 69 * 65536 + 1};
  for (int k = 0; k < 40; ++k) ys.push_back(int32_t(next() % (71u * 65536u)) - 65536 / 2);
  std::vector<uint32_t> row(xs.size());
  for (uint8_t option : {0, 1, 2}) {
    setInterpolation(option);
    for (const int32_t y : ys) {
      bitmap.getPixelsAt(xs.data(), uint32_t(xs.size()), y, row.data());
      for (std::size_t k = 0; k < xs.size(); ++k)
        ASSERT_EQ(row[k], bitmap.getPixelAt(IPoint(xs[k], y))) << int(option) << ": " << xs[k] << "," << y;
    }
  }
}
