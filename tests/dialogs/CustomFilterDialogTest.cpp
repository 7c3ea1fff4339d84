// The custom-filter dialog: the grid's key filter and limits, the checks at
// OK, the kernel createFilter makes of the grid, the offset's range and the
// filter job the opener gets.
#include "dialogs/CustomFilterDialog.h"

#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "picture/FilterMatrix.h"
#include "picture/PictureJobs.h"

namespace {
// Weights by (horizontal, vertical) offset from the centre; absent ones 0.
using Kernel = std::map<std::pair<int, int>, int>;

// Turns a filter matrix into a sparse map, so a test can state a kernel by its few non-zero
// weights. Comparing whole maps also proves that no other cell carries a weight, because a stray
// one would add an entry.
class CustomFilterDialogTest : public DialogTest {
protected:
  // The non-zero weights of a 7 x 7 matrix by the neighbour they weigh:
  // cell (x, y) weighs the pixel x - 3 to the right and y - 3 up.
  static Kernel kernelOf(const FilterMatrix& m) {
    Kernel k;
    // EXPECT rather than ASSERT, because the fatal form returns without a value and compiles only
    // in functions returning void.
    EXPECT_EQ(m.size(), ISize(7, 7));
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x)
        if (int w = m.weight(IPoint(x, y))) k[{x - 3, y - 3}] = w;
    return k;
  }
};
}  // namespace

TEST_F(CustomFilterDialogTest, OpensWithTheIdentityKernelAndOffsetZero) {
  auto p = picture(8, 8);
  CustomFilterDialog dialog(owner_.get(), *p);
  EXPECT_EQ(dialog.text(), "Custom Filter");
  EXPECT_EQ(dialog.size(), ISize(450, 235));
  EXPECT_EQ(dialog.position(), IPoint(100 + 801 / 2 - 450 / 2, 80 + 601 / 2 - 235 / 2));
  EXPECT_EQ(dialog.weightField(3, 3).id(), 4944u);
  // Fields stand 60 apart across and 20 apart upwards: 20 + 6 * 60 = 380 and 80 + 6 * 20 = 200.
  // Row 0 is the bottom row, which is why row 6 weighs the neighbours three up.
  EXPECT_EQ(dialog.weightField(0, 0).rect(), IRectangle(20, 80, 70, 95));
  EXPECT_EQ(dialog.weightField(6, 6).rect(), IRectangle(380, 200, 430, 215));
  EXPECT_EQ(dialog.weightField(3, 3).text(), "1");
  EXPECT_EQ(dialog.weightField(3, 4).text(), "0");
  EXPECT_EQ(dialog.weightField(0, 0).limit(), 4u);
  dialog.sendCommand(CustomFilterDialog::kOkId);
  EXPECT_EQ(dialog.result(), 1u);
  EXPECT_EQ(dialog.offset, 0);
  EXPECT_EQ(kernelOf(*dialog.createFilter()), (Kernel{{{0, 0}, 1}}));
}

// The two maps order their keys differently: typed goes by row and column, Kernel by horizontal
// and vertical offset. Field (row, column) therefore lands at {column - 3, row - 3}, so (6, 0)
// becomes {-3, 3}. The centre opens as 1, and a case that wants no weight there has to overwrite
// it.
TEST_F(CustomFilterDialogTest, TheGridIsLaidOutAsTheKernelActs) {
  auto p = picture(8, 8);
  struct Case {
    const char* what;
    std::map<std::pair<int, int>, const char*> typed;  // (row, column): text
    Kernel kernel;
  } cases[] = {
      {"the symmetric 1 2 1 pattern",
       {{{2, 2}, "1"}, {{2, 3}, "2"}, {{2, 4}, "1"},
        {{3, 2}, "2"}, {{3, 3}, "4"}, {{3, 4}, "2"},
        {{4, 2}, "1"}, {{4, 3}, "2"}, {{4, 4}, "1"}},
       {{{-1, -1}, 1}, {{0, -1}, 2}, {{1, -1}, 1},
        {{-1, 0}, 2}, {{0, 0}, 4}, {{1, 0}, 2},
        {{-1, 1}, 1}, {{0, 1}, 2}, {{1, 1}, 1}}},
      // Row 3, column 6: the middle row's right end weighs the neighbour
      // three to the right.
      {"1 in row 3, column 6 only", {{{3, 3}, "0"}, {{3, 6}, "1"}}, {{{3, 0}, 1}}},
      {"the top row's left end, negative", {{{3, 3}, "0"}, {{6, 0}, "-12"}}, {{{-3, 3}, -12}}},
      {"a minus sign alone is 0, 2.7 is 2", {{{3, 3}, "-"}, {{0, 6}, "2.7"}}, {{{3, -3}, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh dialog for each case, so that texts typed for one do not remain in the next.
    CustomFilterDialog dialog(owner_.get(), *p);
    for (const auto& [at, text] : c.typed) dialog.weightField(at.first, at.second).setText(text);
    dialog.sendCommand(CustomFilterDialog::kOkId);
    ASSERT_EQ(dialog.result(), 1u);
    EXPECT_EQ(kernelOf(*dialog.createFilter()), c.kernel);
  }
}

TEST_F(CustomFilterDialogTest, AFieldWithoutADecimalNumberKeepsTheDialogOpen) {
  auto p = picture(8, 8);
  // Result 0 means the dialog is still open, 1 that OK was accepted and 2 that it was cancelled.
  // Texts such as "5-" and "1-2" consist only of keys the field admits, so the check at OK has to
  // catch them.
  for (const char* text : {"", "5-", "1-2", ".", "1.2.3"}) {
    SCOPED_TRACE(text);
    CustomFilterDialog dialog(owner_.get(), *p);
    MessageBoxResponder answers(IMessageBox::ok);
    dialog.weightField(5, 1).setText(text);
    dialog.sendCommand(CustomFilterDialog::kOkId);
    // A point alone counts as a number, as it reads.
    EXPECT_EQ(dialog.result(), std::string(text) == "." ? 1u : 0u);
    // The refusal is silent: no message box comes up for any of these texts.
    EXPECT_EQ(answers.count(), 0u);
  }
  CustomFilterDialog dialog(owner_.get(), *p);
  dialog.sendCommand(4242);
  EXPECT_EQ(dialog.result(), 2u) << "any other command cancels";
}

TEST_F(CustomFilterDialogTest, WeightFieldsTakeDigitsAndMinusAndTheOffsetStaysInTheSampleRange) {
  auto p = picture(8, 8);
  CustomFilterDialog dialog(owner_.get(), *p);
  IEntryField& field = dialog.weightField(1, 5);
  // The field opens with "0", and without clearing it the typed characters would join that text.
  field.setText("");
  typeText(field, "a-5.x");
  EXPECT_EQ(field.text(), "-5");
  field.setText("");
  typeText(field, "123456");
  // The minus sign takes one of the four places too, so typing reaches from -999 to 9999.
  EXPECT_EQ(field.text(), "1234") << "four characters fit";
  // Backspace has to pass the key filter although it is neither a digit nor a minus sign.
  pressKey(field, IKeyboardEvent::backSpace);
  EXPECT_EQ(field.text(), "123");

  INumericSpinButton& offset = dialog.offsetField();
  EXPECT_EQ(offset.lowerLimit(), 0);
  EXPECT_EQ(offset.upperLimit(), 255);
  EXPECT_EQ(offset.value(), 0);
  // Values beyond either end are brought to the nearest limit rather than refused.
  offset.spinTo(300);
  EXPECT_EQ(offset.value(), 255);
  offset.spinTo(-4);
  EXPECT_EQ(offset.value(), 0);
  offset.spinTo(17);
  dialog.sendCommand(CustomFilterDialog::kOkId);
  // The public offset is read after OK; until then the spin button holds the entry.
  EXPECT_EQ(dialog.offset, 17);

  Picture deep(ISize(4, 4), 72, kColorMode16, false);
  CustomFilterDialog wide(owner_.get(), deep);
  // The upper limit follows the picture's sample depth, here the largest 16-bit value.
  EXPECT_EQ(wide.offsetField().upperLimit(), 65535);
}

TEST_F(CustomFilterDialogTest, TheOpenersJobFiltersThePictureWithItsOwnMatrix) {
  auto p = picture(12, 8);
  HandlerRecorder recorder;
  runWhenIdle([&] {
    auto* frame = dynamic_cast<CustomFilterDialog*>(recorder.attachedWindow(CustomFilterDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    frame->sendCommand(CustomFilterDialog::kCancelId);
  });
  EXPECT_EQ(CustomFilterDialog::ask(owner_.get(), p.get()), nullptr);

  runWhenIdle([&] {
    auto* frame = dynamic_cast<CustomFilterDialog*>(recorder.attachedWindow(CustomFilterDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    // Typing goes through the key filter, which setText does not, so the field is only cleared
    // this way and the weight arrives by keystrokes.
    frame->weightField(3, 3).setText("");
    typeText(frame->weightField(3, 3), "2");
    frame->weightField(3, 6).setText("");
    typeText(frame->weightField(3, 6), "-1");
    frame->offsetField().spinTo(20);
    grabToPng(*frame, "custom-filter-dialog");
    static_cast<IPushButton*>(frame->client()->childWithId(CustomFilterDialog::kOkId))->click();
  });
  std::unique_ptr<SheetJob> job = CustomFilterDialog::ask(owner_.get(), p.get());
  ASSERT_NE(job, nullptr);
  FilterMatrix m(ISize(7, 7));
  // Every cell is set to 0 first, so the expected matrix does not depend on what the constructor
  // leaves in it.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) m.setWeight(IPoint(x, y), 0);
  m.setWeight(IPoint(3, 3), 2);
  // IPoint takes the column first: this is the cell of weightField(3, 6), three to the right of
  // the centre.
  m.setWeight(IPoint(6, 3), -1);
  auto expected = picture(12, 8);
  (new CustomFilterJob(expected.get(), m, false, 20))->run();
  // The job runs after ask has returned, so its matrix must still be valid once the dialog has
  // closed.
  job.release()->run();
  EXPECT_EQ(pixelWords(*p->currentSheet()), pixelWords(*expected->currentSheet()));
  // Shows that the filter really changed the picture; the comparison above would also hold if
  // neither job did anything.
  EXPECT_NE(pixelWords(*p->currentSheet()), pixelWords(*picture(12, 8)->currentSheet()));
}
