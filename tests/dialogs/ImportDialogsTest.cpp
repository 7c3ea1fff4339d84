// The import-picture and import-sheet dialogs: their lists of the open
// pictures and sheets, the modes, when OK is offered and the indices they
// give.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "dialogs/ImportPictureDialog.h"
#include "dialogs/ImportSheetDialog.h"
#include "imagestore/Sheet.h"
#include "picture/Picture.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IFrameWindow.h"
#include "tests/app/ProgramFolder.h"

namespace {
// Two open pictures in the application model: "first" with one sheet and
// "second" with three, named "sheet 0" (the bottom) to "sheet 2".
class ImportDialogsTest : public UiTest {
protected:
  // The dialogs are given only an owner and the active picture, so the pictures must be in the
  // model to be listed. The order of adding fixes the list: item 0 is "first", item 1 is "second".
  void SetUp() override {
    UiTest::SetUp();
    owner = std::make_unique<IFrameWindow>("Main", 1, nullptr);
    owner->moveSizeTo(IRectangle(100, 80, 901, 681));
    first = model.addPicture(new Picture(ISize(20, 10), 120, kColorMode8, false));
    second = model.addPicture(new Picture(ISize(30, 20), 120, kColorMode8, false));
    first->setName("first");
    second->setName("second");
    second->newSheet(second->currentSheet(), kRasterSheet);
    second->newSheet(second->currentSheet(), kRasterSheet);
    // Named after both sheets are added, so each name carries the sheet's final index.
    for (uint32_t i = 0; i < second->sheetCount(); ++i)
      second->setSheetName(second->getSheetAtIndex(i), ("sheet " + std::to_string(i)).c_str());
  }
  void TearDown() override {
    owner.reset();
    UiTest::TearDown();
  }

  // Copies the texts out, so a whole list can be compared at once, order included.
  static std::vector<std::string> items(IListBox& list) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < list.count(); ++i) texts.push_back(list.itemText(i).str());
    return texts;
  }
  static std::vector<int32_t> indices(const ImportSheetDialog& dialog) {
    // The array comes without a length; count() gives it, and the unique_ptr frees the copy when
    // the helper returns.
    const std::unique_ptr<int32_t[]> copy = dialog.copySelectedIndices();
    return std::vector<int32_t>(copy.get(), copy.get() + dialog.count());
  }

  // Declared before the model, so it is built first and destroyed after it.
  ProgramFolder folder;
  AppModel model;
  std::unique_ptr<IFrameWindow> owner;
  // Bare pointers to pictures handed to the model; the fixture never deletes them.
  Picture* first = nullptr;
  Picture* second = nullptr;
};
}  // namespace

TEST_F(ImportDialogsTest, BothListEveryOpenPictureWithNothingChosen) {
  ImportPictureDialog picture(owner.get(), first);
  ImportSheetDialog sheet(owner.get(), first);
  // Holds references, so one loop can check both dialogs although they are of different types.
  // Both stay alive throughout.
  struct Case {
    IFrameWindow& dialog;
    IListBox& list;
    IPushButton& ok;
    ImportModeGroup& modes;
    const char* title;
    ISize size;
  } cases[] = {
      {picture, picture.pictureList(), picture.okButton(), picture.modeGroup(), "Import Picture", ISize(450, 410)},
      {sheet, sheet.pictureList(), sheet.okButton(), sheet.modeGroup(), "Import Sheet", ISize(455, 410)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(c.dialog.text(), c.title);
    EXPECT_EQ(c.dialog.size(), c.size);
    // The active picture is offered as well.
    EXPECT_EQ(items(c.list), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(c.list.selection(), IListBox::notFound);
    EXPECT_FALSE(c.ok.isEnabled());
    EXPECT_TRUE(c.modes.button(0).isSelected());
    EXPECT_EQ(c.modes.mode(), 0);
    // The five buttons stacked from the top inside the group.
    for (std::size_t k = 1; k < ImportModeGroup::kModeCount; ++k)
      EXPECT_LT(c.modes.button(k).rect().maxY(), c.modes.button(k - 1).rect().minY()) << k;
    // y grows upwards, so the last button is the lowest and must not reach below the group's lower
    // edge.
    EXPECT_GE(c.modes.button(4).rect().minY(), 0);
    EXPECT_EQ(c.modes.button(0).size(), ISize(100, 15));
    // Wider than the others checked here, whose 100 pixels are the width of button 0; its label is
    // the one tested next.
    EXPECT_EQ(c.modes.button(3).size(), ISize(140, 15));
    EXPECT_EQ(c.modes.button(3).text(), "Fit to the width");
  }
  // No source until a picture is selected, and hence nothing to fill the sheet list with below.
  EXPECT_EQ(picture.source(), nullptr);
  EXPECT_EQ(sheet.source(), nullptr);
  EXPECT_TRUE(items(sheet.sheetList()).empty());
}

TEST_F(ImportDialogsTest, ImportPictureOffersOkOnceAPictureIsChosenAndTakesTheMode) {
  // Button k stands for mode k; the untouched row shows that mode 0 is the default.
  struct Case {
    int button;  // -1: untouched
    uint8_t mode;
  } cases[] = {{-1, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A new dialog for each row, so the mode chosen in one cannot carry over to the next.
    ImportPictureDialog dialog(owner.get(), first);
    dialog.pictureList().select(1);
    EXPECT_EQ(dialog.source(), second);
    // Selecting from code is enough to enable OK; no click is needed.
    EXPECT_TRUE(dialog.okButton().isEnabled());
    if (c.button >= 0) dialog.modeGroup().button(std::size_t(c.button)).click();
    dialog.sendCommand(ImportPictureDialog::kOkId);
    EXPECT_EQ(dialog.result(), 1u);
    EXPECT_EQ(dialog.mode(), c.mode);
  }
  ImportPictureDialog dialog(owner.get(), first);
  dialog.pictureList().select(0);
  // The active picture may be its own source.
  EXPECT_EQ(dialog.source(), first);
  dialog.sendCommand(4242);
  EXPECT_EQ(dialog.result(), 2u) << "any other command cancels";
}

TEST_F(ImportDialogsTest, ImportSheetListsTheTopSheetFirstAndGivesTheIndicesHighestFirst) {
  ImportSheetDialog dialog(owner.get(), first);
  dialog.pictureList().select(1);
  EXPECT_EQ(dialog.source(), second);
  // The list runs against the sheet indices: with three sheets, item i is sheet 2 - i.
  EXPECT_EQ(items(dialog.sheetList()), (std::vector<std::string>{"sheet 2", "sheet 1", "sheet 0"}));
  EXPECT_FALSE(dialog.okButton().isEnabled()) << "no sheet chosen yet";

  // Choosing and unchoosing sheets offers OK and takes it away.
  dialog.sheetList().select(0);
  EXPECT_TRUE(dialog.okButton().isEnabled());
  dialog.sheetList().select(2);
  // Item 2 is still chosen after this; OK may go only when the last selection does, one line
  // further on.
  dialog.sheetList().deselect(0);
  dialog.sheetList().deselect(2);
  EXPECT_FALSE(dialog.okButton().isEnabled());
  dialog.sheetList().select(2);
  EXPECT_TRUE(dialog.okButton().isEnabled());
  // Item 2 was chosen before item 0, which makes the order of choosing differ from the order
  // expected from the dialog.
  dialog.sheetList().select(0);
  grabToPng(dialog, "import-sheet-dialog");

  dialog.modeGroup().button(4).click();
  dialog.sendCommand(ImportSheetDialog::kOkId);
  EXPECT_EQ(dialog.result(), 1u);
  EXPECT_EQ(dialog.count(), 2);
  // Items 0 and 2 are the sheets 2 and 0. Translating in the order of choosing would have given 0,
  // 2.
  EXPECT_EQ(indices(dialog), (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(dialog.mode(), 4);
}

TEST_F(ImportDialogsTest, AnotherPictureReplacesTheSheetsAndTakesOkAway) {
  ImportSheetDialog dialog(owner.get(), first);
  dialog.pictureList().select(1);
  // A chosen sheet makes OK available, so that its loss after the change of picture can be seen.
  dialog.sheetList().select(1);
  ASSERT_TRUE(dialog.okButton().isEnabled());
  dialog.pictureList().select(0);
  EXPECT_EQ(dialog.source(), first);
  // Must hold before item 0 is selected below; "first" has a single sheet.
  ASSERT_EQ(dialog.sheetList().count(), 1u);
  EXPECT_EQ(dialog.sheetList().numberOfSelections(), 0u);
  EXPECT_FALSE(dialog.okButton().isEnabled());
  dialog.sheetList().select(0);
  dialog.sendCommand(ImportSheetDialog::kOkId);
  // With one sheet, item 0 is also index 0.
  EXPECT_EQ(indices(dialog), std::vector<int32_t>{0});
  EXPECT_EQ(dialog.mode(), 0);

  ImportSheetDialog cancelled(owner.get(), first);
  cancelled.sendCommand(ImportSheetDialog::kCancelId);
  EXPECT_EQ(cancelled.result(), 2u);
  // Without an accepted OK no indices are gathered, so the count stays 0.
  EXPECT_EQ(cancelled.count(), 0);
}
