// The tone-curve dialog on the offscreen platform: its layout, dragging
// points, Reset, the channel box, the job after OK and a failed read-back.
#include "dialogs/DensityChangeDialog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "imagestore/LookupTable.h"
#include "picture/PictureJobs.h"
#include "platform/gfx/Gpi.h"

namespace {
// Plays the mouse and the commands of the tone-curve dialog and checks the lookup table that
// results. A drag moves one of the curve's points, the drawn curve is read back from its bitmap,
// and the entries found there fill the table that OK hands to the job together with the channel.
// Because the entries come from drawn pixels, dragged values are checked with a small tolerance,
// while the straight curve has to match exactly.
class DensityChangeDialogTest : public DialogTest {};
}  // namespace

TEST_F(DensityChangeDialogTest, OpensWithTheStraightCurveAndChannelZero) {
  auto p = picture(8, 8, true);
  DensityChangeDialog dialog(owner_.get(), p.get());
  EXPECT_EQ(dialog.text(), "Tone Curve");
  EXPECT_EQ(dialog.size(), ISize(320, 370));
  // 256 pixels each way, one for every table entry and every level.
  EXPECT_EQ(dialog.curveArea().rect(), IRectangle(30, 50, 286, 306));
  EXPECT_EQ(entries(dialog.table()), identity());
  EXPECT_EQ(dialog.channel(), 0);
  // Fatal, because the lines below ask for item 3.
  ASSERT_EQ(dialog.channelBox().count(), 4u);
  EXPECT_EQ(dialog.channelBox().itemText(0), "RGB");
  EXPECT_EQ(dialog.channelBox().itemText(3), "Blue");
  EXPECT_EQ(dialog.channelBox().selection(), 0);
}

TEST_F(DensityChangeDialogTest, DraggingAPointChangesTheTableAndResetKeepsTheChannel) {
  auto p = picture(8, 8);
  DensityChangeDialog dialog(owner_.get(), p.get());
  // Chosen before the drag, so that the end of the test can show Reset leaving it alone.
  dialog.channelBox().select(2);
  EXPECT_EQ(dialog.channel(), 2);
  EXPECT_EQ(entries(dialog.table()), identity()) << "a channel changes no entry";

  // Sideways motion never moves a point; dragging above the area pins it.
  drag(dialog.curveArea(), IPoint(128 + 3, 128), IPoint(60, 400));
  // The press 3 pixels beside the point still takes hold of it. Its x stays 128 although the
  // pointer ends at 60, and y is held at 255 although the pointer reaches 400.
  EXPECT_EQ(dialog.curve().point(4), IPoint(128, 255));
  EXPECT_FALSE(dialog.curveArea().hasPointerCaptured()) << "released above the area, the drag ended";
  EXPECT_GE(dialog.table()[128], 250);
  Screenshot shot = grab(dialog.curveArea());
  EXPECT_EQ(shot.at(128, 252), IColor(0, 0, 0)) << "the point's square";
  EXPECT_EQ(shot.at(20, 200), IColor(255, 255, 255));

  // A press 5 pixels beside a point starts no drag.
  const std::vector<int> dragged = entries(dialog.table());
  // Point 3 stands at (96, 96), one step of 32 before point 4, so this press is near no other
  // point either.
  drag(dialog.curveArea(), IPoint(96 - 5, 96), IPoint(96 - 5, 10));
  EXPECT_EQ(entries(dialog.table()), dragged);
  EXPECT_EQ(dialog.curve().point(3), IPoint(96, 96));

  dialog.sendCommand(DensityChangeDialog::kResetId);
  EXPECT_EQ(entries(dialog.table()), identity());
  EXPECT_EQ(dialog.curve().point(4), IPoint(128, 128));
  EXPECT_EQ(dialog.channel(), 2);
}

TEST_F(DensityChangeDialogTest, OkGivesTheDensityJobOfTheTableAndChannel) {
  auto p = picture(8, 8);
  HandlerRecorder recorder;
  LookupTable shown;
  runWhenIdle([&] {
    auto* frame = dynamic_cast<DensityChangeDialog*>(recorder.attachedWindow(DensityChangeDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    frame->channelBox().select(1);
    drag(frame->curveArea(), IPoint(64, 64), IPoint(64, 20));
    // Copied while the dialog is open, since the frame is not to be used once ask has returned.
    shown = frame->table();
    grabToPng(*frame, "tone-curve-dialog");
    frame->sendCommand(DensityChangeDialog::kOkId);
  });
  std::unique_ptr<SheetJob> job = DensityChangeDialog::ask(owner_.get(), p.get());
  ASSERT_NE(job, nullptr);
  EXPECT_NEAR(shown[64], 20, 2);
  Sheet expected(*p->currentSheet());
  expected.changeDensity(shown, 1);
  job.release()->run();
  EXPECT_EQ(pixelWords(*p->currentSheet()), pixelWords(expected));

  runWhenIdle([&] {
    auto* frame = dynamic_cast<DensityChangeDialog*>(recorder.attachedWindow(DensityChangeDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    frame->sendCommand(DensityChangeDialog::kCancelId);
  });
  EXPECT_EQ(DensityChangeDialog::ask(owner_.get(), p.get()), nullptr);
}

TEST_F(DensityChangeDialogTest, AFailedReadBackIsShownAndTheDragGoesOn) {
  auto p = picture(8, 8);
  DensityChangeDialog dialog(owner_.get(), p.get());
  const std::vector<std::string> shown = reportedWhileFailing(
      "GpiQueryBitmapBits", [&] { drag(dialog.curveArea(), IPoint(160, 160), IPoint(160, 30)); });
  // Stops before front() is called on an empty vector.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "MouseHandler<DensityChangeDialog>::mouseMoved(IMouseEvent&)");
  // The table keeps its former entries when the bitmap cannot be read.
  EXPECT_EQ(entries(dialog.table()), identity());
  EXPECT_FALSE(dialog.curveArea().hasPointerCaptured()) << "the release still ended the drag";
}
