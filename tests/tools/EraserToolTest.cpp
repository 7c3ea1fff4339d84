/*
 * Draws dabs with the eraser on small pictures and reads back the alpha they leave, then follows
 * the eraser's lifetime and its switch. The eraser registers itself in a global while it lives;
 * the switch uses that to make it the current tool for a stroke and afterwards hands back the tool
 * that was current.
 */
#include "tools/EraserTool.h"

#include <memory>

#include <gtest/gtest.h>

#include "tests/tools/ToolFixture.h"
#include "tools/EraserSwitch.h"

namespace {

using EraserToolTest = ToolFixture;

// An opaque picture: the eraser's diameter-3 dab clears the centre and
// takes the alpha beside it half away, whatever draw type it holds.
TEST_F(EraserToolTest, ErasesWhateverItsDrawType) {
  struct Case {
    uint8_t drawType;
    uint8_t option;
  };
  const Case cases[] = {{255, PenTool::kPressSize}, {0, PenTool::kPressNone}, {4, PenTool::kPressOpacity}, {254, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.drawType) << " " << int(c.option));
    auto p = blankPicture(16, 16);
    for (int32_t x = 0; x < 16; ++x)
      for (int32_t y = 0; y < 16; ++y) p->setCurrentPixel(IPoint(x, y), rgba(10, 200, 30, 255));
    // Red would show in the pixels below if the dab painted instead of erasing.
    model().setForeColor(rgba(255, 0, 0, 255));
    EraserTool eraser;
    eraser.brushIndex = 2;
    eraser.drawType = c.drawType;
    eraser.pressOption = c.option;
    CurrentTool current(eraser);
    EXPECT_TRUE(p->toolButtonDown(at(8, 8)));
    EXPECT_EQ(sheetPixelAt(*p, 8, 8).alpha, 0u);
    // Beside the centre the mask covers 127 of 255, which leaves an alpha of 128; the colour
    // itself is untouched.
    EXPECT_EQ(sheetPixelAt(*p, 9, 8), rgba(10, 200, 30, 128));
    EXPECT_EQ(sheetPixelAt(*p, 12, 8), rgba(10, 200, 30, 255));
    p->toolButtonUp(at(8, 8));
  }
}

TEST_F(EraserToolTest, IsTheEraserWhileItLivesAndTheSwitchMakesItCurrentForAStroke) {
  ASSERT_EQ(theEraserTool, nullptr);
  auto p = blankPicture(16, 16);
  p->setCurrentPixel(IPoint(8, 8), rgba(10, 200, 30, 255));
  BrushTool brush;
  CurrentTool current(brush);
  {
    EraserTool eraser;
    EXPECT_EQ(theEraserTool, &eraser);
    // The brush window's eraser brush reaches it through any pen tool.
    brush.setBrush(softRound, 4, true);
    EXPECT_EQ(eraser.brushType, softRound);
    EXPECT_EQ(eraser.brushIndex, 4u);

    beginEraserSwitch();
    EXPECT_EQ(currentTool, &eraser);
    EXPECT_TRUE(p->toolButtonDown(at(8, 8)));
    p->toolButtonUp(at(8, 8));
    EXPECT_LT(sheetPixelAt(*p, 8, 8).alpha, 255u);
    endEraserSwitch();
    EXPECT_EQ(currentTool, &brush);
  }
  EXPECT_EQ(theEraserTool, nullptr);
  // With no eraser alive, beginning the switch leaves the brush current.
  beginEraserSwitch();
  EXPECT_EQ(currentTool, &brush);
}

}  // namespace
