// The tone curve: picking points, their handles, the curve drawn and read
// back into a table.
#include "dialogs/ToneCurve.h"

#include <vector>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "imagestore/Bitmap.h"
#include "imagestore/LookupTable.h"
#include "platform/gfx/Gpi.h"

namespace {
LookupTable filled(uint8_t value) {
  LookupTable t;
  for (int i = 0; i < 256; ++i) t[std::size_t(i)] = value;
  return t;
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
