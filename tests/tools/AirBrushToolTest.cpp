#include "tools/AirBrushTool.h"

#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/ToolFixture.h"
#include "tools/ColorPickTool.h"

namespace {

using AirBrushToolTest = ToolFixture;

// The diameter-1 mask at a pixel corner covers that pixel alone, with 255:
// each dab lays an alpha of 255 / 4 = 63, and the compositor raises the
// stroke's coverage by (256 - coverage) x 63 / 256.
TEST_F(AirBrushToolTest, TicksAtRestBuildTheColourUpAndAMoveWalksTheStroke) {
  auto p = blankPicture(32, 32);
  model().setForeColor(rgba(0, 0, 255, 255));
  AirBrushTool air;
  CurrentTool current(air);
  EXPECT_TRUE(p->toolButtonDown(at(10, 10)));
  EXPECT_EQ(coverageAt(*p, 10, 10), 63u);
  for (uint32_t expected : {110u, 145u, 172u}) {
    p->setDirtyRect(IRectangle());
    EXPECT_TRUE(p->toolButtonRepeat(at(10, 10)));
    EXPECT_EQ(coverageAt(*p, 10, 10), expected);
    EXPECT_EQ(p->dirtyRect(), air.dabBox);
    EXPECT_FALSE(p->dirtyRect().isEmpty());
  }
  EXPECT_EQ(sheetPixelAt(*p, 10, 10).alpha, 172u);
  EXPECT_EQ(coverageAt(*p, 11, 10), 0u);

  // A tick that finds the pointer moved walks the stroke to it, one dab a
  // pixel (the 5-pixel mask at interval 10), and rests there.
  EXPECT_TRUE(p->toolButtonRepeat(at(14, 10)));
  for (int32_t x = 11; x <= 14; ++x) EXPECT_EQ(coverageAt(*p, x, 10), 63u) << x;
  EXPECT_EQ(air.restX, 14.0 * 65536);
  EXPECT_TRUE(p->toolButtonRepeat(at(14, 10)));
  EXPECT_EQ(coverageAt(*p, 14, 10), 110u);

  // A move does not renew the rest: the next tick only catches up with it.
  EXPECT_TRUE(p->toolMouseMove(at(16, 10)));
  EXPECT_EQ(coverageAt(*p, 16, 10), 63u);
  EXPECT_FALSE(p->toolButtonRepeat(at(16, 10)));
  EXPECT_EQ(air.restX, 16.0 * 65536);
  EXPECT_TRUE(p->toolButtonRepeat(at(16, 10)));
  EXPECT_EQ(coverageAt(*p, 16, 10), 110u);
  p->toolButtonUp(at(16, 10));
}

TEST_F(AirBrushToolTest, AStrokeHandedToTheColourPickSpraysNothing) {
  ColorPickTool picker;
  auto p = blankPicture(32, 32);
  AirBrushTool air;
  air.restX = air.restY = 1;
  CurrentTool current(air);
  EXPECT_FALSE(p->toolButtonDown(at(10, 10, 4)));
  EXPECT_EQ(air.restX, 1.0);
  for (double x : {10.0, 20.0}) EXPECT_FALSE(p->toolButtonRepeat(at(x, 10))) << x;
  EXPECT_EQ(coverageAt(*p, 10, 10), 0u);
  EXPECT_EQ(coverageAt(*p, 20, 10), 0u);
  p->toolButtonUp(at(20, 10));
}

}  // namespace
