#include "tools/DuplicateTool.h"

#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/ToolFixture.h"

namespace {

using DuplicateToolTest = ToolFixture;

const PixelColor kRed = rgba(255, 0, 0, 255);
const PixelColor kBlue = rgba(0, 0, 255, 255);
// A new picture's pixels.
const PixelColor kClear = rgba(255, 255, 255, 0);

// A Ctrl-click: the source at (x, y).
void clickSource(Picture& p, double x, double y) {
  p.toolButtonDown(at(x, y, 2));
  p.toolButtonUp(at(x, y, 2));
}

// A clicked press and release at a pixel, with modifier flags.
struct Press {
  double x, y;
  int32_t flags;
  int32_t result;
};

// A red pixel at (4, 4) and a blue row from (5, 4) to (12, 4); the
// diameter-1 mask copies one pixel at full strength.
TEST_F(DuplicateToolTest, CtrlSetsTheSourceShiftForgetsItAndEachPressCopiesFromIt) {
  struct Case {
    const char* name;
    std::vector<Press> presses;
    IPoint painted;  // where the last press lands
    PixelColor result;
    bool sourceSet;
  };
  const Case cases[] = {
      {"no source: nothing", {{10, 10, 0, 0}}, {10, 10}, kClear, false},
      {"Ctrl sets it, without painting", {{4, 4, 2, 1}}, {4, 4}, kRed, true},
      {"the next press copies the source", {{4, 4, 2, 1}, {10, 10, 0, 1}}, {10, 10}, kRed, true},
      {"each press starts from the source again", {{4, 4, 2, 1}, {10, 10, 0, 1}, {6, 10, 0, 1}}, {6, 10}, kRed,
       true},
      {"Shift forgets it", {{4, 4, 2, 1}, {4, 4, 1, 1}, {10, 10, 0, 0}}, {10, 10}, kClear, false},
      {"Shift and Ctrl paint", {{4, 4, 2, 1}, {10, 4, 3, 1}}, {10, 4}, kRed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = blankPicture(16, 16);
    p->setCurrentPixel(IPoint(4, 4), kRed);
    for (int32_t x = 5; x <= 12; ++x) p->setCurrentPixel(IPoint(x, 4), kBlue);
    DuplicateTool duplicate;
    CurrentTool current(duplicate);
    for (const Press& press : c.presses) {
      EXPECT_EQ(p->toolButtonDown(at(press.x, press.y, press.flags)), press.result) << press.x << "," << press.y;
      p->toolButtonUp(at(press.x, press.y, press.flags));
    }
    EXPECT_EQ(sheetPixelAt(*p, c.painted.x(), c.painted.y()), c.result);
    EXPECT_EQ(sheetPixelAt(*p, 4, 4), kRed);
    EXPECT_EQ(duplicate.sourceSet, c.sourceSet);
  }
}

TEST_F(DuplicateToolTest, AStrokeOverItsSourceCopiesWhatItPainted) {
  auto p = blankPicture(16, 16);
  p->setCurrentPixel(IPoint(4, 4), kRed);
  for (int32_t x = 5; x <= 12; ++x) p->setCurrentPixel(IPoint(x, 4), kBlue);
  DuplicateTool duplicate;
  duplicate.drawInterval = 1;
  CurrentTool current(duplicate);
  clickSource(*p, 4, 4);
  // One pixel right of the source: every dab copies the one before it.
  EXPECT_TRUE(p->toolButtonDown(at(5, 4)));
  EXPECT_TRUE(p->toolMouseMove(at(9, 4)));
  p->toolButtonUp(at(9, 4));
  for (int32_t x = 5; x <= 9; ++x) EXPECT_EQ(sheetPixelAt(*p, x, 4), kRed) << x;
  EXPECT_EQ(sheetPixelAt(*p, 10, 4), kBlue);
}

// A source of (0, 4) pressed at (10, 4): the diameter-3 mask's left column
// would copy from outside the picture and is left alone.
TEST_F(DuplicateToolTest, PixelsWhoseSourceLiesOutsideAreLeftAlone) {
  auto p = blankPicture(16, 16);
  for (int32_t x = 0; x < 16; ++x) p->setCurrentPixel(IPoint(x, 4), x < 2 ? kRed : kBlue);
  DuplicateTool duplicate;
  duplicate.brushIndex = 2;
  CurrentTool current(duplicate);
  clickSource(*p, 0, 4);
  EXPECT_TRUE(p->toolButtonDown(at(10, 4)));
  EXPECT_EQ(coverageAt(*p, 9, 4), 0u);
  EXPECT_EQ(sheetPixelAt(*p, 9, 4), kBlue);
  EXPECT_EQ(sheetPixelAt(*p, 10, 4), kRed);
  EXPECT_EQ(coverageAt(*p, 11, 4), 127u);
  p->toolButtonUp(at(10, 4));
}

// The stroke of a source click paints nothing, however far the pointer
// goes from where the last stroke ended.
TEST_F(DuplicateToolTest, DraggingASourceClickPaintsNothing) {
  auto p = blankPicture(32, 16);
  auto pixels = [&] {
    std::vector<PixelColor> all;
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 32; ++x) all.push_back(sheetPixelAt(*p, x, y));
    return all;
  };
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 32; ++x) p->setCurrentPixel(IPoint(x, y), rgba(uint32_t(8 * x), uint32_t(16 * y), 0, 255));
  DuplicateTool duplicate;
  CurrentTool current(duplicate);
  clickSource(*p, 4, 4);
  EXPECT_TRUE(p->toolButtonDown(at(20, 10)));
  p->toolButtonUp(at(20, 10));
  const std::vector<PixelColor> before = pixels();
  p->toolButtonDown(at(4, 8, 2));
  EXPECT_FALSE(p->toolMouseMove(at(8, 8, 2)));
  EXPECT_FALSE(p->toolMouseMove(at(12, 8)));
  p->toolButtonUp(at(12, 8));
  EXPECT_EQ(pixels(), before);
  EXPECT_EQ(duplicate.sourceY, 8 * 65536);
}

}  // namespace
