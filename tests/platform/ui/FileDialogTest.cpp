/*
 * Checks that a file dialog gives back the chosen path when confirmed and an empty name when
 * cancelled. One test answers through a FileDialogResponder, which also records what the dialog
 * asked for; the other sends real keys from an idle callback. Both arrange the answer before they
 * build the dialog.
 */
#include "platform/ui/IFileDialog.h"

#include <gtest/gtest.h>

#include "platform/testing/TempDir.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IFrameWindow.h"

namespace {

class FileDialogTest : public UiTest {};

TEST_F(FileDialogTest, SaveAsFormReturnsTheChosenPathAndCancelNone) {
  TempDir dir;
  IFrameWindow owner(4096, nullptr);
  owner.show();
  const std::string chosen = dir.file("new.dav");
  {
    FileDialogResponder responder{IString(chosen.c_str())};
    IFileDialog dialog(&owner, {IString("*.dav;*.bmp"), true, IString()});
    EXPECT_TRUE(dialog.pressedOK());
    EXPECT_EQ(std::string(dialog.fileName().c_str()), chosen);
    ASSERT_EQ(responder.seen().size(), 1u);
    EXPECT_TRUE(responder.seen()[0].saveAs);
    EXPECT_EQ(responder.seen()[0].nameFilter, IString("*.dav *.bmp"));
  }
  {
    FileDialogResponder responder{IString()};
    IFileDialog dialog(&owner, {IString(chosen.c_str()), false, IString()});
    EXPECT_FALSE(dialog.pressedOK());
    EXPECT_TRUE(dialog.fileName().isEmpty());
    ASSERT_EQ(responder.seen().size(), 1u);
    EXPECT_FALSE(responder.seen()[0].saveAs);
    // The dialog was opened with a full path; the request carries its last component as the name.
    EXPECT_EQ(responder.seen()[0].selectedName, IString("new.dav"));
  }
}

TEST_F(FileDialogTest, EscapeCancelsAndEnterAcceptsTheNameShown) {
  TempDir dir;
  IFrameWindow owner(4096, nullptr);
  owner.show();
  const std::string chosen = dir.file("new.dav");
  // Queued first because the constructor runs the dialog: by the time it returns, pressedOK
  // already has its answer.
  runWhenIdle([] { pressKeyInModalWindow(IKeyboardEvent::esc); });
  EXPECT_FALSE(IFileDialog(&owner, {IString(chosen.c_str()), true, IString()}).pressedOK());
  runWhenIdle([] { pressKeyInModalWindow(IKeyboardEvent::newLine); });
  IFileDialog accepted(&owner, {IString(chosen.c_str()), true, IString()});
  EXPECT_TRUE(accepted.pressedOK());
  EXPECT_EQ(std::string(accepted.fileName().c_str()), chosen);
}

}  // namespace
