// The layer list: its geometry headless, its rows, caption and answers to
// the picture on the offscreen platform, in a frame of its own.
#include "panels/SheetSel.h"

#include <atomic>
#include <deque>
#include <thread>

#include <gtest/gtest.h>

#include "LayerListFixture.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IFrameWindow.h"

namespace {
constexpr IColor kPaleGrey(204, 204, 204);
constexpr IColor kWhite(255, 255, 255);
constexpr IColor kBlack(0, 0, 0);
// The mark of the current item's plate (bitmaps 6273).
constexpr IColor kMark(40, 96, 200);
constexpr IColor kRed(255, 0, 0);

// The pixels of one cell of row `row`: x from `left` to `right` - 1 over
// the row's contents.
IRectangle cell(uint32_t row, int32_t left, int32_t right) {
  return IRectangle(left, SheetSel::rowBase(row) + 1, right, SheetSel::rowBase(row) + SheetSel::kRowHeight);
}

// The pixels of text in the area: far darker than the plate.
int32_t inked(const Screenshot& shot, const IRectangle& area) {
  int32_t n = 0;
  for (int32_t y = area.minY(); y < area.maxY(); ++y)
    for (int32_t x = area.minX(); x < area.maxX(); ++x) {
      const IColor c = shot.at(x, y);
      if (c.redMix() + c.greenMix() + c.blueMix() < 300) ++n;
    }
  return n;
}
}  // namespace

TEST(SheetSelGeometryTest, RowsModesAndCaptionTabs) {
  // Row i from its separator on y = 41 i to 41 i + 40: three rows fill 123
  // pixels.
  struct Row {
    uint32_t row;
    int32_t base;
  };
  for (const Row& r : {Row{0, 0}, Row{1, 41}, Row{2, 82}, Row{255, 10455}}) {
    EXPECT_EQ(SheetSel::rowBase(r.row), r.base) << r.row;
    EXPECT_EQ(SheetSel::rowBase(r.row) + SheetSel::kRowHeight - 1, r.base + 40) << r.row;
  }
  EXPECT_EQ(SheetSel::rowBase(3), 123);

  // The edit-target byte names the rows; any other value shows sheets.
  struct Mode {
    uint8_t target;
    SheetSel::Mode mode;
  };
  for (const Mode& m : {Mode{0, SheetSel::sheetMode}, Mode{1, SheetSel::channelMode}, Mode{2, SheetSel::groupMode},
                        Mode{3, SheetSel::sheetMode}, Mode{5, SheetSel::sheetMode}, Mode{255, SheetSel::sheetMode}})
    EXPECT_EQ(SheetSel::rowMode(m.target), m.mode) << int(m.target);

  // Tabs of 80 pixels at 0, 85 and 170, edges included; the gaps between
  // them and what lies beyond x = 250 are no tab.
  struct Tab {
    int32_t x;
    int32_t tab;
  };
  for (const Tab& t : {Tab{-1, -1}, Tab{0, 0}, Tab{80, 0}, Tab{81, -1}, Tab{84, -1}, Tab{85, 1}, Tab{165, 1},
                       Tab{166, -1}, Tab{169, -1}, Tab{170, 2}, Tab{250, 2}, Tab{251, -1}})
    EXPECT_EQ(SheetSel::tabAt(t.x), t.tab) << t.x;
  EXPECT_STREQ(SheetSel::tabText(SheetSel::sheetMode), "Layer");
  EXPECT_STREQ(SheetSel::tabText(SheetSel::channelMode), "Channel");
  EXPECT_STREQ(SheetSel::tabText(SheetSel::groupMode), "Group");
}

class SheetSelTest : public LayerListTest {
protected:
  void SetUp() override {
    LayerListTest::SetUp();
    openLayerList(frame, pane);
  }
  void TearDown() override {
    closeLayerList(frame, pane);
    pictures.clear();
    LayerListTest::TearDown();
  }

  // A fixture picture that outlives the pane.
  Fixture& picture() { return pictures.emplace_back(fixturePicture()); }
  int32_t rowsHeight() { return pane->rowCanvas().minimumSize().height(); }

  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<SheetSel> pane;
  std::deque<Fixture> pictures;
};

TEST_F(SheetSelTest, BuiltAtItsSizeWithItsChildren) {
  EXPECT_EQ(pane->id(), SheetSel::kPaneId);
  EXPECT_EQ(pane->size(), ISize(350, 300));
  EXPECT_EQ(pane->upButton().text(), "Up");
  EXPECT_EQ(pane->downButton().text(), "Down");
  EXPECT_EQ(pane->viewPort().size(), ISize(350, 280));
  EXPECT_EQ(pane->viewPort().viewWindow(), &pane->rowCanvas());
  EXPECT_EQ(pane->renameField().parent(), &pane->rowCanvas());
  EXPECT_FALSE(pane->renameField().isVisible());
  // The strip holds its three tabs; the buttons sit right of it.
  EXPECT_GE(pane->captionStrip().size().width(), 251);
  EXPECT_EQ(pane->captionStrip().size().height(), 20);
  EXPECT_EQ(pane->upButton().rect().minX(), pane->captionStrip().rect().maxX());

  // A requested height below 250 gives 250; a new size keeps the width.
  SheetSel small(frame.get(), frame.get(), 100);
  EXPECT_EQ(small.size(), ISize(350, 250));
  EXPECT_EQ(small.minimumSize(), ISize(350, 250));
  small.setSize(ISize(10, 400));
  EXPECT_EQ(small.size(), ISize(350, 400));
  EXPECT_EQ(small.viewPort().size(), ISize(350, 380));
  small.setSize(ISize(350, 10));
  EXPECT_EQ(small.viewPort().size(), ISize(350, 0));
}

// Each mode shows its rows with the current item's mark, and its tab white.
TEST_F(SheetSelTest, ShowsTheRowsOfEachMode) {
  Fixture& f = picture();
  struct Case {
    uint8_t target;
    int32_t rows;
    uint32_t currentRow;
    int32_t plateX;
    int32_t whiteTab;  // -1 none
    const char* screenshot;
  };
  const Case cases[] = {{0, 3, 1, SheetSel::kSheetPlateX, 0, "SheetSelSheets"},
                        {1, 2, 1, SheetSel::kItemPlateX, 1, "SheetSelChannels"},
                        {2, 2, 0, SheetSel::kItemPlateX, 2, "SheetSelGroups"},
                        {5, 3, 1, SheetSel::kSheetPlateX, -1, "SheetSelOtherMode"}};
  for (const Case& c : cases) {
    f.picture->setEditTarget(c.target);
    pane->setPicture(f.picture.get());
    EXPECT_EQ(rowsHeight(), c.rows * SheetSel::kRowHeight) << int(c.target);
    grabToPng(*frame, c.screenshot);
    const Screenshot rows = grab(pane->rowCanvas());
    for (uint32_t row = 0; row < uint32_t(c.rows); ++row) {
      const IRectangle mark = cell(row, c.plateX, c.plateX + 16);
      EXPECT_EQ(rows.count(kMark, mark) > 0, row == c.currentRow) << int(c.target) << " row " << row;
      // The separator under the row, the name on the plate.
      EXPECT_EQ(rows.at(c.plateX + 50, SheetSel::rowBase(row)), kBlack) << int(c.target) << " row " << row;
      EXPECT_GT(inked(rows, cell(row, c.plateX + 18, c.plateX + 80)), 10) << int(c.target) << " row " << row;
    }
    const Screenshot caption = grab(pane->captionStrip());
    for (int32_t tab = 0; tab < 3; ++tab) {
      const IColor inside = caption.at(SheetSel::tabLeft(SheetSel::Mode(tab)) + 60, 10);
      EXPECT_EQ(inside, tab == c.whiteTab ? kWhite : kPaleGrey) << int(c.target) << " tab " << tab;
    }
  }
}

// Sheet rows: thumbnail, visibility, preserve-transparency and link icons
// in the states of their sheets.
TEST_F(SheetSelTest, ASheetRowShowsItsSheetsFlags) {
  Fixture& f = picture();
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 24; ++x) f.tree->setPixel(IPoint(x, y), rgba(255, 0, 0, 255));
  f.tree->setOpacity(256);
  f.tree->makeThumbnail();
  pane->setPicture(f.picture.get());
  const Screenshot rows = grab(pane->rowCanvas());
  struct Row {
    uint32_t row;
    bool visible, keepAlpha, linked, red;
  };
  for (const Row& r : {Row{0, false, false, false, false}, Row{1, true, true, true, false},
                       Row{2, true, false, false, true}}) {
    // The open eye has a dark pupil; the closed one only a lid.
    EXPECT_EQ(rows.count(IColor(40, 40, 40), cell(r.row, 40, 80)) > 0, r.visible) << r.row;
    EXPECT_GT(rows.count(kBlack, cell(r.row, 40, 80)), 0) << r.row;
    EXPECT_EQ(rows.count(kBlack, cell(r.row, 80, 90)) > 0, r.keepAlpha) << r.row;
    EXPECT_EQ(rows.count(kBlack, cell(r.row, 90, 100)) > 0, r.linked) << r.row;
    EXPECT_EQ(rows.at(20, SheetSel::rowBase(r.row) + 20) == kRed, r.red) << r.row;
  }
}

TEST_F(SheetSelTest, ThePaneObservesOnlyThePictureItShows) {
  Fixture& first = picture();
  Fixture& second = picture();
  second.picture->newSheet(nullptr, kRasterSheet, 1);
  pane->setPicture(first.picture.get());
  EXPECT_EQ(pane->shownPicture(), first.picture.get());
  EXPECT_EQ(first.picture->observerCount(), 1u);
  pane->setPicture(first.picture.get());
  EXPECT_EQ(first.picture->observerCount(), 1u);
  pane->setPicture(second.picture.get());
  EXPECT_EQ(first.picture->observerCount(), 0u);
  EXPECT_EQ(second.picture->observerCount(), 1u);
  EXPECT_EQ(pane->sheetCount(), 4u);
  EXPECT_EQ(rowsHeight(), 4 * SheetSel::kRowHeight);
  // The first picture's news no longer reach the pane.
  first.picture->newSheet(nullptr, kRasterSheet, 1);
  first.picture->notify(NotifySetupSheet);
  EXPECT_EQ(pane->sheetCount(), 4u);

  // Cleared, it shows pale grey and three pale tabs, and observes nothing.
  pane->clear();
  EXPECT_EQ(pane->shownPicture(), nullptr);
  EXPECT_EQ(second.picture->observerCount(), 0u);
  EXPECT_EQ(pane->rowCanvas().minimumSize(), ISize(0, 0));
  EXPECT_EQ(pane->sheetCount(), 0u);
  const Screenshot caption = grab(pane->captionStrip());
  for (int32_t tab = 0; tab < 3; ++tab)
    EXPECT_EQ(caption.at(SheetSel::tabLeft(SheetSel::Mode(tab)) + 60, 10), kPaleGrey) << tab;
  pane->setPicture(second.picture.get());
  pane->setPicture(nullptr);
  EXPECT_EQ(second.picture->observerCount(), 0u);
}

// The main window's call after a switch: the plate of one sheet row, drawn
// straight into the canvas, and never over a channel or group row.
TEST_F(SheetSelTest, DrawSheetRowRedrawsOnlyASheetsPlate) {
  Fixture& f = picture();
  pane->setPicture(f.picture.get());
  grab(pane->rowCanvas());
  pane->drawSheetRow(f.tree, true);
  pane->drawSheetRow(f.hills, false);
  pane->drawSheetRow(nullptr, true);
  Screenshot rows = grab(pane->rowCanvas());
  EXPECT_GT(rows.count(kMark, cell(2, 100, 116)), 0);
  EXPECT_EQ(rows.count(kMark, cell(1, 100, 116)), 0);
  Fixture& other = picture();
  EXPECT_THROW(pane->drawSheetRow(other.sky, true), IAccessError);

  f.picture->setEditTarget(1);
  pane->setPicture(f.picture.get());
  const Screenshot channels = grab(pane->rowCanvas());
  pane->drawSheetRow(f.hills, true);
  pane->drawSheetRow(f.sky, false);
  EXPECT_EQ(grab(pane->rowCanvas()), channels);
}

TEST_F(SheetSelTest, NotificationsRebuildTheListOrRedrawOneThumbnail) {
  Fixture& f = picture();
  pane->setPicture(f.picture.get());
  grab(pane->rowCanvas());
  Picture& p = *f.picture;
  p.newSheet(nullptr, kRasterSheet, 1);
  // A refresh redraws the current sheet's thumbnail only.
  Sheet* current = p.currentSheet();
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 24; ++x) current->setPixel(IPoint(x, y), rgba(255, 0, 0, 255));
  current->makeThumbnail();
  for (INotificationId id : {NotifyRefresh, NotifyDrawComp, NotifyChangeSize, NotifyUpdateTitle}) {
    p.notify(id);
    EXPECT_EQ(pane->sheetCount(), 3u) << id;
  }
  EXPECT_EQ(grab(pane->rowCanvas()).at(20, SheetSel::rowBase(2) + 20), kRed);

  for (INotificationId id : {NotifySetupSheet, NotifyChangeSheet}) {
    p.newSheet(nullptr, kRasterSheet, 1);
    const uint32_t sheets = p.sheetCount();
    p.notify(id);
    EXPECT_EQ(pane->sheetCount(), sheets) << id;
    EXPECT_EQ(rowsHeight(), int32_t(sheets) * SheetSel::kRowHeight) << id;
  }

  // Channel mode without channels: no rows, and a refresh draws nothing.
  while (p.channelCount() > 0) p.deleteChannel(p.getChannelAtIndex(0));
  p.setEditTarget(1);
  p.notify(NotifySetupSheet);
  EXPECT_EQ(rowsHeight(), 0);
  p.notify(NotifyRefresh);
}

// A job thread's notification is answered on the main thread while the job
// waits: the rebuild reads the picture and sizes the canvas there (a check
// of the GUI thread ends a debug build otherwise).
TEST_F(SheetSelTest, ANotificationFromAWorkerIsAnsweredOnTheMainThread) {
  Fixture& f = picture();
  pane->setPicture(f.picture.get());
  f.picture->newSheet(nullptr, kRasterSheet, 1);
  for (INotificationId id : {NotifyChangeSheet, NotifyRefresh}) {
    std::atomic<bool> done = false;
    std::thread worker([&] {
      f.picture->notify(id);
      done = true;
    });
    serveUntil([&] { return done.load(); });
    worker.join();
  }
  EXPECT_EQ(pane->sheetCount(), 4u);
  EXPECT_EQ(rowsHeight(), 4 * SheetSel::kRowHeight);
}

// Rows taller than the port scroll up and down only; the plates end at
// the scroll bar.
TEST_F(SheetSelTest, ManyRowsScrollOnlyVertically) {
  Fixture& f = picture();
  for (int i = 0; i < 9; ++i) f.picture->newSheet(nullptr, kRasterSheet, 1);
  pane->setPicture(f.picture.get());
  grabToPng(*frame, "SheetSelScrolled");
  const ISize visible = pane->viewPort().visibleSize();
  EXPECT_EQ(visible.height(), 280);
  EXPECT_LT(visible.width(), 350);
  pane->viewPort().scrollViewVerticallyTo(0);
  const Screenshot port = grab(pane->viewPort());
  // The plate's right edge: its border just left of the bar.
  EXPECT_NE(port.at(visible.width() - 3, port.height() - 20), kPaleGrey);
  EXPECT_EQ(port.at(visible.width() - 1, port.height() - 20), kPaleGrey);
}
