// The brush window: its pages and cells, clicks making a brush current (for
// the eraser with the pen's eraser end), the gamma slider, the texture page,
// the pop-up of large brushes, and the repaint on a pen tool's activation.
#include "tools/BrushWindow.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/IFrameWindow.h"
#include "tests/tools/ToolFixture.h"
#include "tools/BrushTool.h"
#include "tools/TabletSource.h"

namespace {

struct BrushChoice {
  BrushType type;
  uint32_t index;
  bool toEraser;
  friend bool operator==(const BrushChoice&, const BrushChoice&) = default;
};

// Records each setBrush call instead of acting on it, so a test can tell how often the tool was
// called and with what. The list grows until the test clears it.
struct BrushRecorder : FakeTool {
  void setBrush(BrushType type, uint32_t index, bool toEraser) override {
    chosen.push_back({type, index, toEraser});
  }
  std::vector<BrushChoice> chosen;
};

// A pen near the tablet with the given cursor kind.
class PenNear : public TabletSource {
public:
  // The object registers itself as the tablet source for as long as it lives. The destructor sets
  // null rather than the earlier source, so two of these must not overlap.
  explicit PenNear(uint32_t kind) : kind_(kind) { setTabletSource(this); }
  ~PenNear() override { setTabletSource(nullptr); }
  int32_t query(TabletPacket* packet) override {
    packet->cursorKind = kind_;
    packet->proximity = 1;
    return 0;
  }
  void toFixedLocation(FixedLocation&, const TabletPacket&, const IPoint&) const override {}

private:
  uint32_t kind_;
};

class BrushWindowTest : public ToolFixture {
protected:
  // The rectangle is given by its edges, so the frame measures 550 - 200 = 350 by 420 - 200 = 220,
  // the size the first test expects of the pane.
  void SetUp() override {
    ToolFixture::SetUp();
    frame_ = std::make_unique<IFrameWindow>("Brushes", 1, nullptr);
    frame_->moveSizeTo(IRectangle(200, 200, 550, 420));
  }
  // The pane goes before the frame it was built on. highlightedCell is a global that outlives the
  // test, so it is put back to (-1, -1), which is no cell's corner, or the next test would start
  // with this one's cell.
  void TearDown() override {
    pane_.reset();
    frame_.reset();
    highlightedCell = IPoint(-1, -1);
    ToolFixture::TearDown();
  }
  // Builds the pane on the first call, not in SetUp, so a test can set the gamma or the current
  // brush beforehand and see the pane start from it. Later calls return the same pane.
  BrushWindow& pane() {
    if (!pane_) {
      pane_ = std::make_unique<BrushWindow>(frame_.get(), frame_.get(), &brushes());
      frame_->setClient(pane_.get());
      frame_->show();
      processEvents();
    }
    return *pane_;
  }
  void showPage(uint32_t index) {
    pane().notebook().turnToPage(index);
    processEvents();
  }

  std::unique_ptr<IFrameWindow> frame_;
  std::unique_ptr<BrushWindow> pane_;
};

TEST_F(BrushWindowTest, BuildsItsFivePagesAndIsTheOnePane) {
  BrushWindow& p = pane();
  EXPECT_EQ(theBrushWindow, &p);
  EXPECT_EQ(p.size(), ISize(350, 220));
  EXPECT_EQ(p.notebook().pageCount(), 5u);
  // One tick for each arm offset from 0 to 200, both ends included.
  EXPECT_EQ(p.gammaSlider().numberOfTicks(), 201u);
  EXPECT_EQ(p.resetButton().text(), "Reset");
  EXPECT_FALSE(p.mapCheck().isSelected());
  // The shipped maps, in the order the folder lists them.
  ASSERT_EQ(p.mapList().count(), 2u);
  // Sorted before comparing, because the folder's listing order is not fixed and the check must
  // not depend on it.
  std::vector<IString> names = {p.mapList().itemText(0), p.mapList().itemText(1)};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<IString>{"canvas.bmp", "paper.bmp"}));
  // Destroyed here to see the global pointer cleared. TearDown then resets an empty pointer, which
  // does nothing.
  pane_.reset();
  EXPECT_EQ(theBrushWindow, nullptr);
}

TEST_F(BrushWindowTest, TheGammaSliderMapsItsOffsetToTheGamma) {
  struct Offset {
    uint32_t offset;
    double gamma;
  };
  // Above the middle a step of 20 pixels adds 1; below it divides.
  for (const Offset& o : {Offset{150, 3.5}, Offset{50, 1 / 3.5}, Offset{0, 1 / 6.0}, Offset{200, 6.0},
                          Offset{100, 1.0}, Offset{120, 2.0}, Offset{80, 0.5}}) {
    // Offset 150 lies 50 above the middle: 1 + 50 / 20 = 3.5. Offset 50 lies as far below it and
    // gives the reciprocal, 1 / 3.5. The ends, 0 and 200, give 1/6 and 6.
    EXPECT_DOUBLE_EQ(BrushWindow::gammaAt(o.offset), o.gamma) << o.offset;
  }
  // The way back from a gamma to an offset. 2.0 gives 100 + 20 = 120 and 0.5 gives 80. A gamma
  // beyond the slider's reach stops at an end: 10.0 at 200, 0.01 at 0.
  struct Stored {
    double gamma;
    uint32_t offset;
  };
  for (const Stored& s : {Stored{2.0, 120}, Stored{0.5, 80}, Stored{10.0, 200}, Stored{1.0, 100},
                          Stored{0.01, 0}, Stored{1.0 / 6, 0}, Stored{3.5, 150}}) {
    EXPECT_EQ(BrushWindow::armOffsetFor(s.gamma), s.offset) << s.gamma;
  }

  // The slider starts at the stored gamma, moves it and the button resets.
  brushes().setGamma(2.0);
  BrushWindow& p = pane();
  EXPECT_EQ(p.gammaSlider().armPixelOffset(), 120u);
  // Placing the arm while the pane is built must leave the stored gamma as it was.
  EXPECT_DOUBLE_EQ(brushes().gamma(), 2.0);
  p.gammaSlider().moveArmToPixel(150);
  EXPECT_DOUBLE_EQ(brushes().gamma(), 3.5);
  p.gammaSlider().moveArmToPixel(50);
  EXPECT_DOUBLE_EQ(brushes().gamma(), 1 / 3.5);
  p.resetButton().click();
  processEvents();
  EXPECT_DOUBLE_EQ(brushes().gamma(), 1.0);
  EXPECT_EQ(p.gammaSlider().armPixelOffset(), 100u);
}

TEST_F(BrushWindowTest, AClickOnACellMakesItsBrushCurrent) {
  BrushRecorder tool;
  CurrentTool current(tool);
  BrushWindow& p = pane();
  struct Case {
    uint32_t page;
    IPoint at;
    BrushChoice chosen;
  };
  // Cells are 34 pixels square, in 8 columns and 4 rows counted from the bottom left. On the round
  // page rows 0 and 1 hold hard brushes, rows 2 and 3 soft ones. The point (271, 135) is the
  // grid's last pixel, as 8 * 34 = 272 and 4 * 34 = 136. On the bitmap page (250, 120) is column
  // 7, row 3, so index 3 * 8 + 7 = 31.
  const Case cases[] = {
      {0, IPoint(40, 80), {softRound, 2, false}},    // column 1, row 2: diameter 3
      {0, IPoint(110, 40), {hardRound, 24, false}},  // column 3, row 1: diameter 25
      {0, IPoint(110, 110), {softRound, 24, false}},
      {0, IPoint(271, 135), {softRound, 98, false}},
      {0, IPoint(5, 5), {hardRound, 0, false}},
      {1, IPoint(5, 5), {bitmapSet1, 0, false}},
      {1, IPoint(250, 120), {bitmapSet1, 31, false}},
  };
  for (const Case& c : cases) {
    showPage(c.page);
    ICanvas& page = c.page == 0 ? p.roundPage() : p.bitmapPage();
    // Emptied before each click, so that a size of 1 shows the click reached the tool exactly
    // once.
    tool.chosen.clear();
    click(page, c.at);
    ASSERT_EQ(tool.chosen.size(), 1u) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(tool.chosen[0], c.chosen) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(brushes().currentType(), c.chosen.type);
    EXPECT_EQ(brushes().currentIndex(), c.chosen.index);
    // Integer division drops the place within the cell and leaves its corner: 110 / 34 * 34 = 102.
    EXPECT_EQ(highlightedCell, IPoint(c.at.x() / 34 * 34, c.at.y() / 34 * 34));
  }
  // Beyond the grid, on the second bitmap set and with another button,
  // nothing changes.
  tool.chosen.clear();
  // x 280 falls in column 8 and y 150 in row 4, both one past the grid. The current brush must
  // stay the one the last case chose, bitmap 31.
  click(p.roundPage(), IPoint(280, 10));
  click(p.roundPage(), IPoint(40, 150));
  click(p.roundPage(), IPoint(40, 80), IMouseClickEvent::button2);
  showPage(2);
  click(p.secondSetPage(), IPoint(5, 5));
  EXPECT_TRUE(tool.chosen.empty());
  EXPECT_EQ(brushes().currentType(), bitmapSet1);
  EXPECT_EQ(brushes().currentIndex(), 31u);

  // The pen's eraser end hands the brush to the eraser; the pen's tip not.
  showPage(0);
  for (const uint32_t kind : {4u, 1u}) {
    // Made anew in each pass, so the source is unregistered at the end of one pass before the next
    // pen registers.
    PenNear pen(kind);
    tool.chosen.clear();
    click(p.roundPage(), IPoint(40, 80));
    ASSERT_EQ(tool.chosen.size(), 1u);
    EXPECT_EQ(tool.chosen[0], (BrushChoice{softRound, 2, kind == 4}));
  }
}

TEST_F(BrushWindowTest, TheGridsShowTheMasksAndFrameTheCurrentBrush) {
  // Chosen before the pane exists, so its first painting already has a brush to frame.
  brushes().setCurrentBrush(hardRound, 24, false);
  BrushWindow& p = pane();
  showPage(0);
  // In the points below, a cell's column or row times 34 is its corner, and 17 more its middle.
  Screenshot shot = grab(p.roundPage());
  const IColor black(0, 0, 0), white(255, 255, 255);
  // Small masks drawn inverted: the middle of the hard 25 black.
  EXPECT_EQ(shot.at(3 * 34 + 17, 34 + 17), black);
  EXPECT_LT(shot.at(3 * 34 + 17, 3 * 34 + 17).redMix(), 64) << "the soft 25, dark in its middle";
  EXPECT_EQ(shot.at(0 * 34 + 5, 5), white) << "around the diameter 1";
  // Large ones as a ring with their number: the middle stays white.
  EXPECT_EQ(shot.at(4 * 34 + 17, 34 + 17), white);
  // 14 pixels left of the middle, still well inside the cell, whose edge is 17 away.
  EXPECT_EQ(shot.at(4 * 34 + 17 - 14, 34 + 17), black) << "the ring";
  // The current brush's frame inside its cell.
  EXPECT_EQ(shot.at(3 * 34 + 1, 34 + 20), black);
  EXPECT_EQ(shot.at(2 * 34 + 1, 34 + 20), white);
  grabToPng(*frame_, "brush-window-round");
  showPage(1);
  grabToPng(*frame_, "brush-window-bitmap");
  showPage(2);
  shot = grab(p.secondSetPage());
  EXPECT_EQ(shot.count(black, IRectangle(1, 1, 33, 33)), 0) << "empty cells";
  showPage(3);
  grabToPng(*frame_, "brush-window-pressure");
}

TEST_F(BrushWindowTest, TheTexturePageSwitchesAndLoadsTheMap) {
  MessageBoxResponder boxes(1);
  BrushWindow& p = pane();
  showPage(4);
  p.mapCheck().click();
  EXPECT_EQ(brushes().mapEnabled(), 1);
  // Found by its text, since its place in the list depends on the folder's order.
  p.mapList().select(uint32_t(p.mapList().locateText("paper.bmp")));
  processEvents();
  ASSERT_NE(brushes().map(), nullptr);
  EXPECT_EQ(boxes.count(), 0u);
  // The map's area is 127 by 127, 16129 pixels. Fewer white ones than that prove something was
  // drawn; all of them white prove that nothing was.
  const IRectangle box(170, 10, 297, 137);
  const int32_t boxPixels = box.width() * box.height();
  EXPECT_LT(grab(p.mapPage()).count(IColor(255, 255, 255), box), boxPixels) << "the map shows";
  grabToPng(*frame_, "brush-window-texture");
  p.mapCheck().click();
  EXPECT_EQ(brushes().mapEnabled(), 0);
  processEvents();
  EXPECT_EQ(grab(p.mapPage()).count(IColor(255, 255, 255), box), boxPixels) << "switched off: white";
}

TEST_F(BrushWindowTest, ALargeBrushShowsInAPopUpWhileThePointerRestsOnIt) {
  BrushWindow& p = pane();
  showPage(0);
  // The pop-up is 4 pixels larger than the brush's diameter each way: 37 gives 41, 99 gives 103.
  // It sits on the cell's corner, converted from the page's coordinates.
  moveMouse(p.roundPage(), IPoint(4 * 34 + 10, 34 + 10));  // hard 37
  ASSERT_NE(p.popUp(), nullptr);
  EXPECT_EQ(p.popUp()->size(), ISize(41, 41));
  EXPECT_EQ(p.popUp()->position(), IWindow::mapPoint(IPoint(4 * 34, 34), &p.roundPage(), nullptr));
  EXPECT_EQ(grab(*p.popUp()).at(20, 20), IColor(0, 0, 0)) << "the mask, inverted";
  EXPECT_TRUE(p.roundPage().hasPointerCaptured());
  moveMouse(p.roundPage(), IPoint(7 * 34 + 10, 3 * 34 + 10));  // soft 99
  // Asked for again after each move, because moving to another cell may replace or remove the
  // pop-up.
  ASSERT_NE(p.popUp(), nullptr);
  EXPECT_EQ(p.popUp()->size(), ISize(103, 103));
  moveMouse(p.roundPage(), IPoint(10, 10));  // a small one: none
  EXPECT_EQ(p.popUp(), nullptr);
  moveMouse(p.roundPage(), IPoint(300, 10));  // off the grid
  EXPECT_EQ(p.popUp(), nullptr);
  EXPECT_FALSE(p.roundPage().hasPointerCaptured());
}

TEST_F(BrushWindowTest, APenToolsActivationRepaintsThePane) {
  BrushWindow& p = pane();
  showPage(0);
  BrushTool brush;
  brush.brushType = softRound;
  brush.brushIndex = 24;
  // Nothing touches the pane itself: activating the tool has to bring its soft brush 24, in column
  // 3 and row 3, to the pane, and processEvents lets the repaint happen.
  brush.activate();
  processEvents();
  Screenshot shot = grab(p.roundPage());
  EXPECT_EQ(shot.at(3 * 34 + 1, 3 * 34 + 20), IColor(0, 0, 0)) << "the frame moved to the soft 25";
  EXPECT_EQ(shot.at(3 * 34 + 1, 34 + 20), IColor(255, 255, 255));
}

// The texture folder without maps, or missing, ends the pane's making.
class BrushWindowWithoutMapsTest : public BrushWindowTest {
protected:
  void prepareFolder(const ProgramFolder& folder) override {
    // unlink removes a link or a file but not a directory, so this works as long as the fixture's
    // Texture entry is one of those.
    unlink((folder.directory() + "Texture").c_str());
  }
};

TEST_F(BrushWindowWithoutMapsTest, TheFolderWithoutMapsEndsThePanesMaking) {
  for (const bool empty : {false, true}) {
    // The first pass runs with the folder missing, the second with it there but empty. The order
    // matters, as the folder stays once made.
    if (empty) mkdir((folder_->directory() + "Texture").c_str(), 0700);
    try {
      BrushWindow window(frame_.get(), frame_.get(), &brushes());
      ADD_FAILURE() << "made without maps";
    } catch (const IAccessError& error) {
      EXPECT_EQ(error.errorId(), 14u);
    }
    // A constructor that throws gets no destructor call, so the global must not be left pointing
    // at the half-made window.
    EXPECT_EQ(theBrushWindow, nullptr);
  }
}

}  // namespace
