/*
 * Exercises a Picture directly, without jobs: the order of its notifications, its undo history,
 * its display cache and a failed load. Changes are made between openChange, which takes a snapshot
 * of the given kind, and closeChange, which files it as one undo step. In these tests kind 1
 * restores the whole picture, 3 the current sheet and 4 the selection. A Recorder collects the
 * events and is cleared wherever those of the preparation should not count.
 */
#include "picture/Picture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeTool.h"
#include "PictureFixture.h"
#include "Recorder.h"

namespace {

// A tool that selects turns the target kind from 3 into 4.
struct SelectTool : FakeTool {
  SelectTool() { selects = true; }
};

std::unique_ptr<Picture> blank(int32_t w = 8, int32_t h = 8) {
  return std::make_unique<Picture>(ISize(w, h), 72, kColorMode8, false);
}

using PictureNotifyTest = PictureTest;
using PictureUndoTest = PictureTest;
using PictureDisplayTest = PictureTest;

// One undoable paint change of the current sheet's pixel (0, 0).
void paint(Picture& p, uint32_t red) {
  // The kind is asked for at the time of the call, so the snapshot matches whatever
  // setCurrentPixel is about to write to.
  p.openChange(p.targetKind());
  p.setCurrentPixel(IPoint(0, 0), rgba(red, 0, 0, 255));
  p.closeChange();
}
uint32_t redAt(const Picture& p) {
  PixelColor c;
  p.currentSheet()->getPixel(IPoint(0, 0), c, false);
  return c.red;
}

}  // namespace

TEST_F(PictureNotifyTest, OrderAndEventData) {
  // Declared outside the block, so that it still exists when the picture sends its closing events.
  Recorder r;
  {
    auto p = blank();
    p->addObserver(r);
    const uintptr_t self = reinterpret_cast<uintptr_t>(p.get());
    p->progress(3, 70000);
    p->scrollBy(IPoint(-1, 2));
    p->postEvent(kEventLoaded);
    p->initDisplay();
    using E = std::pair<std::string, uintptr_t>;
    // 70000 does not fit in 16 bits: 70000 - 65536 = 4464, or 0x1170, so the progress event
    // carries 0x11700003.
    EXPECT_EQ(r.events, (std::vector<E>{{"NotifyUpdateProgress", (70000u & 0xFFFF) << 16 | 3},
                                        {"NotifyScroll", 0x0002FFFFu},
                                        {"NotifyPostEvent", 0x2001},
                                        {"NotifyUpdateMenu", self},
                                        {"NotifyUpdateTitle", self},
                                        {"NotifyChangeSheet", self},
                                        {"NotifyRefresh", self}}));
    // Leaves only the events of the destructor, which runs at the end of this block.
    r.events.clear();
  }
  EXPECT_EQ(r.ids(), (std::vector<std::string>{"NotifyClosePicture", "NotifyUpdateMenu", "NotifyDeletePicture"}));
}

TEST_F(PictureNotifyTest, UndoAndRedoBracketTheirWork) {
  auto p = blank();
  Recorder r;
  p->addObserver(r);
  p->undo();  // nothing to undo: only the bracket
  EXPECT_EQ(r.ids(), (std::vector<std::string>{"NotifyDisable", "NotifyEnable"}));
  paint(*p, 10);
  r.events.clear();
  p->undo();
  EXPECT_EQ(r.ids(), (std::vector<std::string>{"NotifyDisable", "NotifySetupSheet", "NotifyRefresh", "NotifyChangeSize",
                                               "NotifyEnable"}));
}

TEST_F(PictureUndoTest, DepthThreeDropsTheOldestAndNewChangeEmptiesRedo) {
  // Set before the picture is made, like the limit in the other history tests.
  setMaxUndoNo(3);
  auto p = blank();
  // Paints 10, 20, 30 and 40. The step from white to 10 is the one dropped, so undoing can go back
  // to 10 but not to white.
  for (uint32_t v = 1; v <= 4; ++v) paint(*p, v * 10);
  EXPECT_EQ(p->undoHistory()->undoCount(), 3);
  for (uint32_t expected : {30u, 20u, 10u}) {
    p->undo();
    EXPECT_EQ(redAt(*p), expected);
  }
  p->undo();  // the first change was dropped
  EXPECT_EQ(redAt(*p), 10u);
  p->redo();
  p->redo();
  EXPECT_EQ(redAt(*p), 30u);
  // Two redos have led back to 30 with the step to 40 still waiting; the new change discards it,
  // and the redo below does nothing.
  paint(*p, 99);
  EXPECT_EQ(p->undoHistory()->redoCount(), 0);
  p->redo();
  EXPECT_EQ(redAt(*p), 99u);
  p->undo();
  EXPECT_EQ(redAt(*p), 30u);
}

TEST_F(PictureUndoTest, KindThreeTouchesOnlyTheCurrentSheetAndKeepsTheFlags) {
  auto p = blank();
  Sheet* other = p->currentSheet();
  p->newSheet(nullptr, kRasterSheet, 1);
  // Cleared so that the undo has a false flag to restore; paint sets it to true.
  p->setModified(false);
  paint(*p, 50);
  EXPECT_TRUE(p->isModified());
  // Written outside any change. A snapshot of kind 3 does not hold this sheet, so neither undo nor
  // redo may touch it.
  other->setPixel(IPoint(0, 0), rgba(1, 1, 1, 255));
  p->undo();
  EXPECT_EQ(redAt(*p), 255u);  // the transparent white of a new sheet
  EXPECT_FALSE(p->isModified());
  PixelColor c;
  other->getPixel(IPoint(0, 0), c, false);
  EXPECT_EQ(c, rgba(1, 1, 1, 255));
  p->redo();
  EXPECT_EQ(redAt(*p), 50u);
  EXPECT_TRUE(p->isModified());
}

TEST_F(PictureUndoTest, TargetKind) {
  auto p = blank();
  EXPECT_EQ(p->targetKind(), 3);
  SelectTool tool;
  currentTool = &tool;
  EXPECT_EQ(p->targetKind(), 4);
  // Put back before the next check, so that 4 can only come from the picture's own last argument.
  // It also keeps the global from pointing at a local tool once the test ends.
  currentTool = nullptr;
  auto masked = std::make_unique<Picture>(ISize(8, 8), 72, kColorMode8, true);
  EXPECT_EQ(masked->targetKind(), 4);
}

TEST_F(PictureUndoTest, ReopenedChangeKeepsOnlyTheNewerSnapshot) {
  auto p = blank();
  p->openChange(3);
  p->openChange(1);  // the first snapshot is destroyed, not leaked
  EXPECT_EQ(p->pendingSnapshot()->changeKind(), 1);
  p->closeChange();
  EXPECT_EQ(p->undoHistory()->undoCount(), 1);
}

TEST_F(PictureUndoTest, StructuralAndPaintChangesUndoAndRedoByTheirOwnKinds) {
  auto p = blank();
  p->openChange(1);
  p->newSheet(nullptr, kRasterSheet, 1);
  p->closeChange();
  paint(*p, 40);
  // Undone newest first: the paint of kind 3, then the added sheet of kind 1.
  p->undo();
  p->undo();
  EXPECT_EQ(p->sheetCount(), 1u);
  // The redo of the new sheet was taken while the picture came from a
  // paint change; it still restores the whole picture.
  p->redo();
  EXPECT_EQ(p->sheetCount(), 2u);
  EXPECT_EQ(redAt(*p), 255u);
  p->redo();
  EXPECT_EQ(redAt(*p), 40u);
}

TEST_F(PictureDisplayTest, UpdateDisplayIsClippedAndSheetLimited) {
  auto p = blank(100, 70);
  Sheet* s = p->currentSheet();
  s->setPixel(IPoint(5, 5), rgba(255, 0, 0, 255));
  p->updateDisplay(IRectangle(200, 200, 300, 300), nullptr);
  EXPECT_EQ(p->displayCache()->tile(0), nullptr);  // wholly outside: nothing
  PixelColor c;
  // The part left of and above the picture is cut off, leaving the square from (0, 0) up to (8,
  // 8).
  p->updateDisplay(IRectangle(-10, -10, 8, 8), nullptr);
  p->getDisplayPixel(IPoint(5, 5), c);
  // A display pixel has alpha 0, and a full red reads back as 254 while white stays 255.
  EXPECT_EQ(c, rgba(254, 0, 0, 0));
  p->getDisplayPixel(IPoint(7, 7), c);
  EXPECT_EQ(c, rgba(255, 255, 255, 0));
  // With a sheet, only where it covers: the pixel it does not cover keeps
  // its stale cached value.
  s->setPixel(IPoint(6, 6), rgba(0, 0, 255, 255));
  // With alpha 0 the sheet no longer covers this pixel. The value planted in the cache next would
  // be overwritten if the update went there.
  s->setAlpha(IPoint(7, 7), 0);
  p->displayCache()->setPixel(7, 7, 0x12345678u);
  p->updateDisplay(IRectangle(0, 0, 8, 8), s);
  p->getDisplayPixel(IPoint(6, 6), c);
  EXPECT_EQ(c, rgba(0, 0, 254, 0));
  EXPECT_EQ(p->displayCache()->pixel(7, 7), 0x12345678u);
}

TEST_F(PictureDisplayTest, CapturedPictureStaysModifiedWhenShown) {
  // Each row takes 8 bytes: two pixels of blue, green and red, then two bytes of padding. Pixel
  // (1, 0) is thus 4, 5, 6, and row 1 starts at the 7.
  const uint8_t bits[] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  Picture p(CapturedBitmap{ISize(2, 2), 8, bits}, false);
  EXPECT_EQ(p.resolution(), 120u);
  PixelColor c;
  p.currentSheet()->getPixel(IPoint(1, 0), c, false);
  EXPECT_EQ(c, (PixelColor{4, 5, 6, 255}));
  p.getDisplayPixel(IPoint(0, 1), c);
  EXPECT_EQ(c.blue, 7u);
  EXPECT_TRUE(p.isModified());
  p.initDisplay();
  EXPECT_TRUE(p.isModified());  // it exists only in memory
  // The counterpart: for an ordinary picture, initDisplay clears the flag.
  auto loaded = blank();
  loaded->setModified(true);
  loaded->initDisplay();
  EXPECT_FALSE(loaded->isModified());
}

TEST_F(PictureDisplayTest, TitleOfANewPicture) {
  auto p = blank();
  IString title;
  p->getTitle(title);
  EXPECT_EQ(title, IString("Untitled:Sheet 1"));
}

TEST_F(PictureNotifyTest, LoadPostsItsOutcomeBetweenDisableAndEnable) {
  TempDir dir;
  // The header announces one sheet of 2 x 2, but only zeros follow, so the load fails under both
  // names.
  const std::string header = nativeHeader(2, 2);
  struct Case { std::string name; bool fileName; };
  for (const Case& c : {Case{dir.write("bad.dav", header), true}, Case{dir.write("what.xyz", header), false}}) {
    std::unique_ptr<Picture> p;
    if (c.fileName) p = std::make_unique<Picture>(c.name.c_str(), 72, kColorMode8, false);
    else p = blank();
    p->setName(c.name.c_str());
    Recorder r;
    p->addObserver(r);
    p->load();
    using E = std::pair<std::string, uintptr_t>;
    const uintptr_t self = reinterpret_cast<uintptr_t>(p.get());
    // The progress event stands for position 0 of 1 and comes before the disabling; the outcome is
    // posted while the picture is still disabled.
    std::vector<E> expected{{"NotifyUpdateProgress", 1u << 16}, {"NotifyDisable", self}};
    expected.push_back({"NotifyPostEvent", kEventLoadFailed});
    expected.push_back({"NotifyEnable", self});
    EXPECT_EQ(r.events, expected) << c.name;
    EXPECT_EQ(p->hasFileName(), c.fileName);
    // A failed load still leaves a current sheet until the picture goes.
    ASSERT_NE(p->currentSheet(), nullptr);
    EXPECT_EQ(p->sheetCount(), 1u);
    // Needed because the recorder is declared after the picture and is destroyed before it, while
    // the picture still sends events as it closes.
    p->removeObserver(r);
  }
}

TEST_F(PictureUndoTest, UndoTwiceRedoTwiceRestoresFlagsAndSelection) {
  auto p = blank();
  p->setModified(false);
  paint(*p, 10);
  // A selection change: the mask floats and the stroke goes into it.
  p->openChange(4);
  p->setMaskValue(IPoint(0, 0), 255);
  // The bounds are computed after the mask is written and before the selection floats, since the
  // stroke goes through them.
  p->recalcSelectionBounds();
  p->setSelectionFloating(true);
  p->setCurrentPixel(IPoint(0, 0), rgba(20, 0, 0, 255));
  p->closeChange();
  p->undo();
  EXPECT_FALSE(p->isSelectionFloating());
  EXPECT_EQ(p->getMaskValue(IPoint(0, 0)), 0u);
  p->undo();
  EXPECT_FALSE(p->isModified());
  EXPECT_EQ(redAt(*p), 255u);
  p->redo();
  p->redo();
  EXPECT_TRUE(p->isModified());
  EXPECT_TRUE(p->isSelectionFloating());
  EXPECT_EQ(p->getMaskValue(IPoint(0, 0)), 255u);
  PixelColor c;
  // Read from the current target, because this stroke went into the floating selection and not
  // into the sheet that redAt reads.
  p->getCurrentPixel(IPoint(0, 0), c, false);
  EXPECT_EQ(c, rgba(20, 0, 0, 255));
}

TEST_F(PictureUndoTest, UndoOfAnotherSizeReplacesCacheAndCoverage) {
  auto p = blank(8, 8);
  p->openChange(1);
  // Assigning through the base reference swaps size and sheets inside one change. Undo and redo
  // then each meet a picture of another size and must rebuild the display cache and the coverage
  // to fit.
  static_cast<BasePicture&>(*p) = BasePicture(ISize(16, 4), 72, kColorMode8, false);
  p->closeChange();
  Recorder r;
  p->addObserver(r);
  p->undo();
  EXPECT_EQ(p->size(), ISize(8, 8));
  EXPECT_EQ(p->displayCache()->width(), 8u);
  EXPECT_EQ(p->coverage()->height(), 8u);
  EXPECT_EQ(p->displayCache()->fillColor(), 0x00FFFFFFu);
  p->redo();
  EXPECT_EQ(p->displayCache()->width(), 16u);
  EXPECT_EQ(p->coverage()->height(), 4u);
  EXPECT_EQ(r.ids().back(), "NotifyEnable");
  p->removeObserver(r);
}
