// The resolution dialog: its field, the key filter and the checks at OK.
#include "dialogs/ResolutionChangeDialog.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"

namespace {
// Opens the dialog on a small picture and checks three stages: the field filled and selected at
// the start, the keys it accepts, and the command that ends it. result() tells how it ended: 1 for
// an accepted OK, 2 for cancelling, and 0 while a refused OK leaves it unfinished.
class ResolutionChangeDialogTest : public DialogTest {};
}  // namespace

TEST_F(ResolutionChangeDialogTest, OpensWithThePicturesResolutionSelected) {
  auto p = picture(8, 8);
  p->setResolution(300);
  ResolutionChangeDialog dialog(owner_.get(), *p);
  EXPECT_EQ(dialog.text(), "Resolution");
  EXPECT_EQ(dialog.size(), ISize(260, 110));
  // Centred, with each half cut to a whole number first: 100 + 400 - 130 = 370 and 80 + 300 - 55 =
  // 325.
  EXPECT_EQ(dialog.position(), IPoint(100 + 801 / 2 - 260 / 2, 80 + 601 / 2 - 110 / 2));
  EXPECT_EQ(dialog.resolutionField().text(), "300");
  EXPECT_EQ(dialog.resolutionField().selectedText(), "300");
  EXPECT_EQ(dialog.resolutionField().limit(), 5u);
  EXPECT_EQ(dialog.getResolution(), 300);
}

TEST_F(ResolutionChangeDialogTest, OnlyDigitsCanBeTypedUpToFive) {
  auto p = picture(8, 8);
  ResolutionChangeDialog dialog(owner_.get(), *p);
  IEntryField& field = dialog.resolutionField();
  // Typing replaces the selected text.
  typeText(field, "1a.-2 3");
  EXPECT_EQ(field.text(), "123");
  // Two digits still fit, so 4 and 5 are taken and 6 and 7 dropped.
  typeText(field, "4567");
  EXPECT_EQ(field.text(), "12345");
  pressKey(field, IKeyboardEvent::backSpace);
  EXPECT_EQ(field.text(), "1234") << "editing keys keep their work";
  EXPECT_EQ(dialog.getResolution(), 1234);
}

TEST_F(ResolutionChangeDialogTest, OkTakesOnly10To2000AndSaysNothingOtherwise) {
  auto p = picture(8, 8);
  // The number counts, not its length: 00010 is 10 and passes, while an empty text is refused like
  // 9.
  struct Case {
    const char* typed;
    uint32_t result;
  } cases[] = {{"9", 0}, {"10", 1}, {"2000", 1}, {"2001", 0}, {"", 0}, {"00010", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ResolutionChangeDialog dialog(owner_.get(), *p);
    MessageBoxResponder answers(IMessageBox::ok);
    dialog.resolutionField().setText(c.typed);
    dialog.sendCommand(ResolutionChangeDialog::kOkId);
    EXPECT_EQ(dialog.result(), c.result);
    EXPECT_EQ(answers.count(), 0u) << "refused silently";
  }
  // An unknown command ends the dialog just as Cancel does.
  for (uint32_t command : {uint32_t(ResolutionChangeDialog::kCancelId), 4242u}) {
    ResolutionChangeDialog dialog(owner_.get(), *p);
    dialog.sendCommand(command);
    EXPECT_EQ(dialog.result(), 2u) << command;
  }
  EXPECT_EQ(p->resolution(), 72u) << "the dialog changes nothing";
}
