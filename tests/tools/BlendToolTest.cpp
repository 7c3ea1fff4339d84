#include "tools/BlendTool.h"

#include <gtest/gtest.h>

#include "tests/tools/ToolFixture.h"

namespace {

using BlendToolTest = ToolFixture;

// The diameter-1 mask at a pixel corner covers that pixel alone, fully: the
// pixel gets the mean of its square with the mean's alpha.
TEST_F(BlendToolTest, EachPixelTakesTheMeanOfItsSquare) {
  struct Case {
    const char* name;
    int32_t radius;
    bool clearCorner;  // (4, 4) clear
    IPoint at;
    bool changed;
    PixelColor result;
    uint32_t coverage;
  };
  // The 3 x 3 square about (5, 5) holds red 3 k^2 for k = 0 to 8 from the
  // lower left (a mean of 68 and 48 at the centre), green 90, opaque; (1, 1)
  // is (200, 100, 40) and the rest of the picture a new one's clear white.
  const Case cases[] = {
      {"radius 2: the 3 x 3 square", 2, false, {5, 5}, true, rgba(68, 90, 0, 255), 255},
      // The mean (96, 108, 28) at alpha 255 x 8 / 9, laid over the old
      // pixel at 226.
      {"a clear pixel in the square", 2, true, {5, 5}, true, rgba(90, 105, 24, 255), 226},
      {"radius 1: the pixel alone", 1, false, {5, 5}, true, rgba(48, 90, 0, 255), 255},
      {"radius 0: an empty square", 0, false, {5, 5}, false, rgba(48, 90, 0, 255), 0},
      {"at the corner: the part inside", 2, false, {0, 0}, true, rgba(241, 216, 201, 63), 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = blankPicture(16, 16);
    for (int32_t k = c.clearCorner ? 1 : 0; k < 9; ++k)
      p->setCurrentPixel(IPoint(4 + k % 3, 4 + k / 3), rgba(uint32_t(3 * k * k), 90, 0, 255));
    p->setCurrentPixel(IPoint(1, 1), rgba(200, 100, 40, 255));
    model().setForeColor(rgba(0, 0, 255, 255));
    BlendTool blend;
    blend.pressOption = PenTool::kPressNone;
    blend.radius = c.radius;
    CurrentTool current(blend);
    EXPECT_EQ(p->toolButtonDown(at(c.at.x(), c.at.y())) != 0, c.changed);
    EXPECT_EQ(sheetPixelAt(*p, c.at.x(), c.at.y()), c.result);
    EXPECT_EQ(coverageAt(*p, c.at.x(), c.at.y()), c.coverage);
    p->toolButtonUp(at(c.at.x(), c.at.y()));
  }
}

// Every dab of a stroke averages the picture as it was before the stroke:
// a dab beside one already laid does not see its blend.
TEST_F(BlendToolTest, AStrokeAveragesThePictureFromBeforeIt) {
  auto p = blankPicture(16, 16);
  for (int32_t x = 0; x < 16; ++x)
    for (int32_t y = 0; y < 16; ++y) p->setCurrentPixel(IPoint(x, y), rgba(x % 2 ? 255 : 0, 0, 0, 255));
  BlendTool blend;
  blend.pressOption = PenTool::kPressNone;
  blend.drawInterval = 1;
  CurrentTool current(blend);
  p->toolButtonDown(at(5, 5));
  EXPECT_TRUE(p->toolMouseMove(at(7, 5)));
  // Odd columns, 255, have two neighbours of 0: 255 / 3; even ones 2 x 255 / 3.
  EXPECT_EQ(sheetPixelAt(*p, 5, 5).red, 85u);
  EXPECT_EQ(sheetPixelAt(*p, 6, 5).red, 170u);
  EXPECT_EQ(sheetPixelAt(*p, 7, 5).red, 85u);
  p->toolButtonUp(at(7, 5));
}

}  // namespace
