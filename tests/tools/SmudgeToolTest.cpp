#include "tools/SmudgeTool.h"

#include <gtest/gtest.h>

#include "tests/tools/ToolFixture.h"
#include "tools/ColorPickTool.h"
#include "tools/HandTool.h"

namespace {

using SmudgeToolTest = ToolFixture;

// Red columns up to 5, clear ones from 6; the diameter-1 mask a dab a
// pixel. Each dab mixes the pixel half-way with the one a dab behind, as
// the stroke has left it, a clear pixel mixing as white.
TEST_F(SmudgeToolTest, DabsPullWhatTheStrokePaintedAlong) {
  auto p = blankPicture(16, 16);
  for (int32_t x = 0; x < 6; ++x)
    for (int32_t y = 0; y < 16; ++y) p->setCurrentPixel(IPoint(x, y), rgba(255, 0, 0, 255));
  model().setForeColor(rgba(0, 0, 255, 255));
  SmudgeTool smudge;
  CurrentTool current(smudge);
  EXPECT_FALSE(p->toolButtonDown(at(5, 8)));
  EXPECT_EQ(smudge.lastLocation.x, 5 * 65536);
  EXPECT_EQ(coverageAt(*p, 5, 8), 0u);
  EXPECT_TRUE(p->toolMouseMove(at(7, 8)));
  EXPECT_EQ(sheetPixelAt(*p, 5, 8), rgba(255, 0, 0, 255));
  EXPECT_EQ(sheetPixelAt(*p, 6, 8), rgba(255, 127, 127, 127));
  EXPECT_EQ(sheetPixelAt(*p, 7, 8), rgba(255, 191, 191, 63));
  EXPECT_EQ(sheetPixelAt(*p, 8, 8).alpha, 0u);
  p->toolButtonUp(at(7, 8));
}

TEST_F(SmudgeToolTest, ThePressLaysNoDabAndHandsOverAltAndCtrlStrokes) {
  ColorPickTool picker;
  HandTool hand;
  struct Case {
    int32_t flags;
    uint8_t delegate;
  };
  const Case cases[] = {{0, PenTool::kDelegateNone},
                        {4, PenTool::kDelegateColorPick},
                        {2, PenTool::kDelegateHand},
                        {3, PenTool::kDelegateNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    auto p = blankPicture(16, 16);
    p->setCurrentPixel(IPoint(8, 8), rgba(0, 200, 0, 255));
    SmudgeTool smudge;
    smudge.delegate = 7;
    CurrentTool current(smudge);
    EXPECT_FALSE(p->toolButtonDown(at(8, 8, c.flags)));
    EXPECT_EQ(smudge.delegate, c.delegate);
    EXPECT_EQ(coverageAt(*p, 8, 8), 0u);
    p->toolButtonUp(at(8, 8));
  }
}

}  // namespace
