#pragma once
// Dialog tests that read folders: a dialog on a temporary tree, the posted
// messages delivered, and the user events that reached the dialog.
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "filedialog/FileDialog.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/WinMessage.h"

// Records the dialog's user events and passes them on.
class UserEventRecorder : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.kind() == IEvent::userMessage && event.eventId() >= FileDialog::kItemsPending &&
        event.eventId() <= FileDialog::kReadingDone)
      seen.push_back(event.eventId());
    return false;
  }
  std::vector<uint32_t> seen;
};

class ReaderTest : public DialogTest {
protected:
  std::unique_ptr<FileDialog> openDialog(const IString& masks = "*.bmp;*.dav", PreviewCallback preview = nullptr) {
    FileDialogInfo info(preview);
    info.masks = masks;
    auto dialog = std::make_unique<FileDialog>(IWindow::desktopWindow(), owner.get(), info);
    dialog->waitForReader();
    deliverMessages();
    recorder.handleEventsFor(dialog.get());
    return dialog;
  }
  void TearDown() override {
    ReaderTest::deliverMessages();
    DialogTest::TearDown();
  }
  // Runs the messages posted to the main thread's queue.
  static void deliverMessages() {
    QMSG message;
    while (WinPeekMsg(WinQueryAnchorBlock(), &message, 0, 0, 0, PM_REMOVE))
      WinDispatchMsg(WinQueryAnchorBlock(), &message);
  }
  // Shows `folder` and delivers everything its reader posts.
  void readFully(FileDialog& dialog, const std::string& folder) {
    dialog.showFolder(IString(folder));
    dialog.waitForReader();
    deliverMessages();
  }
  static std::vector<std::string> texts(const FileDialog& dialog) {
    std::vector<std::string> result;
    for (FileItem* item : dialog.fileItems()) result.push_back(item->text().str());
    return result;
  }
  void makeFolder(const std::string& name) { ASSERT_EQ(::mkdir(tree.file(name).c_str(), 0755), 0); }
  // The tree and the program folder (its texts) opened to every user, for
  // tests that act as an ordinary user (platform/testing/OrdinaryUser.h).
  void openToOthers() {
    for (const std::string& path : {tree.path(), folder.root(), folder.directory()})
      ASSERT_EQ(::chmod(path.c_str(), 0755), 0) << path;
  }
  void makeLink(const std::string& target, const std::string& name) {
    ASSERT_EQ(::symlink(target.c_str(), tree.file(name).c_str()), 0);
  }

  TempDir tree;
  UserEventRecorder recorder;
};
