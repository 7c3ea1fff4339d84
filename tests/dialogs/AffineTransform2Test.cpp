// The affine transform dialog: the per-cent and pixel fields of each
// direction, the link of the two directions, and the job after OK.
#include "dialogs/AffineTransform2.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "picture/PictureJobs.h"
#include "platform/testing/UiTest.h"

namespace {
// Drives the affine dialog through its own controls and reads the result back from scaleX, scaleY
// and angle. The tests that build the dialog directly spin its buttons and compare the whole
// numbers shown with the exact factors kept behind them. The last test goes through ask instead,
// where the closure that answers the dialog has to be queued before the call that opens it.
class AffineTransform2Test : public DialogTest {};
}  // namespace

TEST_F(AffineTransform2Test, OpensWithTheNeutralValuesAndThePicturesSize) {
  auto p = picture(301, 120);
  AffineTransform2 dialog(AffineTransform2::kFrameId, owner_.get(), *p);
  EXPECT_EQ(dialog.text(), "Affine Transform");
  EXPECT_EQ(dialog.size(), ISize(350, 200));
  EXPECT_EQ(dialog.angleButton().value(), 0);
  EXPECT_EQ(dialog.percentXButton().value(), 100);
  EXPECT_EQ(dialog.percentYButton().value(), 100);
  EXPECT_EQ(dialog.widthButton().value(), 301);
  EXPECT_EQ(dialog.heightButton().value(), 120);
  // Ten times the picture's width, so a pixel entry can reach a factor of 10.
  EXPECT_EQ(dialog.widthButton().upperLimit(), 3010);
  EXPECT_EQ(dialog.heightButton().lowerLimit(), 10);
  EXPECT_FALSE(dialog.linkBox().isSelected());
}

TEST_F(AffineTransform2Test, PerCentAndPixelsFollowEachOtherWithoutEditsOfTheirOwn) {
  auto p = picture(301, 120);
  AffineTransform2 dialog(AffineTransform2::kFrameId, owner_.get(), *p);
  // Were the per-cent change an edit, the factor would become 0.49.
  dialog.widthButton().spinTo(150);
  EXPECT_EQ(dialog.scaleX(), 150.0 / 301.0);
  EXPECT_EQ(dialog.percentXButton().value(), 49);
  dialog.percentXButton().spinTo(50);
  EXPECT_EQ(dialog.widthButton().value(), 150) << "150.5 truncated";
  EXPECT_EQ(dialog.scaleX(), 0.5);
  EXPECT_EQ(dialog.scaleY(), 1.0) << "not linked";
  EXPECT_EQ(dialog.heightButton().value(), 120);
  // Beyond 1000 per cent the field shows its limit; the factor is exact.
  dialog.widthButton().spinTo(3010);
  EXPECT_EQ(dialog.scaleX(), 10.0);
  // 15 of 301 pixels is about 4.98 per cent, below the 10 that the per-cent field shows as its
  // lowest, so the exact factor cannot be recovered from that field.
  dialog.widthButton().spinTo(15);
  EXPECT_EQ(dialog.percentXButton().value(), 10);
  EXPECT_EQ(dialog.scaleX(), 15.0 / 301.0);
  dialog.angleButton().spinTo(-35);
  EXPECT_EQ(dialog.angle(), -35.0);
}

TEST_F(AffineTransform2Test, TheLinkCarriesEitherDirectionIntoTheOther) {
  auto p = picture(301, 120);
  AffineTransform2 dialog(AffineTransform2::kFrameId, owner_.get(), *p);
  dialog.linkBox().select();
  EXPECT_EQ(dialog.percentYButton().value(), 100) << "the box alone changes nothing";
  dialog.heightButton().spinTo(240);
  EXPECT_EQ(dialog.percentYButton().value(), 200);
  EXPECT_EQ(dialog.percentXButton().value(), 200);
  EXPECT_EQ(dialog.widthButton().value(), 602);
  EXPECT_EQ(dialog.scaleX(), 2.0);
  EXPECT_EQ(dialog.scaleY(), 2.0);
  dialog.percentXButton().spinTo(25);
  EXPECT_EQ(dialog.percentYButton().value(), 25);
  EXPECT_EQ(dialog.widthButton().value(), 75);
  EXPECT_EQ(dialog.heightButton().value(), 30);
  EXPECT_EQ(dialog.scaleY(), 0.25);
  // Linked from pixels, the partner takes the per cent shown.
  dialog.widthButton().spinTo(150);
  EXPECT_EQ(dialog.percentYButton().value(), 49);
  EXPECT_EQ(dialog.scaleY(), 150.0 / 301.0);
  // 120 * 150 / 301 is 59.8, cut to 59. The 49 in the per-cent field would have given 58, so the
  // height comes from the exact factor.
  EXPECT_EQ(dialog.heightButton().value(), 59);
}

TEST_F(AffineTransform2Test, OkGivesTheAffineJobAndCancelNothing) {
  auto p = picture(40, 30, true);
  HandlerRecorder recorder;
  // The closure finds the open frame through the recorder and captures it by reference, so the
  // recorder has to live until ask returns. A failed ASSERT_NE leaves only the closure, not the
  // test.
  runWhenIdle([&] {
    auto* frame = dynamic_cast<AffineTransform2*>(recorder.attachedWindow(AffineTransform2::kFrameId));
    ASSERT_NE(frame, nullptr);
    frame->percentXButton().spinTo(200);
    frame->percentYButton().spinTo(50);
    grabToPng(*frame, "affine-dialog");
    static_cast<IPushButton*>(frame->client()->childWithId(AffineTransform2::kOkId))->click();
  });
  std::unique_ptr<AffineJob> job = AffineTransform2::ask(owner_.get(), p.get());
  ASSERT_NE(job, nullptr);
  job.release()->run();
  // 200 per cent of 40 and 50 per cent of 30; unequal factors show that the two directions are not
  // swapped.
  EXPECT_EQ(p->size(), ISize(80, 15));

  runWhenIdle([&] {
    auto* frame = dynamic_cast<AffineTransform2*>(recorder.attachedWindow(AffineTransform2::kFrameId));
    ASSERT_NE(frame, nullptr);
    static_cast<IPushButton*>(frame->client()->childWithId(AffineTransform2::kCancelId))->click();
  });
  EXPECT_EQ(AffineTransform2::ask(owner_.get(), p.get()), nullptr);
}
