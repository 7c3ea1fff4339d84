/*
 * Drives a 16 x 16 picture through tool presses, moves, repeats and releases, and through drags of
 * its floating selection, then compares pixels, undo steps and recorded events. The tool is a fake
 * whose handlers paint a small dab, so the expected areas can be worked out by hand. The virtual
 * fresh() builds the picture for each test, and the drag fixture extends it with a selection and a
 * clock set just short of its wrap.
 */
#include <memory>
#include <string>
#include <vector>

#include "FakeTool.h"
#include "PictureFixture.h"
#include "Recorder.h"
#include "platform/base/Clock.h"

namespace {

constexpr int32_t kSide = 16;

// Whole pixel coordinates go into the upper 16 bits, so 4 becomes 262144, and dab() shifts them
// back. The pressure is 255 in the same scale, 255 x 65536.
FixedLocation at(int32_t x, int32_t y, int32_t flags = 0) {
  FixedLocation l;
  l.x = x << 16;
  l.y = y << 16;
  l.pressure = 16711680;
  l.flags = flags;
  return l;
}

// Lays a 3 x 3 dab of half-transparent red about the location.
int32_t dab(const FixedLocation& l, Picture& p) {
  const IPoint c(l.x >> 16, l.y >> 16);
  int32_t written = 0;
  for (int32_t y = c.y() - 1; y <= c.y() + 1; ++y)
    for (int32_t x = c.x() - 1; x <= c.x() + 1; ++x) written |= p.paintPixel(IPoint(x, y), PixelColor{0, 0, 255, 120}, 0, 200);
  // The rectangle excludes its right and bottom edges: a dab at (4, 4) covers 3 to 5 and marks (3,
  // 3, 6, 6).
  p.setDirtyRect(IRectangle(c.x() - 1, c.y() - 1, c.x() + 2, c.y() + 2));
  p.setDirty(true);
  return written;
}

// Sheet and display colours are kept apart so that a comparison also fails when the sheet is right
// but the display was not redrawn.
struct Pixels {
  std::vector<PixelColor> sheet, cache;
  friend bool operator==(const Pixels&, const Pixels&) = default;
};

Pixels pixelsOf(const Picture& p) {
  Pixels out;
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) {
      PixelColor c;
      p.currentSheet()->getPixel(IPoint(x, y), c, false);
      out.sheet.push_back(c);
      p.getDisplayPixel(IPoint(x, y), c);
      out.cache.push_back(c);
    }
  return out;
}

class ToolInputTest : public PictureTest {
protected:
  void SetUp() override {
    PictureTest::SetUp();
    // Called from SetUp() and not from a constructor, so the override in a derived fixture runs.
    fresh();
    tool_.down = tool_.move = tool_.repeat = dab;
  }
  // A painted picture that the recorder observes.
  virtual void fresh() {
    picture_.reset();
    recorder_.events.clear();
    picture_ = std::make_unique<Picture>(ISize(kSide, kSide), 72, kColorMode8, false);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) picture_->setCurrentPixel(IPoint(x, y), rgba(uint32_t(x * 15), 90, uint32_t(y * 15), 255));
    picture_->refreshAll(nullptr);
    // Observed only now, so painting the gradient and the first refresh leave no events in the
    // recorder.
    picture_->addObserver(recorder_);
  }
  void TearDown() override {
    // Members are destroyed in reverse order, which would end the recorder before the picture it
    // observes, so the picture is released here.
    picture_.reset();
    PictureTest::TearDown();
  }

  std::unique_ptr<Picture> picture_;
  Recorder recorder_;
  FakeTool tool_;
  CurrentTool current_{tool_};
};

}  // namespace

TEST_F(ToolInputTest, StrokeIsOneUndoStepThatRestoresEveryPixel) {
  Picture& p = *picture_;
  const Pixels before = pixelsOf(p);
  EXPECT_EQ(p.toolButtonDown(at(4, 4)), 1);
  EXPECT_TRUE(p.strokeActive());
  EXPECT_EQ(p.toolMouseMove(at(5, 4)), 1);
  EXPECT_EQ(p.toolButtonRepeat(at(9, 9)), 1);
  EXPECT_EQ(p.toolButtonUp(at(9, 9)), 0);
  EXPECT_FALSE(p.strokeActive());
  EXPECT_EQ(p.undoHistory()->undoCount(), 1);
  EXPECT_EQ(p.pendingSnapshot(), nullptr);
  // The change area is the union of the dabs' areas.
  EXPECT_EQ(p.undoHistory()->undoAt(0)->changedRect(), IRectangle(3, 3, 11, 11));
  const std::vector<std::string> draws = {"NotifyDraw", "NotifyDraw", "NotifyDraw", "NotifyDrawComp"};
  EXPECT_EQ(recorder_.ids(), draws);
  const Pixels painted = pixelsOf(p);
  EXPECT_NE(painted, before);

  p.undo();
  EXPECT_EQ(pixelsOf(p), before);
  p.redo();
  EXPECT_EQ(pixelsOf(p), painted);
}

TEST_F(ToolInputTest, ChangesMadeOnReleaseAreRedrawnByUndo) {
  Picture& p = *picture_;
  const Pixels before = pixelsOf(p);
  tool_.up = dab;
  p.toolButtonDown(at(2, 2));
  // The release paints at (12, 12), well away from the dab at (2, 2), so undo must redraw both
  // areas for the display to match.
  EXPECT_EQ(p.toolButtonUp(at(12, 12)), 1);
  EXPECT_NE(pixelsOf(p), before);
  p.undo();
  EXPECT_EQ(pixelsOf(p), before);
}

TEST_F(ToolInputTest, OnlyASheetTargetTakesInput) {
  Picture& p = *picture_;
  EXPECT_EQ(p.beginSelectionDrag(at(2, 2)), 1);
  p.addChannel(new Channel(ISize(kSide, kSide), 0));
  p.setCurrentChannel(0);
  const Pixels before = pixelsOf(p);
  EXPECT_EQ(p.toolButtonDown(at(4, 4)), 0);
  EXPECT_EQ(p.toolMouseMove(at(5, 5)), 0);
  EXPECT_EQ(p.toolButtonRepeat(at(5, 5)), 0);
  EXPECT_EQ(p.toolButtonUp(at(5, 5)), 0);
  EXPECT_EQ(p.beginSelectionDrag(at(5, 5)), 0);
  EXPECT_EQ(p.endSelectionDrag(at(5, 5)), 0);
  EXPECT_EQ(p.cancelToolAction(), 0);
  EXPECT_TRUE(p.dragPending());  // the drag pressed on the sheet is left as it was
  EXPECT_EQ(pixelsOf(p), before);
  EXPECT_EQ(p.undoHistory()->undoCount(), 0);
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(ToolInputTest, PathToolsGetNoRepeatsAndNoDrags) {
  Picture& p = *picture_;
  tool_.pathTool = true;
  p.toolButtonDown(at(4, 4));
  EXPECT_EQ(p.toolButtonRepeat(at(6, 6)), 0);
  EXPECT_EQ(p.beginSelectionDrag(at(6, 6)), 0);
  EXPECT_FALSE(p.dragPending());
}

TEST_F(ToolInputTest, CancelRestoresAndTheReleaseRecordsNothing) {
  Picture& p = *picture_;
  const Pixels before = pixelsOf(p);
  p.toolButtonDown(at(4, 4));
  p.toolMouseMove(at(8, 8));
  recorder_.events.clear();
  EXPECT_EQ(p.cancelToolAction(), 1);
  EXPECT_EQ(recorder_.ids().front(), "NotifyRefresh");
  EXPECT_EQ(recorder_.ids().back(), "NotifyChangeSize");
  EXPECT_FALSE(p.strokeActive());
  EXPECT_EQ(pixelsOf(p), before);
  // The release of the button still arrives after a cancel and must not add an undo step.
  p.toolButtonUp(at(8, 8));
  EXPECT_EQ(p.undoHistory()->undoCount(), 0);
}

// ---- The second button drags the floating selection.

namespace {

class SelectionDragFixture : public ToolInputTest {
protected:
  // With a 2 x 2 selection at (2, 2), floating.
  void fresh() override {
    ToolInputTest::fresh();
    for (int32_t y = 2; y < 4; ++y)
      for (int32_t x = 2; x < 4; ++x) picture_->selection()->setMaskPixel(IPoint(x, y), 255);
    picture_->selection()->updateBounds();
    picture_->selection()->makeEdgeMap();
    picture_->setSelectionFloating(true);
    setMsCountForTesting(0xFFFFFF00u);  // the counter wraps during the drag
  }
  void TearDown() override {
    clearMsCountForTesting();
    ToolInputTest::TearDown();
  }
  PixelColor sheetAt(int32_t x, int32_t y) const {
    PixelColor c;
    picture_->currentSheet()->getPixel(IPoint(x, y), c, false);
    return c;
  }
  PixelColor selectionAt(int32_t x, int32_t y) const {
    PixelColor c;
    picture_->selection()->getPixel(IPoint(x, y), c, false);
    return c;
  }
};

using SelectionDrag = SelectionDragFixture;

}  // namespace

TEST_F(SelectionDrag, MovesOnlyAfterTheDelayAndCountsAcrossTheWrap) {
  Picture& p = *picture_;
  EXPECT_EQ(p.beginSelectionDrag(at(2, 2)), 1);
  EXPECT_TRUE(p.dragPending());
  advanceMsCountForTesting(300);
  // 300 ms is still too early. The counter went from 0xFFFFFF00 past zero to 44, so the elapsed
  // time comes out right only as an unsigned 32-bit difference.
  EXPECT_EQ(p.moveSelectionDrag(at(5, 5)), 0);
  EXPECT_EQ(p.pendingSnapshot(), nullptr);
  advanceMsCountForTesting(1);
  EXPECT_EQ(p.moveSelectionDrag(at(5, 5)), 1);
  EXPECT_NE(p.pendingSnapshot(), nullptr);
  // The old place (2, 2, 4, 4) joined with the new one, shifted by (3, 3) to (5, 5, 7, 7).
  EXPECT_EQ(p.dirtyRect(), IRectangle(2, 2, 7, 7));
  EXPECT_EQ(p.moveSelectionDrag(at(7, 6)), 1);
  EXPECT_EQ(p.selection()->dragOffset(), IPoint(5, 4));
  // The offset is measured from the press at (2, 2), but the dirty area joins just the previous
  // place (5, 5, 7, 7) and the new one (7, 6, 9, 8).
  EXPECT_EQ(p.dirtyRect(), IRectangle(5, 5, 9, 8));
}

TEST_F(SelectionDrag, ReleaseTable) {
  struct Case {
    const char* name;
    bool moves;
    uint32_t delay;   // before the move to (9, 9)
    int32_t flags;    // at the release
    IPoint release;
    int32_t result;
    int32_t undoSteps;
    bool copyLeft;    // the old place keeps the selection's pixels
    IRectangle bounds;
  };
  const IRectangle home(2, 2, 4, 4);
  const IRectangle moved(9, 9, 11, 11);
  // In this table a release after a move returns 1 even when the delay swallowed the move, but an
  // undo step appears only if the selection really moved. Going back to the start still counts as
  // a step, since the earlier move to (9, 9) took effect.
  const std::vector<Case> cases = {
      {"a click", false, 500, 0, IPoint(2, 2), 0, 0, false, home},
      {"too soon: nothing moves", true, 200, 0, IPoint(9, 9), 1, 0, false, home},
      {"moved and back to the start", true, 500, 0, IPoint(2, 2), 1, 1, false, home},
      {"ctrl leaves a copy", true, 500, 2, IPoint(9, 9), 1, 1, true, moved},
      {"ctrl and shift do not", true, 500, 3, IPoint(9, 9), 1, 1, false, moved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    Picture& p = *picture_;
    for (int32_t y = 2; y < 4; ++y)
      for (int32_t x = 2; x < 4; ++x) p.selection()->setPixel(IPoint(x, y), rgba(1, 2, 3, 255));
    // The gradient gives (30, 90, 30) here, which differs from the selection's (1, 2, 3), so a
    // copy left behind can be told from the sheet's own pixel.
    const PixelColor under = sheetAt(2, 2);
    p.beginSelectionDrag(at(2, 2));
    advanceMsCountForTesting(c.delay);
    if (c.moves) p.moveSelectionDrag(at(9, 9));
    EXPECT_EQ(p.endSelectionDrag(at(c.release.x(), c.release.y(), c.flags)), c.result);
    EXPECT_FALSE(p.dragPending());
    EXPECT_EQ(p.pendingSnapshot(), nullptr);
    EXPECT_EQ(p.undoHistory()->undoCount(), c.undoSteps);
    EXPECT_EQ(sheetAt(2, 2), c.copyLeft ? rgba(1, 2, 3, 255) : under);
    EXPECT_EQ(p.selection()->bounds(), c.bounds);
    EXPECT_EQ(p.selection()->dragOffset(), IPoint(0, 0));
    if (c.undoSteps) {
      p.undo();
      EXPECT_EQ(p.selection()->bounds(), home);
      EXPECT_EQ(sheetAt(2, 2), under);
    }
  }
}

TEST_F(SelectionDrag, CancelBeforeTheFirstMoveResetsTheOrigin) {
  Picture& p = *picture_;
  // No time passes, so nothing has moved, yet the pending drag is enough for the cancel to return
  // 1.
  p.beginSelectionDrag(at(3, 3));
  EXPECT_EQ(p.selection()->dragOrigin(), IPoint(3, 3));
  EXPECT_EQ(p.cancelToolAction(), 1);
  EXPECT_EQ(p.selection()->dragOrigin(), IPoint(0, 0));
  EXPECT_FALSE(p.dragPending());
}
