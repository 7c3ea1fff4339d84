// The sheet-merge dialog: its lists topmost first, the position-to-index
// mapping, the silent refusals at OK and the merge job the opener gets.
#include "dialogs/MargeSheetDialog.h"

#include <string>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "imagestore/Sheet.h"
#include "picture/PictureJobs.h"

namespace {
// Fixture for the merge dialog. Its helper is a factory rather than a member picture, so that a
// test can build two equal pictures and use one as the reference for the other.
class MargeSheetDialogTest : public DialogTest {
protected:
  // Sheets A (bottom), B and C (top), each of its own colour.
  static std::unique_ptr<Picture> threeSheets() {
    auto p = picture(6, 4);
    // The picture starts with one sheet, which becomes A. Each new sheet is created from the one
    // before it, which gives A index 0, B index 1 and C index 2, the reverse of the list positions
    // checked below.
    Sheet* a = p->currentSheet();
    p->setSheetName(a, "A");
    Sheet* b = p->newSheet(a, kRasterSheet, 1);
    p->setSheetName(b, "B");
    Sheet* c = p->newSheet(b, kRasterSheet, 1);
    p->setSheetName(c, "C");
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 6; ++x) {
        // The three sheets must differ in their pixels. Otherwise a merge that took the wrong
        // source or target could still pass the pixel comparisons in the last test.
        b->setPixel(IPoint(x, y), rgba(10, 20, 30, 128));
        c->setPixel(IPoint(x, y), rgba(40, 50, 60, 255));
      }
    p->setModified(false);
    return p;
  }
};
}  // namespace

TEST_F(MargeSheetDialogTest, ListsTheSheetsTopmostFirstAndTheFourModes) {
  auto p = threeSheets();
  ASSERT_EQ(p->sheetCount(), 3u);
  MargeSheetDialog dialog(owner_.get(), p.get());
  EXPECT_EQ(dialog.text(), "Merge Sheets");
  EXPECT_EQ(dialog.size(), ISize(390, 200));
  // Centred, with each half truncated before the subtraction: 100 + 400 - 195 = 305 across and 80
  // + 300 - 100 = 280 down.
  EXPECT_EQ(dialog.position(), IPoint(100 + 801 / 2 - 390 / 2, 80 + 601 / 2 - 200 / 2));
  for (ComboBox* box : {&dialog.sourceBox(), &dialog.targetBox()}) {
    ASSERT_EQ(box->count(), 3u);
    EXPECT_EQ(box->itemText(0), "C");
    EXPECT_EQ(box->itemText(1), "B");
    EXPECT_EQ(box->itemText(2), "A");
    // Neither list starts with a choice, so OK is refused until the user has picked both sheets
    // and a mode.
    EXPECT_EQ(box->selection(), IComboBox::notFound);
  }
  ASSERT_EQ(dialog.modeBox().count(), 4u);
  // An item's handle is the mode value itself, 6679 plus its position, and mode() hands that value
  // back after a selection.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(dialog.modeBox().itemHandle(i), 6679u + i);
  EXPECT_EQ(dialog.modeBox().itemText(3), "Multiply");
  EXPECT_EQ(dialog.modeBox().selection(), IComboBox::notFound);
  EXPECT_FALSE(dialog.newSheetBox().isSelected());
}

TEST_F(MargeSheetDialogTest, OkTakesTwoDifferentSheetsAndAMode) {
  auto p = threeSheets();
  // With three sheets the index is 2 minus the list position: position 0 (C) gives 2 and position
  // 2 (A) gives 0. A position of -1 stays -1 rather than running through that sum. The last row
  // shows that asking for a new sheet does not replace the missing mode.
  struct Case {
    const char* what;
    int32_t source, target, mode;  // list positions, -1 none
    bool newSheet, taken;
    int32_t sourceIndex, targetIndex;
  } cases[] = {
      {"C into A", 0, 2, 1, false, true, 2, 0},
      {"A into B, a new sheet", 2, 1, 3, true, true, 0, 1},
      {"no source", -1, 2, 0, false, false, -1, 0},
      {"no target", 0, -1, 0, false, false, 2, -1},
      {"the same sheet twice", 1, 1, 0, false, false, 1, 1},
      {"no mode", 0, 2, -1, false, false, 2, 0},
      {"no mode, a new sheet", 0, 2, -1, true, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MargeSheetDialog dialog(owner_.get(), p.get());
    // The responder would answer and count a message box. A count of 0 after OK therefore proves
    // that a refusal asks nothing.
    MessageBoxResponder answers(IMessageBox::ok);
    dialog.sourceBox().select(c.source);
    dialog.targetBox().select(c.target);
    dialog.modeBox().select(c.mode);
    if (c.newSheet) dialog.newSheetBox().click();
    dialog.sendCommand(MargeSheetDialog::kOkId);
    // A result of 1 means OK was taken; 0 means that the dialog was not dismissed. Cancel gives 2,
    // as the next test shows.
    EXPECT_EQ(dialog.result(), c.taken ? 1u : 0u);
    EXPECT_EQ(answers.count(), 0u) << "refused silently";
    EXPECT_EQ(dialog.sourceSheet(), c.sourceIndex);
    EXPECT_EQ(dialog.targetSheet(), c.targetIndex);
    EXPECT_EQ(dialog.newSheet(), c.newSheet ? 1 : 0);
    // Without a selected mode there is no defined expectation for mode(), so the check is left out
    // for those rows.
    if (c.mode >= 0) {
      EXPECT_EQ(dialog.mode(), 6679 + c.mode);
    }
  }
}

TEST_F(MargeSheetDialogTest, ASingleSheetIsOfferedTwiceAndOnlyCancelCloses) {
  // With one sheet both lists can name only that sheet, so this is the "same sheet twice" refusal
  // with no way round it but Cancel.
  auto p = picture(4, 4);
  MargeSheetDialog dialog(owner_.get(), p.get());
  ASSERT_EQ(dialog.sourceBox().count(), 1u);
  ASSERT_EQ(dialog.targetBox().count(), 1u);
  dialog.sourceBox().select(0);
  dialog.targetBox().select(0);
  dialog.modeBox().select(0);
  dialog.sendCommand(MargeSheetDialog::kOkId);
  EXPECT_EQ(dialog.result(), 0u);
  dialog.sendCommand(MargeSheetDialog::kCancelId);
  EXPECT_EQ(dialog.result(), 2u);
}

TEST_F(MargeSheetDialogTest, TheOpenersJobMergesTheSourceIntoACopyOfTheTarget) {
  auto p = threeSheets();
  HandlerRecorder recorder;
  // The callback has to be queued before ask(), which does not return until the dialog is closed.
  // The dialog is created inside ask(), so the recorder is what finds it, by its frame id.
  runWhenIdle([&] {
    auto* frame = dynamic_cast<MargeSheetDialog*>(recorder.attachedWindow(MargeSheetDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    frame->sendCommand(MargeSheetDialog::kCancelId);
  });
  EXPECT_EQ(MargeSheetDialog::ask(owner_.get(), p.get()), nullptr);

  runWhenIdle([&] {
    auto* frame = dynamic_cast<MargeSheetDialog*>(recorder.attachedWindow(MargeSheetDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    frame->sourceBox().select(0);  // C
    frame->targetBox().select(1);  // B
    frame->modeBox().select(1);    // add
    frame->newSheetBox().click();
    grabToPng(*frame, "merge-sheets-dialog");
    // The button is clicked instead of sending the command, so the path from the button to the
    // dialog's command handling is tested too.
    static_cast<IPushButton*>(frame->client()->childWithId(MargeSheetDialog::kOkId))->click();
  });
  std::unique_ptr<PictureJob> job = MargeSheetDialog::ask(owner_.get(), p.get());
  ASSERT_NE(job, nullptr);
  // The reference is an equal picture on which the same merge runs directly: index 1 is B, the
  // target, and index 2 is C, the source. Comparing sheet by sheet then shows that the dialog
  // turned positions 1 and 0 into these indices.
  auto expected = threeSheets();
  (new MargeSheetJob(expected.get(), 1, 2, Picture::kMergeAdd, true))->run();
  // The pointer and the pixels are taken before the job runs, because the new sheet changes the
  // sheet list. The later check follows B itself and not whatever stands at index 1.
  const Sheet* target = p->getSheetAtIndex(1);
  const std::vector<uint32_t> b = pixelWords(*target);
  job.release()->run();
  ASSERT_EQ(p->sheetCount(), 4u);
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(pixelWords(*p->getSheetAtIndex(i)), pixelWords(*expected->getSheetAtIndex(i))) << "sheet " << i;
  EXPECT_EQ(pixelWords(*target), b) << "the target itself is left as it was";
  // After the job the current sheet holds something other than B's pixels, while B is unchanged:
  // the merged result went to a sheet of its own.
  EXPECT_NE(pixelWords(*p->currentSheet()), b);
  EXPECT_TRUE(p->canUndo());
}
