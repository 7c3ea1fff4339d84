#include "tools/PenTool.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/imagestore/BmpBytes.h"
#include "tests/picture/Recorder.h"
#include "tests/tools/ToolFixture.h"
#include "tools/AirBrushTool.h"
#include "tools/BlendTool.h"
#include "tools/ColorPickTool.h"
#include "tools/DuplicateTool.h"
#include "tools/EraserSwitch.h"
#include "tools/EraserTool.h"
#include "tools/HandTool.h"
#include "tools/LineDrawTool.h"
#include "tools/PencilTool.h"
#include "tools/SmudgeTool.h"

namespace {

using PenToolTest = ToolFixture;

// The hard round brush of diameter 10: a 14 x 14 mask.
constexpr uint32_t kDiameter10 = 9;

TEST(PenToolSpacing, FromTheMaskWidthAndTheInterval) {
  struct Case {
    uint32_t width;
    int32_t interval;
    int64_t spacing;
  };
  const Case cases[] = {
      {14, 20, 183500},  // 2.8 pixels, truncated
      {5, 20, 65536},
      {5, 1, 65536},  // raised to one pixel
      {14, 0, 65536},
      {14, -30, 65536},
      {400, 100, 26214400},  // 400 x 100 x 65536 is beyond 32 bits
      {400, 82, 21495808},
      {104, 2147483647, int64_t(104) * 2147483647 * 65536 / 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PenTool::spacingFor(c.width, c.interval), c.spacing) << c.width << " " << c.interval;
}

TEST_F(PenToolTest, StrokeStepsOneSpacingAtATimeAndCarriesTheRest) {
  auto p = blankPicture(64, 64);
  RecordingBrush brush;
  brush.brushIndex = kDiameter10;
  brush.pressOption = PenTool::kPressNone;
  CurrentTool current(brush);
  EXPECT_TRUE(p->toolButtonDown(at(10, 20)));
  EXPECT_TRUE(p->toolMouseMove(at(20, 20)));
  ASSERT_EQ(brush.dabs.size(), 4u);
  const int32_t start = 10 * 65536;
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(brush.dabs[k].x, start + k * 183500) << k;
    EXPECT_EQ(brush.dabs[k].y, 20 * 65536) << k;
  }
  // 8.4 pixels on: the rest of the move waits for the next one.
  EXPECT_EQ(brush.lastLocation.x, start + 3 * 183500);
  // The dabs at 12.8, 15.6 and 18.4 reach columns 6 to 24 and rows 14 to 26.
  EXPECT_EQ(p->dirtyRect(), IRectangle(6, 14, 25, 27));
  EXPECT_TRUE(p->isDirty());

  EXPECT_TRUE(p->toolMouseMove(at(22, 20)));
  ASSERT_EQ(brush.dabs.size(), 5u);
  EXPECT_EQ(brush.dabs[4].x, start + 4 * 183500);
  p->toolButtonUp(at(22, 20));
}

TEST_F(PenToolTest, ShortMovesAddUpAndOnePixelIsTheLeastSpacing) {
  auto p = blankPicture(64, 64);
  RecordingBrush brush;
  brush.pressOption = PenTool::kPressNone;
  CurrentTool current(brush);

  // The 5 x 5 mask at interval 1: one dab a pixel of travel.
  brush.drawInterval = 1;
  p->toolButtonDown(at(10, 10));
  EXPECT_TRUE(p->toolMouseMove(at(13, 10)));
  ASSERT_EQ(brush.dabs.size(), 4u);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(brush.dabs[k].x, (10 + k) * 65536) << k;
  p->toolButtonUp(at(13, 10));

  // 2.8-pixel spacing and moves of one pixel: nothing until they sum to it.
  brush.dabs.clear();
  brush.brushIndex = kDiameter10;
  brush.drawInterval = 20;
  p->toolButtonDown(at(30, 30));
  for (double x : {31.0, 32.0}) {
    EXPECT_FALSE(p->toolMouseMove(at(x, 30))) << x;
    EXPECT_EQ(brush.lastLocation.x, 30 * 65536) << x;
  }
  EXPECT_TRUE(p->toolMouseMove(at(33, 30)));
  ASSERT_EQ(brush.dabs.size(), 2u);
  EXPECT_EQ(brush.dabs[1].x, 30 * 65536 + 183500);
  p->toolButtonUp(at(33, 30));
}

TEST_F(PenToolTest, PressureIsInterpolatedLinearlyAlongTheStroke) {
  auto p = blankPicture(64, 64);
  RecordingBrush brush;
  brush.brushIndex = kDiameter10;
  brush.pressOption = PenTool::kPressOpacity;
  CurrentTool current(brush);
  FixedLocation press = at(10, 10);
  press.pressure = 0;
  p->toolButtonDown(press);
  FixedLocation move = at(20, 10);
  move.pressure = 10 << 20;
  p->toolMouseMove(move);
  ASSERT_EQ(brush.dabs.size(), 4u);
  const int32_t step = brush.dabs[1].pressure;
  // A tenth of the pressure change for each 183500 / 65536 pixels.
  EXPECT_NEAR(step, (10 << 20) * (183500 / 65536.0) / 10, 1);
  EXPECT_EQ(brush.dabs[2].pressure, 2 * step);
  EXPECT_EQ(brush.dabs[3].pressure, 3 * step);
  EXPECT_EQ(brush.lastLocation.pressure, 3 * step);
}

// A dab that changes nothing still marks the picture changed, with an
// empty dirty rectangle.
TEST_F(PenToolTest, AStrokeOverFullCoverageIsChangedWithNothingToRedraw) {
  auto p = blankPicture(6, 6);
  RecordingBrush brush;
  brush.brushIndex = 29;  // diameter 30: its core covers the picture
  brush.pressOption = PenTool::kPressNone;
  brush.drawType = 254;  // sets the coverage to the strength at once
  brush.transparency = 99;
  CurrentTool current(brush);
  EXPECT_TRUE(p->toolButtonDown(at(3, 3)));
  EXPECT_EQ(coverageAt(*p, 0, 0), 253u);
  EXPECT_EQ(coverageAt(*p, 5, 5), 253u);
  p->setDirty(false);
  p->setDirtyRect(IRectangle(1, 1, 2, 2));
  // One dab 6.8 pixels on, its core still over the whole picture.
  EXPECT_FALSE(p->toolMouseMove(at(13, 3)));
  EXPECT_EQ(brush.dabs.size(), 2u);
  EXPECT_TRUE(p->isDirty());
  EXPECT_EQ(p->dirtyRect(), IRectangle());
  p->toolButtonUp(at(13, 3));
}

TEST_F(PenToolTest, ABrushWithoutAMaskPaintsAndMeasuresNothing) {
  auto p = blankPicture(32, 32);
  RecordingBrush brush;
  brush.brushType = bitmapSet2;
  CurrentTool current(brush);
  for (uint8_t option : {PenTool::kPressNone, PenTool::kPressSize, PenTool::kPressOpacity}) {
    brush.pressOption = option;
    p->setDirty(false);
    EXPECT_FALSE(p->toolButtonDown(at(10, 10))) << int(option);
    EXPECT_FALSE(p->toolMouseMove(at(20, 10))) << int(option);
    EXPECT_EQ(brush.lastLocation.x, 10 * 65536) << int(option);
    EXPECT_FALSE(p->isDirty()) << int(option);
    p->toolButtonUp(at(20, 10));
  }
  EXPECT_EQ(coverageAt(*p, 10, 10), 0u);
}

// Every variant: a press, a move, two ticks and a release over a painted
// picture change nothing.
TEST_F(PenToolTest, NoVariantPaintsWithABrushWithoutAMask) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<PenTool>()> make;
  };
  const Case cases[] = {
      {"pencil", [] { return std::make_unique<PencilTool>(); }},
      {"air brush", [] { return std::make_unique<AirBrushTool>(); }},
      {"line", [] { return std::make_unique<LineDrawTool>(); }},
      {"eraser", [] { return std::make_unique<EraserTool>(); }},
      {"blend", [] { return std::make_unique<BlendTool>(); }},
      {"smudge", [] { return std::make_unique<SmudgeTool>(); }},
      {"duplicate", [] { return std::make_unique<DuplicateTool>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = blankPicture(32, 32);
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 32; ++x) p->setCurrentPixel(IPoint(x, y), rgba(uint32_t(8 * x), uint32_t(8 * y), 0, 255));
    std::unique_ptr<PenTool> tool = c.make();
    tool->brushType = bitmapSet2;
    CurrentTool current(*tool);
    // The duplicate tool's source.
    p->toolButtonDown(at(4, 4, 2));
    p->toolButtonUp(at(4, 4, 2));
    p->setDirty(false);
    EXPECT_FALSE(p->toolButtonDown(at(10, 10)));
    EXPECT_FALSE(p->toolMouseMove(at(20, 14)));
    EXPECT_FALSE(p->toolButtonRepeat(at(20, 14)));
    EXPECT_FALSE(p->toolButtonRepeat(at(24, 14)));
    EXPECT_FALSE(p->toolButtonUp(at(24, 14)));
    EXPECT_FALSE(p->isDirty());
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 32; ++x) {
        ASSERT_EQ(coverageAt(*p, x, y), 0u) << x << "," << y;
        ASSERT_EQ(sheetPixelAt(*p, x, y), rgba(uint32_t(8 * x), uint32_t(8 * y), 0, 255)) << x << "," << y;
      }
  }
}

// A pressure option that is none of the three places no dab.
TEST_F(PenToolTest, AnUnknownPressureOptionPlacesNoDab) {
  auto p = blankPicture(32, 32);
  RecordingBrush brush;
  brush.pressOption = 3;
  CurrentTool current(brush);
  EXPECT_FALSE(p->toolButtonDown(at(10, 10)));
  EXPECT_FALSE(p->toolMouseMove(at(20, 10)));
  EXPECT_TRUE(brush.dabs.empty());
  // The steps are walked all the same.
  EXPECT_EQ(brush.lastLocation.x, 20 * 65536);
  p->toolButtonUp(at(20, 10));
}

// Alt alone picks colours for the whole stroke and Ctrl alone scrolls; any
// other combination paints.
TEST_F(PenToolTest, DelegationTakesTheExactFlagsOfThePress) {
  ColorPickTool picker;
  HandTool hand;
  const PixelColor green = rgba(0, 200, 0, 255);
  const PixelColor blue = rgba(0, 0, 255, 255);
  struct Case {
    int32_t flags;
    bool paints;
    bool picks;
    bool scrolls;
  };
  const Case cases[] = {
      {0, true, false, false}, {1, true, false, false}, {4, false, true, false},
      {5, true, false, false}, {2, false, false, true}, {6, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    auto p = blankPicture(32, 32);
    Recorder recorder;
    recorder.handleNotificationsFor(*p);
    p->setCurrentPixel(IPoint(10, 10), green);
    p->setCurrentPixel(IPoint(15, 10), blue);
    model().setForeColor(rgba(255, 0, 0, 255));
    BrushTool brush;
    brush.pressOption = PenTool::kPressNone;
    brush.lastLocation = at(1, 1);
    CurrentTool current(brush);
    movePointerTo(IPoint(100, 100));
    EXPECT_EQ(p->toolButtonDown(at(10, 10, c.flags)) != 0, c.paints);
    movePointerTo(IPoint(90, 120));
    EXPECT_EQ(p->toolMouseMove(at(15, 10, c.flags)) != 0, c.paints);
    EXPECT_EQ(brush.delegate, c.paints ? 0 : c.picks ? 1 : 2);
    EXPECT_EQ(coverageAt(*p, 10, 10) != 0, c.paints);
    // The colour is picked again at every move.
    PixelColor visibleBlue;
    p->getVisiblePixel(IPoint(15, 10), visibleBlue);
    EXPECT_EQ(model().foreColor(), c.picks ? visibleBlue : rgba(255, 0, 0, 255));
    std::vector<uintptr_t> scrolls;
    for (const auto& [id, data] : recorder.events)
      if (id == NotifyScroll) scrolls.push_back(data);
    EXPECT_EQ(scrolls, c.scrolls ? std::vector<uintptr_t>{scrollEventData(-10, 20)} : std::vector<uintptr_t>{});
    // The delegation leaves the last dab's place alone.
    if (!c.paints) {
      EXPECT_EQ(brush.lastLocation.x, at(1, 1).x);
    }
    p->toolButtonUp(at(15, 10, c.flags));
    EXPECT_EQ(brush.delegate, 0);
    recorder.stopHandlingNotificationsFor(*p);
  }
}

TEST_F(PenToolTest, KeysPressedDuringAStrokeChangeNothing) {
  ColorPickTool picker;
  HandTool hand;
  auto p = blankPicture(32, 32);
  BrushTool brush;
  brush.pressOption = PenTool::kPressNone;
  CurrentTool current(brush);
  p->toolButtonDown(at(10, 10));
  EXPECT_TRUE(p->toolMouseMove(at(14, 10, 4)));
  EXPECT_TRUE(p->toolMouseMove(at(18, 10, 2)));
  EXPECT_NE(coverageAt(*p, 18, 10), 0u);
  p->toolButtonUp(at(18, 10));
  // A Ctrl stroke, released, and a plain press paints again.
  p->toolButtonDown(at(20, 20, 2));
  EXPECT_FALSE(p->toolMouseMove(at(24, 20)));
  p->toolButtonUp(at(24, 20));
  EXPECT_TRUE(p->toolButtonDown(at(20, 20)));
  p->toolButtonUp(at(20, 20));
}

TEST_F(PenToolTest, SetBrushTakesTheBrushOrHandsItToTheEraser) {
  BrushTool brush, eraser;
  brush.setBrush(softRound, 5, false);
  EXPECT_EQ(brush.brushType, softRound);
  EXPECT_EQ(brush.brushIndex, 5u);
  // No eraser yet: the brush goes nowhere.
  brush.setBrush(bitmapSet1, 3, true);
  EXPECT_EQ(brush.brushType, softRound);
  theEraserTool = &eraser;
  brush.setBrush(bitmapSet1, 3, true);
  theEraserTool = nullptr;
  EXPECT_EQ(eraser.brushType, bitmapSet1);
  EXPECT_EQ(eraser.brushIndex, 3u);
  EXPECT_EQ(brush.brushType, softRound);
  EXPECT_EQ(brush.brushIndex, 5u);
  // The brush window's choice reaches the current tool, and activating a
  // tool makes its brush the current one.
  CurrentTool current(brush);
  brushes().setCurrentBrush(hardRound, 42, false);
  EXPECT_EQ(brush.brushType, hardRound);
  EXPECT_EQ(brush.brushIndex, 42u);
  brush.brushType = softRound;
  brush.brushIndex = 17;
  brush.activate();
  EXPECT_EQ(brushes().currentType(), softRound);
  EXPECT_EQ(brushes().currentIndex(), 17u);
  EXPECT_EQ(brush.sheetType(), kRasterSheet);
}

// A wide bitmap brush: its spacing is beyond what 32 bits hold in the
// product of width, interval and 65536.
class WideBitmapBrushTest : public ToolFixture {
protected:
  ProgramFolder::Options folderOptions() const override { return {.plugIns = false, .missingBrush = 1}; }
  void prepareFolder(const ProgramFolder& folder) override {
    folder.write("Brush/brush1.bmp", greyBmp(400, 1, std::vector<uint8_t>(400, 255)).bytes());
  }
};

TEST_F(WideBitmapBrushTest, SpacingOfTheWholeWidth) {
  ASSERT_EQ(brushes().getBrush(bitmapSet1, 0, 255, false)->width(), 400);
  auto p = blankPicture(64, 8);
  RecordingBrush brush;
  brush.brushType = bitmapSet1;
  brush.drawInterval = 100;
  CurrentTool current(brush);
  p->toolButtonDown(at(0, 2));
  p->toolMouseMove(at(1000, 2));
  ASSERT_EQ(brush.dabs.size(), 3u);
  EXPECT_EQ(brush.dabs[1].x, 400 * 65536);
  EXPECT_EQ(brush.dabs[2].x, 800 * 65536);
  p->toolButtonUp(at(1000, 2));
}

}  // namespace
