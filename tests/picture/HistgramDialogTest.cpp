// The histogram window on the offscreen platform.
#include "picture/HistgramDialog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imagestore/AppModelInterface.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/Sheet.h"
#include "imagestore/Vore.h"
#include "PictureFixture.h"
#include "picture/Picture.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/testing/UiTest.h"

namespace {
// Bars are recognised by exact comparison with this colour, so an antialiased or tinted bar would
// count as height 0.
const IColor black(IColor::black);

class HistgramDialogTest : public UiTest {
protected:
  // The bitmap and sheet pools must exist before a test body builds its first Sheet or Picture, so
  // they are created here and not in the tests.
  void SetUp() override {
    UiTest::SetUp();
    setUserResourceLibrary(IString(VELMORA_BIN_DIR) + "/lang/en_us/VLRes.dll");
    PoolBitmap::createPools(4194604);
    RgbaBitmap::createPools(16777216);
    Sheet::createPool();
    installAppModel(&model);
  }
  // Undoes SetUp in reverse order. Sheets and pictures that are locals of a test body are gone by
  // now, so no pool is destroyed under a live sheet, and the model is uninstalled before this
  // fixture, which holds it, is destroyed.
  void TearDown() override {
    installAppModel(nullptr);
    Sheet::destroyPool();
    RgbaBitmap::destroyPools();
    PoolBitmap::destroyPools();
    UiTest::TearDown();
  }
  SimpleAppModel model;
};

// The value component of every pixel of the sheet, as the picture counts
// its display cache.
HistgramDialog::Counter valuesOf(const Sheet& sheet) {
  // The sheet is captured by reference and read when the counter runs, so it has to outlive the
  // returned counter.
  return [&sheet](Histgram& histgram) {
    // Starting from empty makes a repeated count replace the earlier one instead of adding to it.
    histgram.clear();
    for (int32_t y = 0; y < sheet.size().height(); ++y)
      for (int32_t x = 0; x < sheet.size().width(); ++x) {
        PixelColor c;
        sheet.getPixel(IPoint(x, y), c, false);
        double h, s, v;
        rgbToHsv(uint8_t(c.red), uint8_t(c.green), uint8_t(c.blue), h, s, v);
        // The value is the largest of the three components and its fraction is cut off: white
        // counts at level 255, and blue 64 with red and green 0 counts at level 64.
        histgram.add(static_cast<uint32_t>(v));
      }
  };
}

// The height of the bar in each column of the histogram canvas.
std::vector<int32_t> barHeights(IWindow& canvas) {
  // One grab serves all 256 columns, so the heights belong to the same painted state.
  Screenshot shot = grab(canvas);
  std::vector<int32_t> heights;
  for (int32_t x = 0; x < 256; ++x) {
    // Measures the unbroken black run that starts at row 0. A column whose row 0 is not black
    // gives 0, and a run that fills the column stops at the edge of the shot.
    int32_t h = 0;
    while (h < shot.height() && shot.at(x, h) == black) ++h;
    heights.push_back(h);
  }
  return heights;
}

IWindow& histogramCanvas(HistgramDialog& dialog) { return *dialog.client()->childWithId(HistgramDialog::kCanvasId); }
}  // namespace

TEST_F(HistgramDialogTest, IsPlacedAsItsLayoutSaysAndCentredOnItsOwner) {
  IFrameWindow owner("Main", 1, nullptr);
  // The rectangle is 801 by 601, so both margins around the dialog are odd and the rounding is
  // tested too: 481 / 2 gives 240 and 231 / 2 gives 115, which puts the dialog at (340, 195).
  owner.moveSizeTo(IRectangle(100, 80, 901, 681));
  HistgramDialog dialog(&owner, [](Histgram&) {});
  EXPECT_EQ(dialog.text(), "Histogram");
  EXPECT_EQ(dialog.size(), ISize(320, 370));
  EXPECT_EQ(dialog.position(), IPoint(100 + (801 - 320) / 2, 80 + (601 - 370) / 2));
  IWindow* client = dialog.client();
  ASSERT_NE(client, nullptr);
  // A null text skips the text check, as for the canvas. The canvas is 286 - 30 = 256 wide, one
  // column for each level.
  struct Case { uint32_t id; IRectangle rect; const char* text; };
  for (const Case& c : {Case{4391, IRectangle(30, 50, 286, 310), nullptr}, Case{4392, IRectangle(10, 10, 90, 40), "OK"},
                        Case{2, IRectangle(190, 10, 270, 40), "Cancel"}}) {
    IWindow* child = client->childWithId(c.id);
    ASSERT_NE(child, nullptr) << c.id;
    EXPECT_EQ(child->rect(), c.rect) << c.id;
    if (c.text) {
      EXPECT_EQ(child->text(), c.text) << c.id;
    }
  }
}

TEST_F(HistgramDialogTest, OkAndCancelEndTheModalRunWithOneAndTwo) {
  struct Case { const char* what; uint32_t button; bool close; uint32_t result; };
  for (const Case& c : {Case{"OK", 4392, false, 1}, Case{"Cancel", 2, false, 2}, Case{"closed", 0, true, 2}}) {
    HistgramDialog dialog(nullptr, [](Histgram&) {});
    // Set in the idle callback, so it also shows that the callback ran while the dialog was up.
    bool modal = false;
    // Queued before showModally, because that call does not return until the dialog is ended, here
    // from inside the callback.
    runWhenIdle([&] {
      modal = dialog.isModal();
      if (c.close) dialog.sendSystemCommand(SC_CLOSE);
      else static_cast<IPushButton*>(dialog.client()->childWithId(c.button))->click();
    });
    EXPECT_EQ(dialog.showModally(), c.result) << c.what;
    EXPECT_TRUE(modal) << c.what;
  }
}

TEST_F(HistgramDialogTest, ShowsTheBarsOfASmallSheetModally) {
  // 12 white pixels (value 255) and 4 dark blue ones (value 64).
  Sheet sheet(ISize(4, 4), kColorMode8);
  // Row 0 holds the four dark pixels. The braces of PixelColor take blue first, so {64, 0, 0, 255}
  // is blue.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      sheet.setPixel(IPoint(x, y), y == 0 ? PixelColor{64, 0, 0, 255} : PixelColor{255, 255, 255, 255});
  HistgramDialog dialog(nullptr, valuesOf(sheet));
  // The counts are complete before the window is shown: the counter has already run at
  // construction.
  EXPECT_EQ(dialog.histgram().at(255), 12u);
  EXPECT_EQ(dialog.histgram().at(64), 4u);

  std::vector<int32_t> heights;
  // The canvas is grabbed while the modal loop runs; once showModally has returned it is too late
  // to see the bars.
  runWhenIdle([&] {
    heights = barHeights(histogramCanvas(dialog));
    grabToPng(dialog, "histogram-window");
    dialog.sendCommand(HistgramDialog::kOkId);
  });
  EXPECT_EQ(dialog.showModally(), 1u);
  ASSERT_EQ(heights.size(), 256u);
  EXPECT_EQ(heights[255], 256);  // the tallest bar, and nothing above it
  // Heights are scaled to the largest count: 12 pixels give 256, so 4 give 1024 / 12 = 85 with the
  // fraction dropped.
  EXPECT_EQ(heights[64], 4 * 256 / 12);
  // Levels without pixels still show a bar of 1. Levels 63 and 65 would reveal a bar drawn one
  // column off.
  for (int32_t level : {0, 63, 65, 128, 254}) EXPECT_EQ(heights[std::size_t(level)], 1) << level;
}

TEST_F(HistgramDialogTest, AnEmptyHistogramDrawsBarsOfHeightOne) {
  // The counter adds nothing, so the largest count is 0 and the drawing has to manage without a
  // scale.
  HistgramDialog dialog(nullptr, [](Histgram&) {});
  dialog.show();
  std::vector<int32_t> heights = barHeights(histogramCanvas(dialog));
  EXPECT_EQ(heights, std::vector<int32_t>(256, 1));
}

// The picture form counts what the image windows show: the display cache.
class HistgramDialogOfPictureTest : public PictureTest {};

TEST_F(HistgramDialogOfPictureTest, CountsThePicturesDisplayCache) {
  Picture picture(ISize(4, 4), 72, kColorMode8, false);
  for (int32_t x = 0; x < 4; ++x) picture.setCurrentPixel(IPoint(x, 0), rgba(0, 0, 64, 255));
  // The cache has to be refreshed before the dialog is built, since the dialog counts at
  // construction. The twelve untouched pixels show as white.
  picture.updateDisplay(IRectangle(picture.size()), nullptr);
  HistgramDialog dialog(nullptr, &picture);
  EXPECT_EQ(dialog.picture(), &picture);
  EXPECT_EQ(dialog.histgram().at(64), 4u);
  EXPECT_EQ(dialog.histgram().at(255), 12u);
}
