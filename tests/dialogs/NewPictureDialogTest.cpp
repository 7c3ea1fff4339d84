// The new-picture dialog: units, the key filter, the checks at OK and the
// blank picture the opener builds from its results.
#include "dialogs/NewPictureDialog.h"

#include <string>

#include <gtest/gtest.h>

#include "DialogFixture.h"

namespace {
using Texts = std::pair<std::string, std::string>;

// Fixture whose helper reads both size fields as a pair, so that a change of unit is checked on
// width and height together.
class NewPictureDialogTest : public DialogTest {
protected:
  // The texts of the width and height fields.
  static Texts shown(NewPictureDialog& d) {
    return {d.widthField().text().str(), d.heightField().text().str()};
  }
};
}  // namespace

TEST_F(NewPictureDialogTest, OpensWith600By400PixelsAtTheDefaultResolution) {
  NewPictureDialog dialog(owner_.get(), 120);
  EXPECT_EQ(dialog.text(), "New Picture");
  EXPECT_EQ(dialog.size(), ISize(400, 180));
  // Centred over the owner: 100 + 400 - 200 = 300 across and 80 + 300 - 90 = 290 down.
  EXPECT_EQ(dialog.position(), IPoint(100 + 801 / 2 - 400 / 2, 80 + 601 / 2 - 180 / 2));
  EXPECT_EQ(shown(dialog), (Texts("600", "400")));
  EXPECT_EQ(dialog.resolutionField().text(), "120");
  EXPECT_TRUE(dialog.pixelsButton().isSelected());
  EXPECT_EQ(dialog.pictureSize(), ISize(600, 400));
  EXPECT_EQ(dialog.getResolution(), 120);
  // Five characters are enough for the largest side that OK accepts, 32767, but they also cut long
  // physical sizes, as the next test shows.
  EXPECT_EQ(dialog.widthField().limit(), 5u);
  EXPECT_EQ(dialog.heightField().limit(), 5u);
  EXPECT_TRUE(dialog.resolutionField().hasSelectedText());
}

TEST_F(NewPictureDialogTest, UnitsShowTheSizeInPixelsWhichNeverChanges) {
  // At 120 per inch, 600 by 400 pixels are 5.00 by 3.33 inches, and times 2.54 they are 12.70 by
  // 8.47 centimetres. At 10 per inch the width is 152.40 centimetres, which the field cuts to
  // "152.4".
  struct Case {
    int32_t resolution;
    Texts inches, centimetres;
  } cases[] = {
      {10, {"60.00", "40.00"}, {"152.4", "101.6"}},  // six characters cut to the field's five
      {100, {"6.00", "4.00"}, {"15.24", "10.16"}},
      {120, {"5.00", "3.33"}, {"12.70", "8.47"}},
      {2000, {"0.30", "0.20"}, {"0.76", "0.51"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    NewPictureDialog dialog(owner_.get(), c.resolution);
    // One dialog goes through the three units to show that the rounded texts are not read back.
    // Reading "3.33" inches at 120 would give 399.6 and lose a pixel; the size is kept in pixels,
    // so 400 returns.
    dialog.inchesButton().click();
    EXPECT_EQ(shown(dialog), c.inches);
    dialog.centimetresButton().click();
    EXPECT_EQ(shown(dialog), c.centimetres);
    dialog.pixelsButton().click();
    EXPECT_EQ(shown(dialog), (Texts("600", "400")));
    EXPECT_EQ(dialog.pictureSize(), ISize(600, 400));
  }
}

TEST_F(NewPictureDialogTest, EditsAreReadInTheChosenUnit) {
  NewPictureDialog dialog(owner_.get(), 100);
  dialog.inchesButton().click();
  dialog.widthField().setText("2");
  // 2 inches at 100 per inch are 200 pixels. The height was not edited and keeps its 400.
  EXPECT_EQ(dialog.pictureSize(), ISize(200, 400));
  // An edited resolution works the other way round from a unit change: the texts count and the
  // pixels are worked out again, 2 x 300 = 600 and 4.00 x 300 = 1200.
  dialog.resolutionField().setText("300");
  EXPECT_EQ(dialog.pictureSize(), ISize(600, 1200)) << "the typed inches stay, the pixels follow";
  EXPECT_EQ(dialog.widthField().text(), "2");
  // Back at 100 the size is 200 by 400 pixels again. Clicking the unit already chosen then formats
  // the field anew from the pixels, so "2" becomes "2.00".
  dialog.resolutionField().setText("100");
  dialog.inchesButton().click();
  EXPECT_EQ(dialog.widthField().text(), "2.00") << "the chosen unit again rewrites the fields";
  dialog.centimetresButton().click();
  // 2.54 centimetres are one inch, hence 100 pixels at this resolution.
  dialog.heightField().setText("2.54");
  EXPECT_EQ(dialog.pictureSize(), ISize(200, 100));
  // The resolution is a whole number and its fraction is cut: "150.5" counts as 150.
  dialog.resolutionField().setText("150.5");
  EXPECT_EQ(dialog.getResolution(), 150);

  // No resolution: a unit change rewrites nothing; the next edit reads the
  // old text in the new unit.
  dialog.resolutionField().setText("");
  // Without a resolution there is nothing to convert with, so the centimetre text stays in the
  // field although pixels are now chosen.
  dialog.pixelsButton().click();
  EXPECT_EQ(dialog.heightField().text(), "2.54");
  // Editing the width reads the height again too. Its leftover "2.54" now counts as pixels and is
  // truncated to 2.
  dialog.widthField().setText("640");
  EXPECT_EQ(dialog.pictureSize(), ISize(640, 2));
}

TEST_F(NewPictureDialogTest, TheKeyFilterTakesDigitsAndAPointOnlyOutsidePixels) {
  NewPictureDialog dialog(owner_.get(), 120);
  dialog.widthField().setText("");
  // In pixels the point is dropped along with the letter, the minus and the blank, so "2.5" runs
  // together and the field reads "1253".
  typeText(dialog.widthField(), "1a-2.5 3");
  EXPECT_EQ(dialog.widthField().text(), "1253");
  EXPECT_EQ(dialog.pictureSize().width(), 1253);
  pressKey(dialog.widthField(), IKeyboardEvent::backSpace);
  EXPECT_EQ(dialog.widthField().text(), "125") << "editing keys keep their work";
  dialog.centimetresButton().click();
  // The resolution field follows the same rule as the two sizes: once the unit is not pixels, it
  // takes a point as well.
  for (IEntryField* field : {&dialog.widthField(), &dialog.heightField(), &dialog.resolutionField()}) {
    field->setText("");
    typeText(*field, "7.5");
    EXPECT_EQ(field->text(), "7.5");
  }
}

TEST_F(NewPictureDialogTest, OkTakesOnlySidesOf1To32767AndResolutionsOf10To2000) {
  // Each limit is tried at its last good value and just beyond it: sides at 1, 32767, 0 and 32768,
  // resolutions at 10, 2000, 9 and 2001. Empty fields are refused like a value out of range.
  struct Case {
    const char *width, *height, *resolution;
    bool taken;
  } cases[] = {
      {"600", "400", "120", true},
      {"32767", "1", "10", true},
      {"1", "32767", "2000", true},
      {"32768", "400", "120", false},
      {"600", "32768", "120", false},
      {"0", "400", "120", false},
      {"600", "0", "120", false},
      {"-5", "400", "120", false},  // pasted past the key filter
      {"", "400", "120", false},
      {"600", "", "120", false},
      {"600", "400", "", false},
      {"600", "400", "9", false},
      {"600", "400", "2001", false},
      {"600", "400", "99999999999", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height + " at " + c.resolution);
    NewPictureDialog dialog(owner_.get(), 120);
    // As no box may appear, the responder only serves to count: a refused OK leaves the result at
    // 0 without a message.
    MessageBoxResponder answers(IMessageBox::ok);
    dialog.resolutionField().setText(c.resolution);
    dialog.widthField().setText(c.width);
    dialog.heightField().setText(c.height);
    dialog.sendCommand(NewPictureDialog::kOkId);
    EXPECT_EQ(dialog.result(), c.taken ? 1u : 0u);
    EXPECT_EQ(answers.count(), 0u) << "refused silently";
  }
  // A physical size that truncates to no pixel is refused as well.
  NewPictureDialog dialog(owner_.get(), 10);
  dialog.inchesButton().click();
  // 0.05 inches at 10 per inch are half a pixel, which truncates to 0 and so fails the lower limit
  // of 1.
  dialog.widthField().setText("0.05");
  EXPECT_EQ(dialog.pictureSize().width(), 0);
  dialog.sendCommand(NewPictureDialog::kOkId);
  EXPECT_EQ(dialog.result(), 0u);
  // The dialog is still usable after the refusal, and a command other than OK ends it with the
  // cancel result.
  dialog.sendCommand(4242);
  EXPECT_EQ(dialog.result(), 2u) << "any other command cancels";
}

TEST_F(NewPictureDialogTest, TheOpenerBuildsABlankPictureOfTheTypedSize) {
  HandlerRecorder recorder;
  runWhenIdle([&] {
    auto* frame = dynamic_cast<NewPictureDialog*>(recorder.attachedWindow(NewPictureDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    // Each field is emptied first, since typed digits would otherwise join the default text.
    // Typing, unlike setText, also sends the digits through the key filter.
    frame->widthField().setText("");
    typeText(frame->widthField(), "320");
    frame->heightField().setText("");
    typeText(frame->heightField(), "200");
    frame->resolutionField().setText("");
    typeText(frame->resolutionField(), "300");
    grabToPng(*frame, "new-picture-dialog");
    static_cast<IPushButton*>(frame->client()->childWithId(NewPictureDialog::kOkId))->click();
  });
  // ask() returns the size in pixels and the resolution but no picture; the caller builds that
  // from them, as the test does below.
  std::optional<NewPictureDialog::Result> result = NewPictureDialog::ask(owner_.get(), 120);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->size, ISize(320, 200));
  EXPECT_EQ(result->resolution, 300);
  Picture blank(result->size, uint32_t(result->resolution), kColorMode8, false);
  EXPECT_EQ(blank.size(), ISize(320, 200));

  runWhenIdle([&] {
    auto* frame = dynamic_cast<NewPictureDialog*>(recorder.attachedWindow(NewPictureDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    static_cast<IPushButton*>(frame->client()->childWithId(NewPictureDialog::kCancelId))->click();
  });
  // After Cancel the optional is empty, so a caller must test it before using the size.
  EXPECT_FALSE(NewPictureDialog::ask(owner_.get(), 120).has_value());
}
