// The picture-information dialog: the texts of a picture's facts.
#include "dialogs/PictureInfoDialog.h"

#include <string>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "imagestore/Channel.h"

namespace {
// Builds pictures of known size, resolution and sheets, opens the information dialog on each and
// compares its texts, then runs it modally to see which command closes it. Each picture is set up
// before its dialog is built.
class PictureInfoDialogTest : public DialogTest {};
}  // namespace

TEST_F(PictureInfoDialogTest, ShowsSizesResolutionAndCounts) {
  struct Case {
    // Inches are pixels over resolution, and centimetres are 2.54 times the unrounded inches: 400
    // / 120 = 3.333 gives 8.47, where the rounded 3.33 would give 8.46.
    int32_t w, h;
    uint32_t resolution;
    const char *pixels, *printed, *shownResolution;
  } cases[] = {
      {600, 400, 120, "600 x 400", "5.00 x 3.33 (inch)   12.70 x 8.47 (cm)", "120"},
      {640, 480, 120, "640 x 480", "5.33 x 4.00 (inch)   13.55 x 10.16 (cm)", "120"},
      {200, 100, 200, "200 x 100", "1.00 x 0.50 (inch)   2.54 x 1.27 (cm)", "200"},
      // A document that carries no resolution is measured at the default.
      {600, 400, 0, "600 x 400", "5.00 x 3.33 (inch)   12.70 x 8.47 (cm)", "120"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pixels) + " at " + std::to_string(c.resolution));
    Picture p(ISize(c.w, c.h), 72, kColorMode8, false);
    p.setResolution(c.resolution);
    PictureInfoDialog dialog(owner_.get(), p);
    EXPECT_EQ(dialog.textOf(PictureInfoDialog::kPixelSizeId), c.pixels);
    EXPECT_EQ(dialog.textOf(PictureInfoDialog::kPrintedSizeId), c.printed);
    EXPECT_EQ(dialog.textOf(PictureInfoDialog::kResolutionId), c.shownResolution);
    EXPECT_EQ(dialog.textOf(PictureInfoDialog::kSheetsId), "1");
    EXPECT_EQ(dialog.textOf(PictureInfoDialog::kChannelsId), "0");
  }
}

TEST_F(PictureInfoDialogTest, NamesLabelsAndClosesOnOkOnly) {
  auto p = picture(30, 20);
  p->setName("harbour.dav");
  // Added to the one sheet a new picture already has, which makes the 2 below.
  p->newSheet(nullptr, kRasterSheet);
  PictureInfoDialog dialog(owner_.get(), *p);
  EXPECT_EQ(dialog.text(), "Picture Information");
  EXPECT_EQ(dialog.size(), ISize(455, 240));
  EXPECT_EQ(dialog.textOf(PictureInfoDialog::kNameId), "harbour.dav");
  EXPECT_EQ(dialog.textOf(PictureInfoDialog::kSheetsLabelId), "Sheets:");
  EXPECT_EQ(dialog.textOf(PictureInfoDialog::kSheetsId), "2");

  runWhenIdle([&] {
    // Another command is left to the frame, which does nothing with it.
    dialog.sendCommand(4242);
    EXPECT_TRUE(dialog.isModal());
    grabToPng(dialog, "picture-info-dialog");
    dialog.sendCommand(PictureInfoDialog::kOkId);
  });
  // OK returns 0; had 4242 closed the dialog, the queued check of isModal would fail.
  EXPECT_EQ(dialog.showModally(), 0u);
}
