/*
 * Checks an eight-bit plane stored in tiles of 64 by 64 pixels: reads at whole and fractional
 * positions, polygon filling and clipping, and the drawing of round gradient dabs. Small helpers
 * build planes and dabs and turn the result into text rows or column spans that compare with
 * literals. Reads and dabs take no mode argument, so the interpolation and the plain or SSE path
 * must be set before the calls they affect. The later tests hold the plain, SSE and portable dab
 * code against each other, then draw from several threads at once.
 */
#include "imagestore/PoolBitmap.h"

#include <thread>

#include "TiledFixture.h"
#include "sse/DrawGrad.h"

namespace {
class PoolBitmapTest : public TiledTest {};

// Positions are 16.16 fixed point, so 2.5 becomes 163840; the cast cuts off what 16 fraction bits
// cannot hold.
IPoint fixed(double x, double y) { return IPoint(int32_t(x * 65536.0), int32_t(y * 65536.0)); }

// The pixels of a plane as text rows, top row first: '#' for 255, '.' for
// the default value, '?' for anything else.
std::vector<std::string> rows(const PoolBitmap& plane) {
  std::vector<std::string> out;
  // Row 0 is the bottom of the plane, so counting down makes the strings read like a picture. The
  // counter is signed because it has to reach -1 to end the loop.
  for (int32_t y = int32_t(plane.height()) - 1; y >= 0; --y) {
    std::string row;
    for (int32_t x = 0; x < int32_t(plane.width()); ++x) {
      const uint32_t v = plane.value(x, y);
      // 255 is tested first, so in a plane whose default is 255 untouched pixels also show as '#'.
      row += v == 255 ? '#' : v == plane.defaultValue() ? '.' : '?';
    }
    out.push_back(row);
  }
  return out;
}

// The filled columns [first, last] of row y, or (-1, -1) for none.
std::pair<int32_t, int32_t> span(const PoolBitmap& plane, int32_t y) {
  // Only the outermost filled columns are kept; a test that needs the pixels between them compares
  // rows() instead.
  int32_t first = -1, last = -1;
  for (int32_t x = 0; x < int32_t(plane.width()); ++x) {
    if (plane.value(x, y) != 255) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

// The diameter is in 16.16 like the centre: 20 becomes 20 << 16. Shifting it as unsigned keeps the
// shift itself defined for large values.
GradientDab dab(double x, double y, int32_t diameter) {
  return GradientDab{int32_t(x * 65536.0), int32_t(y * 65536.0), int32_t(uint32_t(diameter) << 16)};
}

// A plane whose every tile is present and holds `value`.
PoolBitmap filledPlane(int32_t w, int32_t h, uint8_t value) {
  PoolBitmap plane(ISize(w, h), value);
  // Dabs leave absent tiles alone, so without this step a dab would change nothing on a new plane.
  for (uint32_t k = 0; k < plane.tileCount(); ++k) plane.createTile(k);
  return plane;
}
}  // namespace

TEST_F(PoolBitmapTest, GeometryAndNearestRead) {
  setInterpolation(0);
  // One column more than a tile holds: column 64 is the first byte of tile 1, and writing it must
  // create that tile while tile 0 stays absent.
  PoolBitmap plane(ISize(65, 1), 9);
  EXPECT_EQ(plane.tilesAcross(), 2u);
  EXPECT_EQ(plane.tilesDown(), 1u);
  plane.setValue(64, 0, 77);
  ASSERT_NE(plane.tile(1), nullptr);
  EXPECT_EQ(plane.tile(1)[0], 77);
  EXPECT_EQ(plane.tile(0), nullptr);
  EXPECT_EQ(plane.getValueAt(IPoint(64 * 65536, 0)), 77u);
  EXPECT_EQ(plane.getValueAt(IPoint(63 * 65536, 0)), 9u);
  // A single fraction step past the last column already counts as outside and gives the default.
  EXPECT_EQ(plane.getValueAt(IPoint(64 * 65536 + 1, 0)), 9u);
}

TEST_F(PoolBitmapTest, TwoByTwoReads) {
  PoolBitmap plane(ISize(128, 128), 40);
  uint32_t v[4];
  plane.get2x2(IPoint(2, 4), v);
  for (uint32_t value : v) EXPECT_EQ(value, 40u);
  EXPECT_EQ(plane.getAverage2x2(IPoint(2, 4)), 40u);
  plane.setValue(66, 4, 1);
  plane.setValue(67, 4, 2);
  plane.setValue(66, 5, 3);
  plane.setValue(67, 5, 5);
  plane.get2x2(IPoint(66, 4), v);
  // The order is (66,4), (67,4), (66,5), (67,5): x runs first, then y.
  EXPECT_EQ((std::vector<uint32_t>{v[0], v[1], v[2], v[3]}), (std::vector<uint32_t>{1, 2, 3, 5}));
  EXPECT_EQ(plane.getAverage2x2(IPoint(66, 4)), 2u);  // 11 >> 2
  plane.get2x2(IPoint(128, 0), v);                     // outside: the default
  EXPECT_EQ(v[0], 40u);
}

TEST_F(PoolBitmapTest, BilinearFollowsTheColourRules) {
  setInterpolation(1);
  PoolBitmap plane(ISize(4, 4), 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 2; x < 4; ++x) plane.setValue(x, y, 255);
  // 0x80FF is 33023, and 33023 x 255 / 65536 = 128.49, cut to 128. With an 8-bit fraction only
  // 0x80 is left, and 128 x 255 / 256 = 127.5 is cut to 127. The odd fraction is chosen because it
  // tells the two rules apart.
  EXPECT_EQ(plane.getValueAt(IPoint(65536 + 0x80FF, 0)), 128u);      // edge row: 16-bit fraction
  EXPECT_EQ(plane.getValueAt(IPoint(65536 + 0x80FF, 65536)), 127u);  // interior: 8-bit fraction
  EXPECT_EQ(plane.getValueAt(fixed(0.5, 1.5)), 0u);                  // column 0 alone
}

TEST_F(PoolBitmapTest, BicubicInDoublePrecision) {
  setInterpolation(2);
  PoolBitmap plane(ISize(6, 6), 0);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 3; x < 6; ++x) plane.setValue(x, y, 255);
  EXPECT_EQ(plane.getValueAt(fixed(2, 2)), 0u);
  EXPECT_EQ(plane.getValueAt(fixed(3, 2)), 255u);
  // At 0.5 the weights are -0.125, 0.625, 0.625, -0.125: 127.5 + 0.5 -> 128.
  EXPECT_EQ(plane.getValueAt(fixed(2.5, 2)), 128u);
  // At 0.25 the taps 3 and 4 weigh 0.296875 and -0.046875: 63.75 + 0.5 -> 64.
  EXPECT_EQ(plane.getValueAt(fixed(2.25, 2)), 64u);
  // Columns 0 to 3 are the taps here, and only column 3 is filled; as an outer tap it has a
  // negative weight, so the sum falls below 0.
  EXPECT_EQ(plane.getValueAt(fixed(1.75, 2)), 0u);  // overshoot below 0 clamped
}

// The slanted edge is x = 10 - y and its column is filled too, so row 5 covers 0 to 5. The row of
// the highest vertex is left out, hence nothing in row 10.
TEST_F(PoolBitmapTest, FillsATriangleUpToItsEndRow) {
  PoolBitmap plane(ISize(20, 20), 0);
  plane.fillPolygon({IPoint(0, 0), IPoint(10, 0), IPoint(0, 10)});
  EXPECT_EQ(span(plane, 0), std::make_pair(0, 10));
  EXPECT_EQ(span(plane, 5), std::make_pair(0, 5));
  EXPECT_EQ(span(plane, 9), std::make_pair(0, 1));
  EXPECT_EQ(span(plane, 10), std::make_pair(-1, -1));
  for (const std::string& row : rows(plane)) EXPECT_EQ(row.find('?'), std::string::npos) << row;
}

// In the second case the edges move two columns per row: row 3 spans -2 to 0, which leaves column
// 0, while row 2 ends at -2 and leaves nothing. Row 4 is the end row and stays empty. In the last
// case the end row lies beyond the plane, so row 4 is filled as well.
TEST_F(PoolBitmapTest, PolygonsAreClampedToThePlane) {
  struct Case {
    const char* what;
    IPointArray outline;
    std::vector<std::string> expected;  // top row first
  };
  const Case cases[] = {
      {"beyond the right border", {IPoint(2, 1), IPoint(20, 1), IPoint(20, 3), IPoint(2, 3)},
       {"......", "......", "..####", "..####", "......"}},
      {"left of the plane below, inside above", {IPoint(-8, 0), IPoint(-6, 0), IPoint(2, 4), IPoint(0, 4)},
       {"......", "#.....", "......", "......", "......"}},
      {"two points", {IPoint(0, 0), IPoint(5, 4)}, {"......", "......", "......", "......", "......"}},
      {"through the top and bottom", {IPoint(1, -3), IPoint(3, -3), IPoint(3, 9), IPoint(1, 9)},
       {".###..", ".###..", ".###..", ".###..", ".###.."}},
  };
  for (const Case& c : cases) {
    PoolBitmap plane(ISize(6, 5), 0);
    plane.fillPolygon(c.outline);
    EXPECT_EQ(rows(plane), c.expected) << c.what;
  }
}

TEST_F(PoolBitmapTest, ClipsTheOutlineToTheBand) {
  PoolBitmap plane(ISize(10, 10), 0);
  // Crossing the top at x = 5 going up and coming back down.
  const IPointArray clipped = plane.clipPolygon({IPoint(0, 0), IPoint(10, 20), IPoint(10, 0)});
  // The edge to (10, 20) meets y = 10 at x = 5, the one back down at x = 10. The result is closed
  // by repeating its first point, and y may equal the height because the fill leaves the end row
  // out.
  const IPointArray expected = {IPoint(0, 0), IPoint(5, 10), IPoint(10, 10), IPoint(10, 0), IPoint(0, 0)};
  EXPECT_EQ(clipped, expected);
  // Wholly above the band: nothing.
  EXPECT_TRUE(plane.clipPolygon({IPoint(0, 11), IPoint(5, 12), IPoint(1, 15)}).empty());
  // Far-away points clip without overflow.
  const IPointArray far = plane.clipPolygon({IPoint(-2000000000, -2000000000), IPoint(2000000000, 2000000000),
                                             IPoint(2000000000, -2000000000)});
  ASSERT_FALSE(far.empty());
  for (const IPoint& p : far) EXPECT_TRUE(p.y() >= 0 && p.y() <= 10);
  plane.fillPolygon({IPoint(-2000000000, -2000000000), IPoint(2000000000, 2000000000),
                     IPoint(2000000000, -2000000000)});
  EXPECT_EQ(span(plane, 5), std::make_pair(5, 9));
}

// The value is distance x 510 / diameter, cut to a whole number, and a pixel only ever gets
// darker. With diameter 20 that is 25.5 per pixel: distance 2 gives 51 and distance 3 gives 76.
TEST_F(PoolBitmapTest, PlainDabFalloff) {
  setSse(false);
  PoolBitmap plane = filledPlane(64, 64, 255);
  plane.setValue(12, 10, 0);
  plane.setValue(10, 13, 20);
  EXPECT_EQ(plane.drawGradientDab(dab(10.0, 10.0, 20), IRectangle(0, 0, 64, 64)), 1);
  EXPECT_EQ(plane.value(10, 10), 0u);
  EXPECT_EQ(plane.value(15, 10), 127u);  // 25.5 x 5 = 127.5, cut
  EXPECT_EQ(plane.value(20, 10), 255u);
  EXPECT_EQ(plane.value(12, 10), 0u);   // 0 stays 0
  EXPECT_EQ(plane.value(10, 13), 20u);  // already lower than 76
  EXPECT_EQ(plane.value(10, 12), 51u);

  // Double precision: 510.0 / 50 x 25 is just below 255.
  PoolBitmap edge = filledPlane(64, 64, 255);
  edge.drawGradientDab(dab(30.0, 30.0, 50), IRectangle(0, 0, 64, 64));
  EXPECT_EQ(edge.value(55, 30), 254u);

  PoolBitmap sparse(ISize(128, 128), 255);
  sparse.createTile(1);
  sparse.drawGradientDab(dab(64.0, 10.0, 20), IRectangle(0, 0, 128, 128));
  EXPECT_EQ(sparse.tile(0), nullptr);  // absent tiles stay absent
  EXPECT_EQ(sparse.value(64, 10), 0u);
  // At distance 1 the dab would give 25 here, but tile 0 is absent, so the default is read.
  EXPECT_EQ(sparse.value(63, 10), 255u);
}

TEST_F(PoolBitmapTest, DabSizeZeroAndDabsOutsideTheClip) {
  for (bool sse : {false, true}) {
    setSse(sse);
    PoolBitmap plane = filledPlane(64, 64, 255);
    // The two paths report a zero diameter differently, 0 from the plain one and 1 from SSE. A dab
    // that misses the clip still returns 1.
    EXPECT_EQ(plane.drawGradientDab(dab(10, 10, 0), IRectangle(0, 0, 64, 64)), sse ? 1 : 0);
    // The box of this dab (columns up to 21) lies wholly left of the clip.
    EXPECT_EQ(plane.drawGradientDab(dab(10, 10, 20), IRectangle(22, 0, 64, 64)), 1);
    EXPECT_TRUE(std::all_of(plane.tile(0), plane.tile(0) + 4096, [](uint8_t v) { return v == 255; })) << sse;
    // A clip reaching beyond the plane is cut to it.
    plane.drawGradientDab(dab(60, 60, 20), IRectangle(0, 0, 1000, 1000));
    EXPECT_EQ(plane.value(60, 60), 0u) << sse;
  }
}

TEST_F(PoolBitmapTest, SseAndPlainDabsAgreeWithinOneAndKeepToTheClip) {
  struct Case { double x, y; int32_t diameter; IRectangle clip; };
  const Case cases[] = {
      {40.3, 33.7, 25, IRectangle(37, 30, 51, 45)},  // clip edges inside groups of four
      {64.0, 64.0, 256, IRectangle(1, 3, 126, 127)},
      {10.5, 70.25, 7, IRectangle(9, 66, 11, 75)},
      {100.9, 2.1, 40, IRectangle(0, 0, 128, 128)},
  };
  for (const Case& c : cases) {
    PoolBitmap plain = filledPlane(128, 128, 255);
    // In the first case the dab gives about 20 at this pixel, so the 3 must survive on every path.
    plain.setValue(int32_t(c.x) + 1, int32_t(c.y), 3);
    // The copies are taken before anything is drawn and must hold tiles of their own, or the three
    // results and the untouched state would run together.
    const PoolBitmap before(plain);
    PoolBitmap sse(plain);
    PoolBitmap portable(plain);
    setSse(false);
    plain.drawGradientDab(dab(c.x, c.y, c.diameter), c.clip);
    setSse(true);
    sse.drawGradientDab(dab(c.x, c.y, c.diameter), c.clip);
    // Here the diameter is a plain pixel count, unlike in GradientDab, while the centre stays
    // 16.16. The final 2 is the number of tiles across, 128 / 64.
    const GradRecord record{dab(c.x, c.y, 0).x, dab(c.x, c.y, 0).y, c.diameter, c.clip.minX(), c.clip.minY(),
                            c.clip.maxX(),      c.clip.maxY(),      portable.tileTable(), 2};
    vlsse::drawGradPortable(record);
    int changed = 0;
    for (int32_t y = 0; y < 128; ++y) {
      for (int32_t x = 0; x < 128; ++x) {
        const int32_t p = int32_t(plain.value(x, y)), s = int32_t(sse.value(x, y)), q = int32_t(portable.value(x, y));
        if (!c.clip.contains(IPoint(x, y))) {
          const int32_t b = int32_t(before.value(x, y));
          ASSERT_TRUE(p == b && s == b && q == b) << x << "," << y << " outside the clip";
          continue;
        }
        ASSERT_LE(std::abs(s - p), 1) << x << "," << y;
        ASSERT_LE(std::abs(q - p), 1) << x << "," << y;
        if (p < 255) ++changed;
      }
    }
    // Without this, a dab that drew nothing would pass the comparisons above.
    EXPECT_GT(changed, 0);
  }
}

TEST_F(PoolBitmapTest, DrawGradRunsOnSeveralThreadsAtOnce) {
  // Each thread draws its own plane; shared scratch state would mix them.
  constexpr int kThreads = 8;
  std::vector<PoolBitmap> planes;
  // The vector is complete before a thread starts, because the threads hold references to its
  // elements and growth could move them.
  for (int k = 0; k < kThreads; ++k) planes.push_back(filledPlane(256, 256, 255));
  PoolBitmap reference[2] = {filledPlane(256, 256, 255), filledPlane(256, 256, 255)};
  auto paint = [](PoolBitmap& plane, int k) {
    for (int i = 0; i < 200; ++i) {
      // Position and size depend on both i and k, so the planes differ and a mix-up shows. Centres
      // run from 20 to 219 and diameters from 5 to 44.
      const GradRecord r{(20 + (i * 7 + k * 31) % 200) << 16, (20 + (i * 13 + k * 17) % 200) << 16, 5 + (k * 9 + i) % 40,
                         0, 0, 256, 256, plane.tileTable(), 4};
      draw_grad(&r);
    }
  };
  // The references are painted on this thread before the others start, so nothing can disturb
  // them.
  paint(reference[0], 0);
  paint(reference[1], 1);
  std::vector<std::thread> threads;
  // std::ref is needed because std::thread copies its arguments and paint takes the plane by
  // reference.
  for (int k = 0; k < kThreads; ++k) threads.emplace_back(paint, std::ref(planes[k]), k);
  for (auto& t : threads) t.join();
  // Planes 0 and 1 have a reference; the other six keep more threads drawing meanwhile.
  for (int k = 0; k < 2; ++k)
    for (uint32_t t = 0; t < 16; ++t)
      ASSERT_EQ(std::memcmp(planes[k].tile(t), reference[k].tile(t), 4096), 0) << k << " tile " << t;
}
