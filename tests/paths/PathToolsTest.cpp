/*
 * Drives the make-path and freehand tools with presses, moves and releases handed straight to a
 * Picture, then reads back what they left on its path sheet. OneToolTest pairs a tool with a new
 * picture, and `restart` lets one test run a table of cases from the same beginning. The answers
 * of the button and move calls tell whether an input was taken; the path list, the path in
 * progress, the undo count and the dirty rectangle tell what it changed. Sampling depends on the
 * millisecond counter, so the tests set or advance that counter before the input whose timing
 * matters.
 */
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "paths/FreeHandPath.h"
#include "paths/MakePathTool.h"
#include "platform/ui/IFrameWindow.h"
#include "tests/paths/PathToolFixture.h"
#include "tools/BrushContainer.h"

namespace {

constexpr int32_t kShift = FixedLocation::kShift;
constexpr int32_t kCtrl = FixedLocation::kCtrl;
constexpr int32_t kAlt = FixedLocation::kAlt;

// The listed paths as "open 4" / "closed 3", the path in progress as "+2".
std::string shapes(const PathSheet& sheet) {
  // A space goes in only once something is written, so a lone path in progress reads "+3" and one
  // after a listed path reads "open 2 +1". A sheet with neither gives the empty string.
  std::string out;
  for (uint32_t i = 0; i < sheet.paths().count(); ++i) {
    const Path& p = *sheet.paths().getPathAtIndex(i);
    out += std::string(out.empty() ? "" : " ") + (p.closed ? "closed " : "open ") + std::to_string(p.anchorCount());
  }
  if (sheet.currentPath()) out += (out.empty() ? "+" : " +") + std::to_string(sheet.currentPath()->anchorCount());
  return out;
}

// A fresh tool of kind T on a fresh picture for every test; `restart`
// starts both again.
template <class T>
class OneToolTest : public PathToolTest {
protected:
  void SetUp() override {
    PathToolTest::SetUp();
    restart();
  }
  // The CurrentTool is dropped first because it was made on the old tool, which the next
  // assignment destroys. `freshPicture` also puts the counter back to 1000 and starts with an
  // empty undo history, so counts in a table of cases don't add up from one case to the next.
  void restart() {
    current.reset();
    tool = std::make_unique<T>();
    use(*tool);
    freshPicture();
  }
  // The tool is destroyed here, between the CurrentTool that refers to it and the model that the
  // base class resets. Left to the fixture's destructor, it would outlive the model.
  void TearDown() override {
    current.reset();
    tool.reset();
    PathToolTest::TearDown();
  }
  std::unique_ptr<T> tool;
};

using MakePathToolTest = OneToolTest<MakePathTool>;

// Ctrl adds the clicked anchor and ends the path open; Alt adds it and closes the path. Shift held
// as well takes that meaning from Ctrl. A click counts as one undo step even where it leaves no
// path, as the case with Ctrl first shows.
TEST_F(MakePathToolTest, ClicksBuildThePathAndCtrlOrAltEndIt) {
  struct Case {
    const char* name;
    std::vector<FixedLocation> clicks;
    std::string shapes;
    int32_t undoSteps;
  };
  const Case cases[] = {
      {"three clicks and Ctrl", {at(10, 10), at(50, 10), at(50, 50), at(10, 50, kCtrl)}, "open 4", 4},
      {"two clicks and Alt", {at(10, 10), at(50, 10), at(50, 50, kAlt)}, "closed 3", 3},
      {"Ctrl first does nothing", {at(10, 10, kCtrl)}, "", 1},
      {"Alt first closes one point", {at(10, 10, kAlt)}, "closed 1", 1},
      {"Shift and Ctrl+Shift add anchors", {at(10, 10), at(30, 10, kShift), at(30, 30, kCtrl | kShift)}, "+3", 3},
  };
  for (const Case& c : cases) {
    restart();
    for (const FixedLocation& l : c.clicks) click(l);
    EXPECT_EQ(shapes(sheet()), c.shapes) << c.name;
    EXPECT_EQ(picture->undoHistory()->undoCount(), c.undoSteps) << c.name;
    // The tool's own idea of whether the next click begins a path has to agree with the sheet:
    // false after "+3", true after a path has ended or none was begun.
    EXPECT_EQ(tool->startNewPath(), sheet().currentPath() == nullptr) << c.name;
  }
}

// The brush and the colour are set before the first click because the path takes them when it
// begins.
TEST_F(MakePathToolTest, AnchorsGetQuarterChordControlsAndTheClosingAnchorIsSmoothed) {
  model->setForeColor(PixelColor{1, 2, 3, 255});
  theBrushContainer->setCurrentBrush(softRound, 7, false);
  EXPECT_EQ(click(at(10, 10)), 1);
  // Only the path in progress is drawn: the dirty rectangle is its bounds
  // grown by 16 pixels, and the sheet's pixels are not rendered.
  EXPECT_EQ(picture->dirtyRect(), IRectangle(-6, -6, 26, 26));
  EXPECT_EQ(click(at(50, 10)), 1);
  // This reference serves only until the closing click; from then on the path is looked up in the
  // sheet's list.
  Path& building = *sheet().currentPath();
  // The controls a quarter of the chord from either end, to the unit that
  // the trigonometry leaves.
  const IPointArray want = {pixel(10, 10), pixel(20, 10), pixel(40, 10), pixel(50, 10)};
  // The chord from x = 10 to x = 50 is 40 long, a quarter is 10, hence controls at 20 and 40. The
  // size is asserted first because the loop indexes both arrays.
  ASSERT_EQ(building.points().size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_LE(std::abs(building.points()[i].x() - want[i].x()), 1) << i;
    EXPECT_LE(std::abs(building.points()[i].y() - want[i].y()), 1) << i;
  }
  EXPECT_EQ(building.brushType, softRound);
  EXPECT_EQ(building.brushIndex, 7);
  EXPECT_EQ(building.strokeColor, (PixelColor{1, 2, 3, 255}));
  // A brush chosen meanwhile is not the path's.
  theBrushContainer->setCurrentBrush(hardRound, 30, false);
  click(at(50, 50, kAlt));
  ASSERT_EQ(paths().count(), 1u);
  Path& closed = *paths().getPathAtIndex(0);
  EXPECT_EQ(closed.brushIndex, 7);
  EXPECT_EQ(closed.closed, 1);
  EXPECT_EQ(closed.anchorCount(), 3);
  // Three segments of three points each and the starting point: 3 x 3 + 1 = 10. An open path of
  // three anchors would have 7.
  EXPECT_EQ(closed.points().size(), 10u);
  EXPECT_EQ(closed.anchorRecord(0).smooth, 1);
  EXPECT_EQ(closed.anchorRecord(1).smooth, 1);
  EXPECT_TRUE(picture->isModified());
  EXPECT_TRUE(tool->startNewPath());
  // The whole sheet rendered: the stroke is in its pixels.
  EXPECT_FALSE(paths().drawnBounds().isEmpty());
}

TEST_F(MakePathToolTest, AClickAfterUndoBeginsANewPathWhereTheSheetHasNone) {
  click(at(10, 10));
  click(at(50, 10));
  picture->undo();
  // The restored sheet is a copy: no path in progress, while the tool still
  // expects one.
  EXPECT_EQ(sheet().currentPath(), nullptr);
  EXPECT_FALSE(tool->startNewPath());
  // A Ctrl-click is then a first click, which does nothing.
  EXPECT_EQ(click(at(70, 70, kCtrl)), 0);
  EXPECT_EQ(shapes(sheet()), "");
  EXPECT_EQ(click(at(30, 30)), 1);
  ASSERT_NE(sheet().currentPath(), nullptr);
  // Just the new place is in the path, so nothing of the undone clicks is carried over. The
  // Ctrl-click that follows finds a path in progress and ends it with its second anchor.
  EXPECT_EQ(sheet().currentPath()->points(), IPointArray{pixel(30, 30)});
  click(at(60, 30, kCtrl));
  EXPECT_EQ(shapes(sheet()), "open 2");
}

TEST_F(MakePathToolTest, InMaskModeTheSheetIsRenderedAsInNormalModeAndTheMaskStays) {
  // Every pixel of the sheet, or every mask value, rows from y = 0.
  auto values = [this](bool mask) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < picture->size().height(); ++y)
      for (int32_t x = 0; x < picture->size().width(); ++x)
        out.push_back(mask ? picture->getMaskValue(IPoint(x, y)) : sheet().getPixelValue(IPoint(x, y)));
    return out;
  };
  auto closeTriangle = [this] {
    click(at(10, 10));
    click(at(50, 10));
    click(at(50, 50, kAlt));
  };
  // The same triangle is drawn twice, first in normal mode for reference and then on a new picture
  // in mask mode. The mask is read before the second drawing, so its later comparison shows that
  // the clicks left it alone.
  closeTriangle();
  const std::vector<uint32_t> normal = values(false);
  restart();
  picture->setSelectionMode(true);
  ASSERT_TRUE(picture->maskMode());
  const std::vector<uint32_t> mask = values(true);
  closeTriangle();
  // Comparing inside EXPECT_TRUE makes a failure print the short text instead of elements from two
  // vectors of 30,000 values.
  EXPECT_TRUE(values(false) == normal) << "the sheet's pixels";
  EXPECT_TRUE(values(true) == mask) << "the mask";
}

// Both clicks are answered with 0 and the tool still expects to begin a path, yet each click
// counts as an undo step.
TEST_F(MakePathToolTest, NothingHappensOnARasterSheet) {
  picture->setCurrentSheet(picture->getSheetAtIndex(0));
  EXPECT_EQ(click(at(10, 10)), 0);
  EXPECT_EQ(click(at(10, 10, kAlt)), 0);
  EXPECT_TRUE(tool->startNewPath());
  EXPECT_EQ(picture->undoHistory()->undoCount(), 2);
}

class FreeHandPathTest : public OneToolTest<FreeHandPath> {
protected:
  // A move `ms` milliseconds after the last one.
  int32_t moveAfter(uint32_t ms, const FixedLocation& l) {
    // The counter moves before the input is handed on, so successive calls add up: two calls with
    // 50 reach 100 ms unless a check in between restarted the wait.
    advanceMsCountForTesting(ms);
    return picture->toolMouseMove(l);
  }
  // Needs a path in progress, since the pointer is dereferenced unchecked.
  Path& drawn() const { return *sheet().currentPath(); }
};

// Both limits are inclusive: 100 ms and 10 pixels are enough. With the press at 1000, the moves
// come at 1050, 1100, 1150 and 1200; the one at 1100 is near the anchor but restarts the wait, so
// the one at 1200 is the first to add an anchor.
TEST_F(FreeHandPathTest, SamplesEveryHundredMillisecondsAndTenPixels) {
  picture->toolButtonDown(at(10, 10));
  ASSERT_NE(sheet().currentPath(), nullptr);
  EXPECT_EQ(drawn().anchorCount(), 1);
  EXPECT_EQ(moveAfter(50, at(40, 10)), 0);   // too soon
  EXPECT_EQ(moveAfter(50, at(15, 10)), 0);   // 100 ms, but 5 pixels: the wait starts again
  EXPECT_EQ(moveAfter(50, at(40, 10)), 0);   // 50 ms since that check
  EXPECT_EQ(moveAfter(50, at(40, 10)), 1);
  EXPECT_EQ(drawn().anchorCount(), 2);
  EXPECT_EQ(picture->dirtyRect(), pathStepRect(drawn()));
  // The distance is in picture pixels at every zoom.
  FixedLocation zoomed = at(49, 10);
  zoomed.zoom = 8 * kUnit;
  // From (40, 10) to (49, 10) is 9 pixels, too few even at a zoom of 8; the next move, at 10
  // pixels, is taken.
  EXPECT_EQ(moveAfter(100, zoomed), 0);
  EXPECT_EQ(moveAfter(100, at(50, 10)), 1);
  EXPECT_EQ(drawn().anchorCount(), 3);
}

// Below 10 pixels from the last sample the release replaces that anchor's place and pressure; from
// 10 pixels on it adds an anchor. The level is the pressure shifted down by 16 bits, so 0xC80000
// gives 200 and kMouse gives 255.
TEST_F(FreeHandPathTest, TheReleaseMovesTheLastAnchorWhenNearAndAddsOneOtherwise) {
  struct Case {
    FixedLocation release;
    std::vector<uint32_t> pressures;
    IPoint last;
  };
  // Samples at (10, 10) with level 64 and at (40, 10) with level 128.
  const Case cases[] = {
      {at(49, 10, 0, 0xC80000), {64, 200}, pixel(49, 10)},
      {at(50, 10, 0, 0xC80000), {64, 128, 200}, pixel(50, 10)},
      {at(40, 10, 0, kMouse), {64, 255}, pixel(40, 10)},
  };
  for (const Case& c : cases) {
    restart();
    // Set after `restart`, which makes a new tool, and before the press, where the path takes the
    // interval over.
    tool->drawInterval = 35;
    picture->toolButtonDown(at(10, 10, 0, 0x400000));
    moveAfter(100, at(40, 10, 0, 0x800000));
    EXPECT_EQ(picture->toolButtonUp(c.release), 1);
    ASSERT_EQ(paths().count(), 1u);
    Path& path = *paths().getPathAtIndex(0);
    EXPECT_EQ(path.closed, 0);
    EXPECT_EQ(path.drawInterval, 35);
    ASSERT_EQ(path.anchorCount(), int32_t(c.pressures.size()));
    for (uint32_t k = 0; k < c.pressures.size(); ++k) EXPECT_EQ(path.anchorRecord(k).pressure, c.pressures[k]) << k;
    EXPECT_EQ(path.anchorAt(uint32_t(c.pressures.size() - 1)), c.last);
    EXPECT_EQ(sheet().currentPath(), nullptr);
    EXPECT_TRUE(picture->isModified());
    // The whole stroke, from press to release, is one undo step.
    EXPECT_EQ(picture->undoHistory()->undoCount(), 1);
  }
}

// From 0xFFFFFFC0 to the wrap is 64 ms, and 0x23 adds 35, which makes 99; 0x24 makes 100. The
// refused move at 99 ms doesn't restart the wait, so going back to 0xFFFFFFC0 gives an elapsed
// time of 0.
TEST_F(FreeHandPathTest, ElapsedTimeIsTakenAcrossAWrapOfTheCounter) {
  setMsCountForTesting(0xFFFFFFC0u);
  picture->toolButtonDown(at(10, 10));
  setMsCountForTesting(0x23);  // 99 ms later
  EXPECT_EQ(picture->toolMouseMove(at(40, 10)), 0);
  setMsCountForTesting(0xFFFFFFC0u);
  EXPECT_EQ(picture->toolMouseMove(at(40, 10)), 0);
  setMsCountForTesting(0x24);  // 100 ms after the check before
  EXPECT_EQ(picture->toolMouseMove(at(40, 10)), 1);
  EXPECT_EQ(drawn().anchorCount(), 2);
}

TEST_F(FreeHandPathTest, APressDeselectsThePathsAndAStrokeWhoseSheetChangedIsLeft) {
  picture->toolButtonDown(at(10, 10));
  picture->toolButtonUp(at(60, 10));
  ASSERT_EQ(paths().count(), 1u);
  EXPECT_EQ(paths().getPathAtIndex(0)->selected, 1);

  picture->toolButtonDown(at(10, 40));
  EXPECT_EQ(paths().getPathAtIndex(0)->selected, 0);
  // Another tool ended the path meanwhile: the stroke's moves and release
  // leave the sheet alone.
  sheet().endPath(false, false);
  EXPECT_EQ(moveAfter(100, at(60, 40)), 0);
  EXPECT_EQ(picture->toolButtonUp(at(60, 40)), 0);
  // The second stroke had one anchor when it was ended, and it isn't listed; the first stroke
  // remains alone.
  EXPECT_EQ(shapes(sheet()), "open 2");

  picture->setCurrentSheet(picture->getSheetAtIndex(0));
  EXPECT_EQ(picture->toolButtonDown(at(10, 10)), 0);
  EXPECT_EQ(moveAfter(100, at(60, 40)), 0);
  EXPECT_EQ(picture->toolButtonUp(at(60, 40)), 0);
}

TEST_F(FreeHandPathTest, ThePanelSliderSetsTheIntervalFromZeroToHundred) {
  IFrameWindow owner(IString("Main"), 4096, nullptr);
  tool->openToolProp(&owner, true);
  auto* panel = static_cast<FreeHandPathProp*>(tool->prop);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->label.text(), IString("Interval"));
  EXPECT_EQ(panel->slider.numberOfTicks(), 11u);
  EXPECT_EQ(panel->slider.armRange(), 100u);
  EXPECT_EQ(panel->slider.armPixelOffset(), 20u);
  EXPECT_EQ(panel->value.text(), IString("20"));
  // One pixel of the arm's travel is one unit of the interval. Both ends of the range are tried,
  // and 45, which lies between two ticks.
  for (uint32_t offset : {0u, 100u, 45u}) {
    panel->slider.moveArmToPixel(offset);
    processEvents();
    EXPECT_EQ(tool->drawInterval, int32_t(offset));
    EXPECT_EQ(panel->value.text(), IString(offset));
  }
  // While the arm is dragged; other controls are not the panel's business.
  panel->slider.moveArmToPixel(70);
  IControlEvent moving(panel->client, &panel->slider, FreeHandPathProp::kSliderId, IControlEvent::armMoving);
  EXPECT_TRUE(panel->sliderMoving(moving));
  EXPECT_EQ(tool->drawInterval, 70);
  IControlEvent other(panel->client, &panel->value, FreeHandPathProp::kValueId, IControlEvent::armMoving);
  EXPECT_FALSE(panel->sliderMoving(other));
  EXPECT_FALSE(panel->sliderChanged(other));
  // Paths begun afterwards take it.
  picture->toolButtonDown(at(10, 10));
  EXPECT_EQ(drawn().drawInterval, 70);
}

// Both tools: the answers of a path tool, their own brush made current at
// activation and kept in the settings.
TEST_F(PathToolTest, EachToolKeepsItsOwnBrushInTheSettings) {
  // A stored pair and the brush that activation must yield. A type or an index out of range,
  // negative ones included, gives brush 0 of hardRound: for type 2 index 31 is still taken and 32
  // is not.
  struct Stored {
    int32_t type, index;
    BrushType wantType;
    uint32_t wantIndex;
  };
  const Stored stored[] = {{1, 99, softRound, 99}, {2, 31, bitmapSet1, 31}, {2, 32, hardRound, 0},
                           {4, 0, hardRound, 0},   {-1, 3, hardRound, 0},   {0, -5, hardRound, 0}};
  struct Kind {
    const char* prefix;
    std::function<std::unique_ptr<Tool>()> make;
  };
  const Kind kinds[] = {{"MakePath_", [] { return std::make_unique<MakePathTool>(); }},
                        {"FreeHandPath_", [] { return std::make_unique<FreeHandPath>(); }}};
  for (const Kind& kind : kinds) {
    const std::string typeKey = std::string(kind.prefix) + "BrushType";
    const std::string indexKey = std::string(kind.prefix) + "BrushIndex";
    {
      // Missing keys: brush 0 of type 0, nothing written until the end.
      std::unique_ptr<Tool> tool = kind.make();
      EXPECT_TRUE(tool->isPathTool());
      EXPECT_FALSE(tool->isSelectTool());
      EXPECT_EQ(tool->sheetType(), kPathSheet);
      EXPECT_EQ(tool->buttonRepeat(at(1, 1), *picture), 0);
      // On the second round the first tool's keys are already stored, so this also shows that the
      // two tools don't share keys.
      EXPECT_FALSE(folder.settings().containsKeyName(typeKey.c_str()));
      use(*tool);
      tool->setBrush(softRound, 12, false);
      tool->activate();
      EXPECT_EQ(theBrushContainer->currentType(), softRound);
      EXPECT_EQ(theBrushContainer->currentIndex(), 12u);
      current.reset();
    }
    // The CurrentTool and the tool are both gone by now, and the brush has reached the settings.
    EXPECT_EQ(folder.settings().integerWithKey(typeKey.c_str()), 1);
    EXPECT_EQ(folder.settings().integerWithKey(indexKey.c_str()), 12);
    for (const Stored& s : stored) {
      // Stored before the tool is made, so that the new tool finds these values.
      folder.settings().addOrReplaceElementWithKey(typeKey.c_str(), s.type);
      folder.settings().addOrReplaceElementWithKey(indexKey.c_str(), s.index);
      std::unique_ptr<Tool> tool = kind.make();
      use(*tool);
      tool->activate();
      EXPECT_EQ(theBrushContainer->currentType(), s.wantType) << kind.prefix << s.type << "," << s.index;
      EXPECT_EQ(theBrushContainer->currentIndex(), s.wantIndex) << kind.prefix << s.type << "," << s.index;
      current.reset();
    }
  }
}

}  // namespace
