// The numeric move dialog: what its fields take, what they put back, and
// the job after OK.
#include "dialogs/MoveDialog.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "picture/PictureJobs.h"
#include "platform/testing/UiTest.h"

namespace {
class MoveDialogTest : public DialogTest {};
}  // namespace

TEST_F(MoveDialogTest, AFieldKeepsOnlyDecimalNumbersAndTheirLastValidText) {
  MoveDialog dialog(owner_.get());
  EXPECT_EQ(dialog.text(), "Move");
  EXPECT_EQ(dialog.xField().text(), "0");
  // The steps run on one field and build on each other: a refused text brings back the last
  // accepted one, so reordering the rows changes what is expected. "3-4" shows "-12.5" because
  // that was the last valid text.
  struct Step {
    const char* typed;
    const char* shown;
    double value;
  } steps[] = {
      {"", "0", 0.0},               // emptied: the first valid text comes back
      {"-", "-", 0.0},              // a lone minus is a number of 0 and stays
      {"-12.5", "-12.5", -12.5},
      {"-12.5.", "-12.5", -12.5},   // a second point
      {"3-4", "-12.5", -12.5},      // a minus in the middle
      {"1e3", "-12.5", -12.5},      // pasted: no exponent
      {".", ".", 0.0},
      {"99999999999", "99999999999", 32767.0},  // held to the move's reach
      {"-40000.5", "-40000.5", -32767.0},
  };
  // setText brings in a whole text at once, as pasting does, so the check here is on the resulting
  // text and not on single keys.
  for (const Step& s : steps) {
    dialog.xField().setText(s.typed);
    EXPECT_EQ(dialog.xField().text(), s.shown) << '"' << s.typed << '"';
    // The limit applies to the value and not to the text: "99999999999" stays in the field while
    // moveX() gives 32767.
    EXPECT_EQ(dialog.moveX(), s.value) << '"' << s.typed << '"';
  }
  EXPECT_EQ(dialog.moveY(), 0.0);
  dialog.yField().setText("7.25");
  EXPECT_EQ(dialog.moveY(), 7.25);
}

TEST_F(MoveDialogTest, TheKeysLetThroughDigitsMinusAndPointOnly) {
  MoveDialog dialog(owner_.get());
  dialog.show();
  dialog.yField().setFocus();
  dialog.yField().selectAll();
  // Selecting the text first lets the first accepted key replace the "0". The letters, the plus
  // and the comma are dropped, which leaves "-12.5".
  typeText(dialog.yField(), "a+-1x2.5,");
  EXPECT_EQ(dialog.yField().text(), "-12.5");
  EXPECT_EQ(dialog.moveY(), -12.5);
  // Backspace is no digit, yet it must pass the filter. What it leaves, "-12.", ends in a point
  // and is still a valid text.
  pressKey(dialog.yField(), IKeyboardEvent::backSpace);
  EXPECT_EQ(dialog.yField().text(), "-12.");
}

TEST_F(MoveDialogTest, OkGivesTheMoveByBothDistancesAndCancelNothing) {
  auto p = picture(40, 30, true);
  HandlerRecorder recorder;
  // Queued before ask(), which blocks until one of the buttons closes the dialog.
  runWhenIdle([&] {
    auto* frame = dynamic_cast<MoveDialog*>(recorder.attachedWindow(MoveDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    frame->xField().setText("5");
    frame->yField().setText("3");
    grabToPng(*frame, "move-dialog");
    static_cast<IPushButton*>(frame->client()->childWithId(MoveDialog::kOkId))->click();
  });
  std::unique_ptr<MoveJob> job = MoveDialog::ask(owner_.get(), p.get());
  ASSERT_NE(job, nullptr);
  // The selection's corner is read before and after, so the check is for a shift of exactly (5, 3)
  // wherever the selection started.
  IRectangle before;
  p->getSelectionRect(before);
  job.release()->run();
  IRectangle after;
  p->getSelectionRect(after);
  EXPECT_EQ(IPoint(after.minX(), after.minY()), IPoint(before.minX() + 5, before.minY() + 3));

  runWhenIdle([&] {
    auto* frame = dynamic_cast<MoveDialog*>(recorder.attachedWindow(MoveDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    // A distance is typed before Cancel to show that it is dropped: the opener returns no job.
    frame->xField().setText("9");
    static_cast<IPushButton*>(frame->client()->childWithId(MoveDialog::kCancelId))->click();
  });
  EXPECT_EQ(MoveDialog::ask(owner_.get(), p.get()), nullptr);
}
