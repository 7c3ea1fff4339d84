// The tone curve: picking points, their handles, the curve drawn and read
// back into a table.
#include "dialogs/ToneCurve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "imagestore/Bitmap.h"
#include "imagestore/LookupTable.h"
#include "platform/gfx/Gpi.h"

static void PrintTo(const ToneCurve::Segment& s, std::ostream* out) {
  for (const IPoint& p : {s.from, s.first, s.second, s.to}) *out << "(" << p.x() << ", " << p.y() << ")";
}

namespace {
LookupTable filled(uint8_t value) {
  LookupTable t;
  for (int i = 0; i < 256; ++i) t[std::size_t(i)] = value;
  return t;
}
// The curve's eight cubics built from its points and handles: (P0, P0,
// in1, P1), (Pj-1, out j-1, in j, Pj) for j = 2 to 7, (P7, out7, P8, P8).
std::vector<ToneCurve::Segment> expectedSegments(const ToneCurve& curve) {
  auto in = [&](int32_t j) { return curve.handlesOf(j).incoming; };
  auto out = [&](int32_t j) { return curve.handlesOf(j).outgoing; };
  std::vector<ToneCurve::Segment> cubics = {{curve.point(0), curve.point(0), in(1), curve.point(1)}};
  for (int32_t j = 2; j < 8; ++j) cubics.push_back({curve.point(j - 1), out(j - 1), in(j), curve.point(j)});
  cubics.push_back({curve.point(7), out(7), curve.point(8), curve.point(8)});
  return cubics;
}

// The table of cubics sampled finely and rounded to pixels: the lowest
// pixel of each column, the identity where a column has none.
std::vector<int> sampledTable(const std::vector<ToneCurve::Segment>& cubics) {
  std::vector<int> table = identity(), lowest(256, 256);
  for (const ToneCurve::Segment& c : cubics)
    for (int i = 0; i <= 4096; ++i) {
      const double t = i / 4096.0, u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
      const long column = std::lround(a * c.from.x() + b * c.first.x() + d * c.second.x() + e * c.to.x());
      const long row = std::lround(a * c.from.y() + b * c.first.y() + d * c.second.y() + e * c.to.y());
      if (column >= 0 && column < 256 && row >= 0 && row < 256)
        lowest[std::size_t(column)] = std::min(lowest[std::size_t(column)], int(row));
    }
  for (std::size_t x = 0; x < 256; ++x)
    if (lowest[x] < 256) table[x] = lowest[x];
  return table;
}
}  // namespace

TEST(ToneCurve, PointsAreHitWithinFourPixels) {
  ToneCurve curve;
  EXPECT_EQ(curve.pointAt(IPoint(96 - 4, 96 + 4)), 3);
  EXPECT_EQ(curve.pointAt(IPoint(96 - 5, 96)), -1);
  EXPECT_EQ(curve.pointAt(IPoint(96, 96 - 5)), -1);
  EXPECT_EQ(curve.pointAt(IPoint(255, 251)), 8);
  EXPECT_EQ(curve.pointAt(IPoint(0, 0)), 0);
  curve.setHeight(3, 300);
  EXPECT_EQ(curve.point(3), IPoint(96, 255)) << "pinned at the top";
  curve.setHeight(3, -20);
  EXPECT_EQ(curve.point(3), IPoint(96, 0)) << "pinned at the bottom";
  curve.reset();
  EXPECT_EQ(curve.point(3), IPoint(96, 96));
  EXPECT_EQ(curve.point(8), IPoint(255, 255));
}

TEST(ToneCurve, HandlesFollowTheWholeQuotientOfTheNeighboursRise) {
  struct Case {
    const char* what;
    int32_t before, after;  // heights of points 2 and 4 around point 3
    IPoint incoming, outgoing;
  } cases[] = {
      {"a rise below 64 is flat", 96, 159, IPoint(88, 96), IPoint(104, 96)},
      {"a rise of 64 is 45 degrees", 64, 128, IPoint(90, 90), IPoint(101, 101)},
      {"a fall of 64 is -45 degrees", 128, 64, IPoint(90, 101), IPoint(101, 90)},
      {"a rise of 128 is about 63.4 degrees", 0, 128, IPoint(92, 88), IPoint(99, 103)},
  };
  for (const Case& c : cases) {
    ToneCurve curve;
    curve.setHeight(2, c.before);
    curve.setHeight(4, c.after);
    const ToneCurve::Handles h = curve.handlesOf(3);
    EXPECT_EQ(h.incoming, c.incoming) << c.what;
    EXPECT_EQ(h.outgoing, c.outgoing) << c.what;
  }
  // Around point 7 the neighbours lie 63 apart; handle heights are held.
  ToneCurve curve;
  curve.setHeight(6, 255);
  curve.setHeight(7, 252);
  curve.setHeight(8, 255);
  EXPECT_EQ(curve.handlesOf(7).outgoing, IPoint(232, 252));
  curve.setHeight(6, 192);
  curve.setHeight(8, 255);
  curve.setHeight(7, 253);
  EXPECT_EQ(curve.handlesOf(7).outgoing, IPoint(229, 255)) << "63 apart: 45 degrees, held at 255";
}

TEST(ToneCurve, TheStraightCurveGivesTheIdentityAndRaisedPointsLiftTheTable) {
  LookupTable table = filled(7);
  ToneCurve curve;
  curve.rasterize(table);
  EXPECT_EQ(entries(table), identity());

  // Raising the middle point lifts its column and its neighbourhood, and
  // the table rises monotonically from 0 to 255.
  curve.setHeight(4, 200);
  curve.rasterize(table);
  EXPECT_EQ(table[128], 200);
  EXPECT_GT(table[112], 112);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[255], 255);

  // The end points move the levels of inputs 0 and 255.
  curve.reset();
  curve.setHeight(0, 40);
  curve.setHeight(8, 210);
  curve.rasterize(table);
  EXPECT_EQ(table[0], 40);
  EXPECT_EQ(table[255], 210);
}

TEST(ToneCurve, EachColumnTakesItsLowestBlackRowOrKeepsItsEntry) {
  MonoBitmap bits(ISize(256, 256), 0xFF);
  auto black = [&](int32_t x, int32_t y) {
    bits.bits()[std::size_t(y) * bits.stride() + std::size_t(x >> 3)] &= uint8_t(~(0x80 >> (x & 7)));
  };
  black(0, 17);
  black(0, 90);
  black(9, 255);
  black(255, 0);
  LookupTable table = filled(33);
  ToneCurve::readColumns(bits, table);
  EXPECT_EQ(table[0], 17);
  EXPECT_EQ(table[9], 255);
  EXPECT_EQ(table[255], 0);
  EXPECT_EQ(table[1], 33) << "a column without black keeps its entry";
  EXPECT_EQ(table[254], 33);
}

TEST(ToneCurve, AFailedReadBackLeavesTheTable) {
  LookupTable table = filled(5);
  ToneCurve curve;
  setGpiFailureForTesting("GpiQueryBitmapBits");
  EXPECT_THROW(curve.rasterize(table), IAccessError);
  setGpiFailureForTesting(nullptr);
  EXPECT_EQ(entries(table), std::vector<int>(256, 5));
}

TEST(ToneCurve, TheTableFollowsTheEightSegmentsFromTheirControlPoints) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> heights;  // point, height
  } cases[] = {
      {"the straight curve", {}},
      {"point 1 raised", {{1, 120}}},
      {"the first point high, point 1 low", {{0, 200}, {1, 20}}},
      {"a wave", {{1, 200}, {2, 20}, {3, 220}, {4, 30}, {5, 230}, {6, 40}, {7, 160}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToneCurve curve;
    for (const auto& [point, height] : c.heights) curve.setHeight(point, height);
    const std::vector<ToneCurve::Segment> want = expectedSegments(curve);
    const auto drawn = curve.segments();
    EXPECT_EQ(std::vector<ToneCurve::Segment>(drawn.begin(), drawn.end()), want);
    // The table is read from those cubics; the platform's drawing and the
    // fine samples part by a pixel or two where the curve is steep.
    LookupTable table = filled(0);
    curve.rasterize(table);
    const std::vector<int> sampled = sampledTable(want), got = entries(table);
    for (std::size_t x = 0; x < 256; ++x) EXPECT_LE(std::abs(got[x] - sampled[x]), 2) << "column " << x;
  }
  // Point 1 raised: the first cubic starts with point 0 twice and bends in
  // through point 1's incoming handle at 45 degrees.
  ToneCurve raised;
  raised.setHeight(1, 120);
  EXPECT_EQ(raised.segments()[0], (ToneCurve::Segment{IPoint(0, 0), IPoint(0, 0), IPoint(26, 114), IPoint(32, 120)}));
}
