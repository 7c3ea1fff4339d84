// The side window: its height rule, making room, header clicks, the layer
// list's height, docking and its headers' painting, on the offscreen
// platform with plain panes of 350 x 220 and the program's layer list.
#include "panels/SideWindow.h"

#include <memory>

#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "panels/SheetSel.h"
#include "platform/ui/ICanvas.h"

namespace {
using Flags = SideWindowPane::PaneFlags;
constexpr ISize kPaneSize(350, 220);

class SideWindowTest : public PanelsTest {
protected:
  void SetUp() override {
    PanelsTest::SetUp();
    side = std::make_unique<SideWindow>(SideWindow::kWindowId, owner.get(), owner.get());
    brush = plainPane(1);
    palette = plainPane(2);
    layers = std::make_unique<SheetSel>(side.get(), side.get(), 250);
  }
  void TearDown() override {
    layers.reset();
    palette.reset();
    brush.reset();
    side.reset();
    PanelsTest::TearDown();
  }
  std::unique_ptr<ICanvas> plainPane(uint32_t id) {
    auto pane = std::make_unique<ICanvas>(id, side.get(), side.get());
    pane->sizeTo(kPaneSize);
    pane->setMinimumSize(kPaneSize);
    return pane;
  }
  // The panes handed over as the main window does for `flags`, in a side
  // window `height` high.
  void handOver(const Flags& flags, int32_t height) {
    side->moveSizeTo(IRectangle(ISize(350, height)));
    side->setHeight(height);
    side->setSheetSel(layers.get(), flags.layerList != 0);
    side->setColorPallete(palette.get(), flags.palette != 0);
    side->setBrushWindow(brush.get(), flags.brushWindow != 0);
  }
  void resizeTo(int32_t height) {
    side->sizeTo(ISize(350, height));
    processEvents();
  }
  void clickHeader(uint32_t pane, int32_t x = 100) {
    click(side->header(pane), IPoint(x, 10));
    processEvents();
  }

  std::unique_ptr<SideWindow> side;
  std::unique_ptr<ICanvas> brush;
  std::unique_ptr<ICanvas> palette;
  std::unique_ptr<SheetSel> layers;
};

TEST_F(SideWindowTest, TheHeightRuleHidesUntilThePanesFitAndNeverShows) {
  struct Case {
    Flags before;
    int32_t height;
    Flags after;
  };
  const Case cases[] = {
      {{1, 1, 1}, 720, {1, 1, 1}},
      {{1, 1, 1}, 719, {0, 1, 1}},
      {{1, 1, 1}, 500, {0, 1, 1}},
      {{1, 0, 1}, 650, {1, 0, 1}},
      {{1, 1, 1}, 499, {0, 0, 1}},
      {{1, 1, 0}, 450, {1, 0, 0}},
      {{1, 0, 1}, 450, {0, 0, 1}},
      {{0, 1, 1}, 450, {0, 0, 1}},
      {{0, 1, 0}, 300, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    handOver({1, 1, 1}, 900);
    side->setPaneFlags(c.before);
    side->fitToHeight(c.height);
    EXPECT_EQ(side->paneFlags(), c.after) << c.height;
    EXPECT_EQ(side->lastHeight(), c.height);
  }
  // Growing again shows nothing.
  handOver({1, 1, 1}, 900);
  side->fitToHeight(450);
  side->fitToHeight(900);
  EXPECT_EQ(side->paneFlags(), (Flags{0, 0, 1}));
}

TEST_F(SideWindowTest, AResizeAppliesTheRuleAndTheLayerListTakesWhatIsLeft) {
  handOver({1, 1, 1}, 900);
  side->show();
  processEvents();
  EXPECT_EQ(layers->size().height(), 900 - 500);
  EXPECT_EQ(layers->rect(), IRectangle(0, 0, 350, 400));
  EXPECT_EQ(palette->rect(), IRectangle(0, 420, 350, 640));
  EXPECT_EQ(brush->rect(), IRectangle(0, 660, 350, 880));
  resizeTo(600);
  EXPECT_EQ(side->paneFlags(), (Flags{0, 1, 1}));
  EXPECT_FALSE(brush->isVisible());
  EXPECT_EQ(layers->size().height(), 600 - 500 + 220);
  EXPECT_EQ(layers->rect(), IRectangle(0, 0, 350, 320));
  EXPECT_EQ(side->header(SideWindow::brushPane).rect(), IRectangle(0, 580, 350, 600));
  grabToPng(*side, "side-window-600");
  resizeTo(450);
  EXPECT_EQ(side->paneFlags(), (Flags{0, 0, 1}));
  EXPECT_EQ(layers->size().height(), 450 - 60);
}

TEST_F(SideWindowTest, HeaderClicksMakeRoomBeforeTheyShowAPane) {
  // At 450 pixels showing the palette leaves it alone; its header hides it
  // again and nothing is left.
  handOver({0, 0, 1}, 450);
  side->show();
  processEvents();
  clickHeader(SideWindow::palettePane);
  EXPECT_EQ(side->paneFlags(), (Flags{0, 1, 0}));
  clickHeader(SideWindow::palettePane);
  EXPECT_EQ(side->paneFlags(), (Flags{0, 0, 0}));

  // At 650 pixels with the palette and the layer list, the brush pane
  // takes the palette's place.
  handOver({0, 1, 1}, 650);
  side->fitToHeight(650);
  clickHeader(SideWindow::brushPane);
  EXPECT_EQ(side->paneFlags(), (Flags{1, 0, 1}));
  EXPECT_EQ(layers->size().height(), 650 - 500 + 220);
  // ... and the palette, or the layer list, takes the brush pane's.
  clickHeader(SideWindow::palettePane);
  EXPECT_EQ(side->paneFlags(), (Flags{0, 1, 1}));
  clickHeader(SideWindow::layerListPane);
  EXPECT_EQ(side->paneFlags(), (Flags{0, 1, 0}));
  clickHeader(SideWindow::layerListPane);
  EXPECT_EQ(side->paneFlags(), (Flags{0, 1, 1}));

  // The header's left piece toggles nothing, nor do other buttons.
  for (uint32_t pane : {SideWindow::brushPane, SideWindow::palettePane, SideWindow::layerListPane})
    clickHeader(pane, 10);
  click(side->header(SideWindow::palettePane), IPoint(100, 10), IMouseClickEvent::button2);
  processEvents();
  EXPECT_EQ(side->paneFlags(), (Flags{0, 1, 1}));
}

TEST_F(SideWindowTest, AMissingPaneCountsAsHiddenAndItsHeaderDoesNothing) {
  side->moveSizeTo(IRectangle(ISize(350, 600)));
  side->setHeight(600);
  side->setSheetSel(layers.get(), true);
  side->setColorPallete(palette.get(), true);
  side->show();
  processEvents();
  EXPECT_EQ(side->paneFlags(), (Flags{0, 1, 1}));
  EXPECT_EQ(layers->size().height(), 600 - 60 - 220);
  clickHeader(SideWindow::brushPane);
  EXPECT_EQ(side->paneFlags(), (Flags{0, 1, 1}));
  // A pane destroyed is forgotten.
  palette.reset();
  EXPECT_EQ(side->pane(SideWindow::palettePane), nullptr);
  resizeTo(610);
  EXPECT_EQ(layers->size().height(), 610 - 60);
}

TEST_F(SideWindowTest, UndockedItFollowsItsParentsSize) {
  ICanvas holder(3, owner.get(), owner.get(), IRectangle(ISize(350, 800)));
  handOver({1, 1, 1}, 800);
  side->setParent(&holder);
  side->setDocked(false);
  holder.sizeTo(ISize(400, 560));
  processEvents();
  EXPECT_EQ(side->rect(), IRectangle(ISize(400, 560)));
  EXPECT_EQ(side->paneFlags(), (Flags{0, 1, 1}));
  // Docked again, the parent's size is its own affair.
  side->setDocked(true);
  EXPECT_TRUE(side->isDocked());
  holder.sizeTo(ISize(300, 300));
  processEvents();
  EXPECT_EQ(side->rect(), IRectangle(ISize(400, 560)));
  side->setParent(owner.get());
}

TEST_F(SideWindowTest, HeadersShowTheirPanesState) {
  handOver({0, 1, 1}, 600);
  side->show();
  processEvents();
  const Screenshot shot = readPng(grabToPng(*side, "side-window-headers").c_str());
  // Hidden headers are grey, shown ones blue; the arrow is black.
  const IColor hidden = shot.at(200, 590);
  const IColor shown = shot.at(200, 570);
  EXPECT_EQ(hidden.redMix(), hidden.blueMix());
  EXPECT_GT(shown.blueMix(), shown.redMix() + 40);
  EXPECT_GT(shot.count(IColor(0, 0, 0), IRectangle(0, 560, 20, 580)), 10);
}

}  // namespace
