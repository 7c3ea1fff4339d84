/*
 * Drives the page setup dialog as a user would, by typing into its margin fields and pressing
 * Enter or Esc, and checks what it hands back. The user's actions are queued with runWhenIdle
 * before showModally, which returns only once one of them has closed the dialog. Sides are
 * numbered left, bottom, right, top, the order of Margin's fields.
 */
#include "printing/PageSetup.h"

#include <gtest/gtest.h>

#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/testing/UiTest.h"

namespace {

class PageSetupTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    setUserResourceLibrary(IString(VELMORA_BIN_DIR) + "/lang/en_us/VLRes.dll");
  }
  // Types `text` over the margin field of `side`.
  static void type(PageSetup& dialog, int side, const char* text) {
    INumericSpinButton& spin = dialog.marginSpin(side);
    spin.setText(text);
  }
};

TEST_F(PageSetupTest, OkTakesTheMarginsHeldToZeroToFiftyAndTheOrientation) {
  PageSetup dialog(nullptr, Margin{5, 10, 15, 20}, 0);
  EXPECT_EQ(dialog.notebook().pageCount(), 2u);
  EXPECT_TRUE(dialog.portraitButton().isSelected());
  for (int side = 0; side < 4; ++side) {
    // Side 0 shows 5, side 3 shows 20.
    EXPECT_EQ(dialog.marginSpin(side).value(), 5 * (side + 1)) << side;
    EXPECT_EQ(dialog.marginSpin(side).upperLimit(), 50) << side;
  }
  // Nothing is a result before OK.
  EXPECT_EQ(dialog.margin().left, 0);
  runWhenIdle([&] {
    dialog.notebook().turnToPage(1);
    type(dialog, 0, "75");
    type(dialog, 1, "-3");
    // 75 is held to 50 and -3 to 0, while 50 is itself allowed. Side 2 is left alone and must keep
    // its 15.
    type(dialog, 3, "50");
    dialog.landscapeButton().select();
    grabToPng(dialog, "PageSetupMargins");
    pressKey(dialog.marginSpin(2), IKeyboardEvent::enter);
  });
  EXPECT_EQ(dialog.showModally(), 1u);
  EXPECT_EQ(dialog.margin().left, 50);
  EXPECT_EQ(dialog.margin().bottom, 0);
  EXPECT_EQ(dialog.margin().right, 15);
  EXPECT_EQ(dialog.margin().top, 50);
  EXPECT_EQ(dialog.orientation(), 1);
}

TEST_F(PageSetupTest, CancelKeepsNothingAndLandscapeIsShownAsChosen) {
  PageSetup dialog(nullptr, Margin{10, 10, 10, 10}, 1);
  EXPECT_TRUE(dialog.landscapeButton().isSelected());
  // A stored margin beyond the range shows as 50.
  PageSetup stored(nullptr, Margin{80, 10, 10, 10}, 0);
  EXPECT_EQ(stored.marginSpin(0).value(), 50);
  runWhenIdle([&] {
    grabToPng(dialog, "PageSetupOrientation");
    type(dialog, 0, "30");
    pressKey(dialog.marginSpin(0), IKeyboardEvent::esc);
  });
  EXPECT_EQ(dialog.showModally(), 2u);
  // Neither the typed 30 nor the initial 10: without OK the margins stay 0, though the orientation
  // is still the one passed in.
  EXPECT_EQ(dialog.margin().left, 0);
  EXPECT_EQ(dialog.orientation(), 1);
}

}  // namespace
