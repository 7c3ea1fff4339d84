// The displacement-map dialog: its layout and initial choices, the key
// filter, the silent checks at OK, the radio pairs and the job the opener
// gets.
#include "dialogs/DisposeDialog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "picture/PictureJobs.h"

namespace {
// Drives the dialog in two ways. Some tests construct it, set its controls, send commands without
// a modal run and read the result: 0 while undecided, 1 after an accepted OK, 2 after a cancel.
// The others go through ask, queue the user's actions beforehand and compare the returned job's
// effect, pixel by pixel, with a DisposeJob built by hand. Both use two small pictures of
// different size, whose order in open() fixes their places in the map list.
class DisposeDialogTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    first_ = picture(12, 8);
    second_ = picture(6, 4);
    first_->setName("first.vor");
    second_->setName("second.vor");
  }
  // Bare pointers in list order: item 0 is first_, item 1 is second_. The fixture keeps the
  // ownership.
  std::vector<Picture*> open() const { return {first_.get(), second_.get()}; }
  // The test of openness given to ask; answering true lets a chosen map through.
  static bool everyOpen(const Picture*) { return true; }

  std::unique_ptr<Picture> first_, second_;
};
}  // namespace

TEST_F(DisposeDialogTest, OpensWithAmountsOf10VerticalStretchedAndWrappedAndNoMap) {
  DisposeDialog dialog(owner_.get(), open());
  EXPECT_EQ(dialog.text(), "Displacement Map");
  EXPECT_EQ(dialog.size(), ISize(400, 400));
  // Centred on the owner, whose size is 801 x 601: x = 100 + 400 - 200 = 300 and y = 80 + 300 -
  // 200 = 180, each half rounded down.
  EXPECT_EQ(dialog.position(), IPoint(100 + 801 / 2 - 400 / 2, 80 + 601 / 2 - 400 / 2));
  EXPECT_EQ(dialog.horizontalField().text(), "10");
  EXPECT_EQ(dialog.verticalField().text(), "10");
  // The choices are numbered from 1 within each pair, so 2 is the vertical one here, and the two
  // 1s below are stretching and wrapping.
  EXPECT_EQ(dialog.getDirection(), 2);
  EXPECT_EQ(dialog.getMapMode(), 1);
  EXPECT_EQ(dialog.getEdgeMode(), 1);
  ASSERT_EQ(dialog.mapList().count(), 2u);
  EXPECT_EQ(dialog.mapList().itemText(0), "first.vor");
  EXPECT_EQ(dialog.mapList().itemText(1), "second.vor");
  EXPECT_EQ(dialog.mapList().selection(), IListBox::notFound);

  // Counts message boxes; the 0 checked further down shows that OK without a map was refused
  // without one.
  MessageBoxResponder answers(IMessageBox::ok);
  dialog.sendCommand(DisposeDialog::kOkId);
  EXPECT_EQ(dialog.result(), 0u) << "no map chosen";
  // The refusal leaves the dialog usable: choosing a map and sending OK again succeeds.
  dialog.mapList().select(1);
  dialog.sendCommand(DisposeDialog::kOkId);
  EXPECT_EQ(dialog.result(), 1u);
  EXPECT_EQ(answers.count(), 0u);
  EXPECT_EQ(dialog.horizontalAmount(), 10);
  EXPECT_EQ(dialog.verticalAmount(), 10);
  EXPECT_EQ(dialog.map(), second_.get());
}

TEST_F(DisposeDialogTest, OkTakesOnlyAmountsOf1To29AndAChosenMap) {
  // The stored amounts reveal the order of the checks. With 30 across, y stays 0 because the
  // vertical field is not reached; with 30 down, both are stored before the refusal; a missing map
  // is found last, with 10 and 10 stored. Reading stops at the first character that is no digit,
  // so "5x" gives 5, and an empty field gives 0.
  struct Case {
    const char *horizontal, *vertical;
    int32_t map;  // the list item chosen, -1 none
    bool taken;
    int32_t x, y;  // the amounts stored, taken or not
  } cases[] = {
      {"1", "29", 0, true, 1, 29},
      {"29", "1", 1, true, 29, 1},
      {"007", " +12", 0, true, 7, 12},  // pasted past the key filter
      {"5x", "3", 0, true, 5, 3},
      {"", "10", 0, false, 0, 0},
      {"0", "10", 0, false, 0, 0},
      {"30", "10", 0, false, 30, 0},
      {"-5", "10", 0, false, -5, 0},
      {"10", "", 0, false, 10, 0},
      {"10", "30", 0, false, 10, 30},
      {"10", "10", -1, false, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.horizontal) + " / " + c.vertical + " map " + std::to_string(c.map));
    // A new dialog for each row, since the 0 expected for an amount that was never reached must
    // not be left over from an earlier row.
    DisposeDialog dialog(owner_.get(), open());
    MessageBoxResponder answers(IMessageBox::ok);
    dialog.horizontalField().setText(c.horizontal);
    dialog.verticalField().setText(c.vertical);
    // For -1 the list keeps its initial state without a selection; the cast would turn it into a
    // huge index.
    if (c.map >= 0) dialog.mapList().select(uint32_t(c.map));
    dialog.sendCommand(DisposeDialog::kOkId);
    // A refused OK leaves the result at 0, so the dialog is still open for correction.
    EXPECT_EQ(dialog.result(), c.taken ? 1u : 0u);
    EXPECT_EQ(answers.count(), 0u) << "refused silently";
    EXPECT_EQ(dialog.horizontalAmount(), c.x);
    EXPECT_EQ(dialog.verticalAmount(), c.y);
  }
  DisposeDialog dialog(owner_.get(), open());
  dialog.sendCommand(4242);
  EXPECT_EQ(dialog.result(), 2u) << "any other command cancels";
}

TEST_F(DisposeDialogTest, AmountFieldsTakeDigitsOnlyAndEachPairChoosesAlone) {
  DisposeDialog dialog(owner_.get(), open());
  for (IEntryField* field : {&dialog.horizontalField(), &dialog.verticalField()}) {
    // The fields open with "10", which would otherwise stand among the typed characters.
    field->setText("");
    // The letter, the minus, the blank and the point are dropped and the digits kept, which leaves
    // "12".
    typeText(*field, "1a- .2");
    EXPECT_EQ(field->text(), "12");
    pressKey(*field, IKeyboardEvent::backSpace);
    EXPECT_EQ(field->text(), "1") << "editing keys keep their work";
  }
  dialog.radioButton(DisposeDialog::kHorizontalOnlyId).click();
  EXPECT_EQ(dialog.getDirection(), 1);
  EXPECT_FALSE(dialog.radioButton(DisposeDialog::kVerticalOnlyId).isSelected());
  // The first click must change its own pair only; these two still have their opening values.
  EXPECT_EQ(dialog.getMapMode(), 1);
  EXPECT_EQ(dialog.getEdgeMode(), 1);
  dialog.radioButton(DisposeDialog::kTileId).click();
  dialog.radioButton(DisposeDialog::kClampId).click();
  EXPECT_EQ(dialog.getDirection(), 1);
  EXPECT_EQ(dialog.getMapMode(), 2);
  EXPECT_EQ(dialog.getEdgeMode(), 2);
}

TEST_F(DisposeDialogTest, TheOpenersJobDisplacesThePictureByItselfAsItsMap) {
  // One recorder covers both runs of ask. The dialogs are created inside ask, so its log is the
  // test's only way to reach them.
  HandlerRecorder recorder;
  auto shown = [&](std::function<void(DisposeDialog&)> act) {
    // The action is copied into the queued function because it runs after this helper has
    // returned; the recorder lives to the end of the test and can be held by reference.
    runWhenIdle([&recorder, act] {
      // The log is searched from its end, so the second run finds its own frame and not that of
      // the cancelled dialog.
      auto* frame = dynamic_cast<DisposeDialog*>(recorder.attachedWindow(DisposeDialog::kFrameId));
      ASSERT_NE(frame, nullptr);
      act(*frame);
    });
  };
  shown([](DisposeDialog& d) { d.sendCommand(DisposeDialog::kCancelId); });
  EXPECT_EQ(DisposeDialog::ask(owner_.get(), first_.get(), open(), everyOpen), nullptr);

  shown([](DisposeDialog& d) {
    d.horizontalField().setText("3");
    d.verticalField().setText("2");
    d.radioButton(DisposeDialog::kClampId).click();
    d.mapList().select(0);
    grabToPng(d, "dispose-dialog");
    static_cast<IPushButton*>(d.client()->childWithId(DisposeDialog::kOkId))->click();
  });
  std::unique_ptr<SheetJob> job = DisposeDialog::ask(owner_.get(), first_.get(), open(), everyOpen);
  ASSERT_NE(job, nullptr);
  // The reference run uses a second picture of equal content, again as its own map. The arguments
  // are the amounts 3 and 2, then direction 2, map mode 1 and edge mode 2, of which only the edge
  // mode was clicked.
  auto expected = picture(12, 8);
  (new DisposeJob(expected.get(), *expected, 3, 2, 2, 1, 2))->run();
  // The unique_ptr gives up the job before it runs, in line with the bare new above: nothing here
  // deletes a job after run.
  job.release()->run();
  EXPECT_EQ(pixelWords(*first_->currentSheet()), pixelWords(*expected->currentSheet()));
  // Rules out that the two pictures agree merely because neither job changed anything.
  EXPECT_NE(pixelWords(*first_->currentSheet()), pixelWords(*picture(12, 8)->currentSheet()));
  EXPECT_TRUE(first_->canUndo());
}

TEST_F(DisposeDialogTest, TheJobReadsItsMapFromACopyThatOutlivesTheMapPicture) {
  HandlerRecorder recorder;
  runWhenIdle([&] {
    auto* frame = dynamic_cast<DisposeDialog*>(recorder.attachedWindow(DisposeDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    frame->radioButton(DisposeDialog::kTileId).click();
    frame->mapList().select(1);
    frame->sendCommand(DisposeDialog::kOkId);
  });
  std::unique_ptr<SheetJob> job = DisposeDialog::ask(owner_.get(), first_.get(), open(), everyOpen);
  ASSERT_NE(job, nullptr);
  // The reference has to be computed while second_ still exists, since it is the map. Its modes 2,
  // 2, 1 are the untouched vertical choice, the clicked tiling and the untouched wrapping.
  auto expected = picture(12, 8);
  (new DisposeJob(expected.get(), *second_, 10, 10, 2, 2, 1))->run();
  // Destroyed between ask and run, so the job can match only if it holds the map's pixels itself.
  second_.reset();
  job.release()->run();
  EXPECT_EQ(pixelWords(*first_->currentSheet()), pixelWords(*expected->currentSheet()));

  // A map closed from behind the modal run gives no job.
  runWhenIdle([&] {
    auto* frame = dynamic_cast<DisposeDialog*>(recorder.attachedWindow(DisposeDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    frame->mapList().select(0);
    frame->sendCommand(DisposeDialog::kOkId);
  });
  EXPECT_EQ(DisposeDialog::ask(owner_.get(), first_.get(), {first_.get()}, [](const Picture*) { return false; }),
            nullptr);
}
