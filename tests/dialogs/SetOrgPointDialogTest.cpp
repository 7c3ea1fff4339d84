// The origin-point dialog: the radio button of each mode, the fields each
// one enables, the relative point held inside the picture, the keys.
#include "dialogs/SetOrgPointDialog.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "platform/testing/UiTest.h"

namespace {
// Checks how a mode number, a pixel point and a relative point travel through the origin dialog
// and back out of origin(). One radio button stands for each mode from 0 to 11; mode 10 enables
// the point's spin buttons and mode 11 the ratio's entry fields, while the values of both are kept
// whatever is chosen. Tests either drive an open dialog directly or use runModally, which queues
// the action before the modal call blocks.
class SetOrgPointDialogTest : public DialogTest {
protected:
  const ISize size_{200, 100};
};

// The dialog's result after `act` ran while it was shown modally.
struct ModalRun {
  // 1 after OK, 2 after Cancel.
  uint32_t result;
  PerspectiveOrigin origin;
};
ModalRun runModally(IWindow* owner, const ISize& size, const PerspectiveOrigin& start,
               const std::function<void(SetOrgPointDialog&)>& act) {
  SetOrgPointDialog dialog(owner, size, start);
  runWhenIdle([&] { act(dialog); });
  const uint32_t result = dialog.showModally();
  // The origin is copied out here because the dialog is a local and ends with this function.
  return {result, dialog.origin()};
}
}  // namespace

TEST_F(SetOrgPointDialogTest, EachModeOpensWithItsRadioButtonAndOnlyItsFields) {
  struct Case {
    uint8_t mode;
    uint32_t radio;  // 0: none
  } cases[] = {{0, 4832}, {3, 4833}, {6, 4834}, {4, 4835}, {8, 4836}, {9, 4837}, {7, 4838},
               {1, 4839}, {5, 4840}, {2, 4841}, {10, 4842}, {11, 4845}, {12, 0}, {255, 0}};
  // Modes 12 and 255 have no button: none is selected and the number is still handed back
  // unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    SetOrgPointDialog dialog(owner_.get(), size_, {c.mode, IPoint(20, 30), IPoint(50000, 100000)});
    for (const SetOrgPointDialog::Choice& choice : SetOrgPointDialog::kChoices)
      EXPECT_EQ(dialog.radioButton(choice.id).isSelected(), choice.id == c.radio) << choice.id;
    EXPECT_EQ(dialog.pointXButton().isEnabled(), c.mode == 10);
    EXPECT_EQ(dialog.pointYButton().isEnabled(), c.mode == 10);
    EXPECT_EQ(dialog.ratioXField().isEnabled(), c.mode == 11);
    EXPECT_EQ(dialog.ratioYField().isEnabled(), c.mode == 11);
    // The fields are filled even when disabled; 50000 thousandths are shown as 50.000.
    EXPECT_EQ(dialog.ratioXField().text(), "50.000");
    EXPECT_EQ(dialog.ratioYField().text(), "100.000");
    EXPECT_EQ(dialog.pointXButton().value(), 20);
    EXPECT_EQ(dialog.origin().mode, c.mode) << "the first selection is not the user's";
  }
}

TEST_F(SetOrgPointDialogTest, ChoosingAButtonSetsItsModeAndKeepsThePoint) {
  SetOrgPointDialog dialog(owner_.get(), size_, {10, IPoint(150, 60), IPoint()});
  // The largest position is one below the size: 200 x 100 gives 199 and 99.
  EXPECT_EQ(dialog.pointXButton().upperLimit(), 199);
  EXPECT_EQ(dialog.pointYButton().upperLimit(), 99);
  dialog.radioButton(4837).click();
  EXPECT_EQ(dialog.origin().mode, 9);
  EXPECT_FALSE(dialog.pointXButton().isEnabled());
  EXPECT_EQ(dialog.origin().point, IPoint(150, 60));
  dialog.radioButton(4845).click();
  EXPECT_EQ(dialog.origin().mode, 11);
  EXPECT_TRUE(dialog.ratioXField().isEnabled());
  // Going through modes 9 and 11 has not lost the point, so 150 is back in the button.
  dialog.radioButton(4842).click();
  EXPECT_EQ(dialog.pointXButton().value(), 150);
  dialog.pointYButton().spinTo(61);
  EXPECT_EQ(dialog.origin().point, IPoint(150, 61));
}

TEST_F(SetOrgPointDialogTest, TheRelativePointIsHeldInsideThePictureAtEveryEdit) {
  // Texts are read as thousandths and held to 100000: 12.345 gives 12345, 120 would be 120000 and
  // is cut. A text without digits gives 0.
  EXPECT_EQ(SetOrgPointDialog::ratioOf("12.345"), 12345);
  EXPECT_EQ(SetOrgPointDialog::ratioOf("120"), 100000);
  EXPECT_EQ(SetOrgPointDialog::ratioOf(IString(std::string(40, '9'))), 100000) << "no 32-bit overflow";
  EXPECT_EQ(SetOrgPointDialog::ratioOf(""), 0);
  EXPECT_EQ(SetOrgPointDialog::ratioOf("."), 0);

  SetOrgPointDialog dialog(owner_.get(), size_, {11, IPoint(), IPoint(25000, 75000)});
  dialog.show();
  dialog.ratioXField().setFocus();
  processEvents();
  dialog.ratioXField().setText("120");
  EXPECT_EQ(dialog.origin().ratio, IPoint(100000, 75000));
  EXPECT_EQ(dialog.ratioXField().text(), "120") << "the text stays while the field is edited";
  // Leaving the field is what replaces 120 by the held value.
  dialog.ratioYField().setFocus();
  processEvents();
  EXPECT_EQ(dialog.ratioXField().text(), "100.000");
  EXPECT_EQ(dialog.origin().ratio, IPoint(100000, 75000));
  // A minus sign cannot be typed.
  dialog.ratioYField().selectAll();
  typeText(dialog.ratioYField(), "-5x.5");
  EXPECT_EQ(dialog.ratioYField().text(), "5.5");
  EXPECT_EQ(dialog.origin().ratio, IPoint(100000, 5500));
}

TEST_F(SetOrgPointDialogTest, OkFromTheFieldPassesTheHeldValueAndCancelReturns2) {
  const PerspectiveOrigin start{11, IPoint(), IPoint(1000, 2000)};
  const ModalRun ok = runModally(owner_.get(), size_, start, [](SetOrgPointDialog& d) {
    d.ratioXField().setFocus();
    processEvents();
    // The focus is still in the field when OK is clicked, so the value must already be held at the
    // edit: 200000 comes out as 100000.
    d.ratioXField().setText("200000");
    static_cast<IPushButton*>(d.client()->childWithId(SetOrgPointDialog::kOkId))->click();
  });
  EXPECT_EQ(ok.result, 1u);
  EXPECT_EQ(ok.origin.ratio, IPoint(100000, 2000));

  const ModalRun cancelled = runModally(owner_.get(), size_, start, [](SetOrgPointDialog& d) {
    grabToPng(d, "origin-point-dialog");
    d.radioButton(4839).click();
    static_cast<IPushButton*>(d.client()->childWithId(SetOrgPointDialog::kCancelId))->click();
  });
  EXPECT_EQ(cancelled.result, 2u);
}
