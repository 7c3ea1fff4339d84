// The conflict dialog of copy and move, offscreen: its look, its two
// choices, what the caller reads after OK or Cancel, and a copy that asks it.
#include "filedialog/FileOpDialog.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/IPushButton.h"

namespace {
// The conflict dialog that attached its command handler last.
FileOpDialog* openedDialog = nullptr;
// FileOpDialog::ask() creates its dialog itself and hands out no pointer, so the test catches it
// here, when a handler is attached to a window with the conflict dialog's frame id. The trace
// passes a const window, hence the cast before tests may press and type in it.
void noteDialog(HandlerTraceEvent event, const IHandler*, const IWindow* window) {
  if (event == HandlerTraceEvent::attached && window && window->id() == FileOpDialog::kFrameId)
    openedDialog = dynamic_cast<FileOpDialog*>(const_cast<IWindow*>(window));
}

class FileOpDialogTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    setHandlerTraceForTesting(&noteDialog);
  }
  void TearDown() override {
    // The hook goes first and the pointer is cleared before the base class tears down, so no later
    // test starts with a dialog of this one.
    setHandlerTraceForTesting(nullptr);
    openedDialog = nullptr;
    DialogTest::TearDown();
  }
  // Answers the dialog that `ask` opens with `work`, then asks.
  FileDialog::ConflictAnswer askWith(std::function<void(FileOpDialog&)> work) {
    openedDialog = nullptr;
    // The work has to be queued beforehand, because ask() returns with the answer already given
    // and leaves no moment in between. Capturing by reference holds because work outlives that
    // call.
    runWhenIdle([&] {
      ASSERT_NE(openedDialog, nullptr);
      work(*openedDialog);
    });
    return FileOpDialog::ask(owner.get(), IString("picture.bmp"));
  }
  static void press(FileOpDialog& dialog, uint32_t id) {
    // The id must belong to a push button in the client area, as the cast does not check it.
    static_cast<IPushButton*>(dialog.client()->childWithId(id))->click();
  }
  static void clickOn(IWindow& window) { click(window, IPoint(5, window.size().height() / 2)); }
};

TEST_F(FileOpDialogTest, OpensOnTheNewNameAndShowsTheFileName) {
  FileOpDialog dialog(owner.get(), IString("picture.bmp"));
  dialog.show();
  processEvents();
  EXPECT_EQ(dialog.text().str(), "Copy or Move");
  EXPECT_EQ(dialog.client()->size(), FileOpDialog::kClientSize);
  const IRectangle frame = dialog.rect();
  const IRectangle over = owner->rect();
  // Both halves are rounded down separately, which matters for odd sizes: with an owner 400 wide
  // and a frame 301 wide the offset is 200 - 150 = 50, while halving the difference of 99 would
  // give 49.
  EXPECT_EQ(frame.minX(), over.minX() + over.width() / 2 - frame.width() / 2);
  EXPECT_EQ(frame.minY(), over.minY() + over.height() / 2 - frame.height() / 2);
  EXPECT_TRUE(dialog.newNameButton().isSelected());
  EXPECT_FALSE(dialog.replaceButton().isSelected());
  EXPECT_TRUE(dialog.newNameField().isEnabled());
  EXPECT_EQ(dialog.newNameField().text().str(), "picture.bmp");
  EXPECT_EQ(dialog.useNewName(), 1);

  const Screenshot shot = readPng(grabToPng(dialog, "file-op-dialog"));
  EXPECT_EQ(shot.width(), dialog.size().width());
  const IPoint okAt = dialog.client()->childWithId(FileOpDialog::kOkId)->position();
  EXPECT_GT(shot.count(IColor(204, 204, 204), IRectangle(0, 0, 8, okAt.y())), 0);
}

TEST_F(FileOpDialogTest, TheTwoChoicesAndTheirAnswers) {
  FileDialog::ConflictAnswer answer = askWith([](FileOpDialog& dialog) {
    clickOn(dialog.replaceButton());
    EXPECT_FALSE(dialog.newNameField().isEnabled());
    EXPECT_EQ(dialog.useNewName(), 0);
    press(dialog, FileOpDialog::kOkId);
  });
  EXPECT_TRUE(answer.accepted);
  EXPECT_FALSE(answer.useNewName);

  answer = askWith([](FileOpDialog& dialog) {
    // The dialog opens with the new name chosen, so replace is clicked first to make the second
    // click a real change.
    clickOn(dialog.replaceButton());
    clickOn(dialog.newNameButton());
    EXPECT_TRUE(dialog.newNameField().isEnabled());
    dialog.newNameField().setText(IString());
    typeText(dialog.newNameField(), "copy.bmp");
    press(dialog, FileOpDialog::kOkId);
  });
  EXPECT_TRUE(answer.accepted);
  EXPECT_TRUE(answer.useNewName);
  EXPECT_EQ(answer.newName.str(), "copy.bmp");

  answer = askWith([](FileOpDialog& dialog) { press(dialog, FileOpDialog::kCancelId); });
  EXPECT_FALSE(answer.accepted);
}
}  // namespace

namespace {
TEST_F(FileOpDialogTest, ACopyIntoAFolderWithTheNameAsksOverTheFileDialog) {
  TempDir tree;
  const std::string source = tree.write("a.bmp", "source");
  ASSERT_EQ(::mkdir(tree.file("to").c_str(), 0755), 0);
  tree.write("to/a.bmp", "old");
  FileDialogInfo info(nullptr);
  info.masks = "*.bmp";
  FileDialog files(IWindow::desktopWindow(), owner.get(), info);
  files.waitForReader();
  files.showFolder(IString(tree.file("to")));
  files.waitForReader();
  files.setCopySource(IString(source));
  runWhenIdle([&] {
    ASSERT_NE(openedDialog, nullptr);
    EXPECT_EQ(openedDialog->owner(), &files);
    EXPECT_EQ(openedDialog->newNameField().text().str(), "a.bmp");
    // No choice is clicked: the dialog starts on the new name, so changing the field and pressing
    // OK is enough to avoid the clash with to/a.bmp.
    openedDialog->newNameField().setText(IString("b.bmp"));
    press(*openedDialog, FileOpDialog::kOkId);
  });
  files.copyFile();
  EXPECT_EQ(fileBytes(tree.file("to/b.bmp")), "source");
  EXPECT_EQ(fileBytes(tree.file("to/a.bmp")), "old");
}
}  // namespace
