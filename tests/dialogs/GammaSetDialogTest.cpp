// The display-gamma dialog: the slider's map into the value field, the
// test strip drawn through the chosen exponent, and its results.
#include "dialogs/GammaSetDialog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogFixture.h"

namespace {
// Covers the path from slider to result. The arm's pixel offset, 0 to 200, gives the exponent:
// offset / 100 from the middle upwards, and 1 / (2 - offset / 100) below it, so that 1.0 sits at
// 100 and the ends are 0.5 and 2.0. Moving the arm rewrites the value field and repaints the strip
// of grey and checked blocks through that exponent. The tests move the arm or send commands
// directly, without a modal run, and read the fields, the pixels and the results.
class GammaSetDialogTest : public DialogTest {};

// The grey level of the pattern's pixel (x, y), rows from the bottom.
int level(const GrayScaleBitmap& bitmap, int32_t x, int32_t y) {
  // One byte per pixel; rows are stride bytes apart, which may be more than the width.
  return bitmap.bits()[std::size_t(y) * bitmap.stride() + std::size_t(x)];
}
}  // namespace

TEST_F(GammaSetDialogTest, TheArmStandsAtTheStoredPositionAndTheFieldShowsItsExponent) {
  // Position 50 gives 1 / (2 - 0.5) = 0.666..., shown as "0.67" while gamma() keeps the full
  // value.
  struct Case {
    int32_t stored;
    uint32_t arm;
    const char* shown;
    double gamma;
  } cases[] = {
      {-1, 100, "1.00", 1.0},  // a first start
      {0, 0, "0.50", 0.5},
      {50, 50, "0.67", 1 / 1.5},
      {100, 100, "1.00", 1.0},
      {150, 150, "1.50", 1.5},
      {200, 200, "2.00", 2.0},
      {201, 100, "1.00", 1.0},  // off the shaft: a damaged settings file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    GammaSetDialog dialog(owner_.get(), c.stored, 1);
    EXPECT_EQ(dialog.slider().armPixelOffset(), c.arm);
    EXPECT_EQ(dialog.valueField().text(), c.shown);
    EXPECT_DOUBLE_EQ(dialog.gamma(), c.gamma);
  }
  // The 0 is the stored state of the enabling box, which must open cleared.
  GammaSetDialog dialog(owner_.get(), -1, 0);
  EXPECT_EQ(dialog.text(), "Display Gamma");
  EXPECT_EQ(dialog.size(), ISize(392, 260));
  // Centred on the 801 x 601 owner: x = 100 + 400 - 196 = 304, y = 80 + 300 - 130 = 250.
  EXPECT_EQ(dialog.position(), IPoint(100 + 801 / 2 - 392 / 2, 80 + 601 / 2 - 260 / 2));
  EXPECT_FALSE(dialog.enableBox().isSelected());
  EXPECT_FALSE(dialog.valueField().isWriteable());
  // 192 x 48, the size of the test pattern, so no scaling blurs the checks.
  EXPECT_EQ(dialog.preview().rect(), IRectangle(100, 200, 292, 248));
  // The arm follows a move at once.
  dialog.slider().moveArmToPixel(175);
  EXPECT_EQ(dialog.valueField().text(), "1.75");
  EXPECT_DOUBLE_EQ(dialog.gamma(), 1.75);
}

TEST_F(GammaSetDialogTest, TheStripMapsItsGreyBlocksAndKeepsTheChecks) {
  GammaSetDialog dialog(owner_.get(), -1, 1);
  const GrayScaleBitmap& pattern = dialog.testPattern();
  ASSERT_EQ(pattern.size(), ISize(192, 48));
  // The mapped grey is 255 x (128 / 255) ^ gamma, cut to a whole number: 180.66 gives 180 at 0.5,
  // and 64.25 gives 64 at 2.0.
  struct Case {
    double gamma;
    int grey;
  } cases[] = {{0.5, 180}, {1.0, 128}, {2.0, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gamma);
    const GrayScaleBitmap strip = GammaSetDialog::mapped(pattern, c.gamma);
    for (int32_t block = 0; block < 8; ++block) {
      // Blocks are 24 wide, so x is odd in each of them; with the odd row 7 the sum is even, which
      // makes x a black check and x + 1 a white one.
      const int32_t x = block * 24 + 5;
      if (block % 2) {
        EXPECT_EQ(level(strip, x, 7), c.grey) << "grey block " << block;
      } else {
        // Odd column + row white, even black.
        EXPECT_EQ(level(strip, x, 7), 0) << "check block " << block;
        // 0 and 255 are fixed points of the curve, so the checks look the same at any exponent.
        EXPECT_EQ(level(strip, x + 1, 7), 255) << "check block " << block;
      }
    }
  }
  EXPECT_EQ(level(pattern, 29, 0), 128) << "the pattern itself stays unmapped";

  // The strip on the screen follows the arm: grey 64 at 2.00.
  dialog.slider().moveArmToPixel(200);
  Screenshot shot = grab(dialog.preview());
  EXPECT_EQ(shot.at(30, 10), IColor(64, 64, 64));
  EXPECT_EQ(shot.at(0, 0), IColor(0, 0, 0));
  EXPECT_EQ(shot.at(1, 0), IColor(255, 255, 255));
  // The last pixel of the strip lies in block 7, a grey one.
  EXPECT_EQ(shot.at(191, 47), IColor(64, 64, 64));
  grabToPng(dialog, "display-gamma-dialog");
}

TEST_F(GammaSetDialogTest, OkTakesTheArmAndTheBoxAndEveryOtherCommandCancels) {
  {
    // Untouched: the exponent of the stored position.
    GammaSetDialog dialog(owner_.get(), 150, 1);
    dialog.sendCommand(GammaSetDialog::kOkId);
    EXPECT_EQ(dialog.result(), 1u);
    EXPECT_DOUBLE_EQ(dialog.gamma(), 1.5);
    EXPECT_EQ(dialog.sliderPosition(), 150);
    EXPECT_EQ(dialog.enable(), 1);
  }
  {
    // A first start's -1 becomes the arm's 100; a cleared box 0.
    GammaSetDialog dialog(owner_.get(), -1, 1);
    // 40 lies in the lower half: 1 / (2 - 0.4) = 1 / 1.6.
    dialog.slider().moveArmToPixel(40);
    dialog.enableBox().click();
    dialog.sendCommand(GammaSetDialog::kOkId);
    EXPECT_DOUBLE_EQ(dialog.gamma(), 1 / 1.6);
    EXPECT_EQ(dialog.sliderPosition(), 40);
    EXPECT_EQ(dialog.enable(), 0);
  }
  for (uint32_t command : {uint32_t(GammaSetDialog::kCancelId), 4242u}) {
    SCOPED_TRACE(command);
    GammaSetDialog dialog(owner_.get(), 20, 0);
    // Away from the stored 20, so a cancel that took over the arm would be noticed.
    dialog.slider().moveArmToPixel(180);
    dialog.sendCommand(command);
    EXPECT_EQ(dialog.result(), 2u);
    EXPECT_EQ(dialog.sliderPosition(), 20) << "the stored position stays the result";
  }
}

TEST_F(GammaSetDialogTest, AFailedPaintIsShownWithThePaintHandlersName) {
  // Built before the failure is switched on, so only the repaint caused by the move can fail.
  GammaSetDialog dialog(owner_.get(), -1, 1);
  const std::vector<std::string> shown =
      reportedWhileFailing("GpiDrawBits", [&] { dialog.slider().moveArmToPixel(120); });
  // Stops the test here, because front() on an empty vector is undefined.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "GammaSetPaintHandler::paintWindow(IPaintEvent&)");
  EXPECT_EQ(dialog.valueField().text(), "1.20") << "the field was written before the paint failed";
}
