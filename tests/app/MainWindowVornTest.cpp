// The outside program: its start from "VornPath" and, at its end, the
// pictures of "VornImagePath" written since the start.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include <QImage>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "picture/FilePlugIn.h"
#include "picture/Picture.h"
#include "platform/base/IException.h"
#include "platform/base/IProfile.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinMessage.h"
#include "tests/app/ProgramFolder.h"
#include "tests/app/RecordingMainWindow.h"

namespace {

// The message startVorn() asks when it refuses to start; its insert is the full path of the
// program.
constexpr uint32_t kNoProgramMessage = 25;

class MainWindowVornTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // The pictures are opened by the file-format plug-ins.
    if (!FilePlugIn::findByFileName("a.tif")) FilePlugIn::loadPlugIn();
    ASSERT_EQ(mkdir(programFolder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(pictureFolder.c_str(), 0700), 0);
    window = std::make_unique<RecordingMainWindow>(&model);
    window->show();
    processEvents();
  }
  // The window goes before the pictures it may still show, and the model outlives both.
  void TearDown() override {
    window.reset();
    deleteOpenPictures(model);
    UiTest::TearDown();
  }

  // Replaces an earlier value, so a test can point the same key at one folder after another.
  void setKey(const char* key, const std::string& value) {
    model.openSettings().addOrReplaceElementWithKey(key, IString(value.c_str()));
  }
  // The stand-in program: notes the folder it runs in.
  std::string writeProgram(const std::string& folder) {
    // TempDir::write takes a path relative to its folder, so the folder and the slash are cut off:
    // with "/t/x" as the folder, "/t/x/vorn/vorn.exe" becomes "vorn/vorn.exe".
    const std::string path = folder + "/vorn.exe";
    const std::string text = "#!/bin/sh\npwd > \"" + dir.file("ran-in") + "\"\n";
    EXPECT_EQ(dir.write(path.substr(dir.path().size() + 1), text), path);
    EXPECT_EQ(chmod(path.c_str(), 0700), 0);
    return path;
  }
  // Starts the program within one clock second and answers that second.
  std::time_t startWithinOneSecond() {
    for (;;) {
      // The window's own note of the start time cannot be read here. If the clock shows 1000
      // before and after the call, the start was at 1000; if it shows 1000 and then 1001, either
      // is possible and the start is repeated.
      const std::time_t before = std::time(nullptr);
      window->startVorn();
      // A refused start posts no notice to wait for.
      if (!window->asked.empty()) {
        ADD_FAILURE() << "not started: " << window->askedInserts[0];
        return before;
      }
      if (std::time(nullptr) == before) return before;
      // Straddled a second: the program's notice is taken and it starts again.
      takeEndNotice();
    }
  }
  // The filter names one message, so others stay in the queue. The call waits until the program
  // has ended; after a refused start it would wait forever, hence the early return of an empty
  // message.
  QMSG takeEndNotice() {
    QMSG message{};
    if (!window->asked.empty()) return message;
    EXPECT_TRUE(WinGetMsg(hab, &message, window->handle().asUnsigned(), WM_APPTERMINATENOTIFY, WM_APPTERMINATENOTIFY));
    return message;
  }
  // A picture file in the picture folder last written at `when`.
  std::string picture(const std::string& name, std::time_t when) {
    const std::string path = pictureFolder + "/" + name;
    // The format is given explicitly, so even "notes.txt" holds real TIFF data and can be passed
    // over only for its name.
    QImage pixels(2, 2, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    EXPECT_TRUE(pixels.save(QString::fromStdString(path), "TIFF"));
    // Set after saving, since writing the file would put the current time back. Both the access
    // and the modification time become `when`.
    const timespec times[2] = {{when, 0}, {when, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    return path;
  }
  bool isOpen(const std::string& path) { return model.findPicture(IString(path.c_str())) != nullptr; }
  // Delivers the notice at once, past the queue and without a program having been started.
  void endNoticeToTheWindow() {
    IEvent event(IEvent::userMessage, window.get());
    event.setMessage(WM_APPTERMINATENOTIFY, 1, 0);
    window->dispatch(event);
  }

  ProgramFolder folder;
  AppModel model;
  TempDir dir;
  // A member and not a SetUp step, so that the application exists before the members declared
  // after it are built.
  bool applicationMade_ = (ensureApplication(), true);
  // What the handlers report.
  MessageBoxResponder reports{IMessageBox::ok};
  // Built from `dir`, so these must stay declared after it.
  const std::string programFolder = dir.file("vorn");
  const std::string pictureFolder = dir.file("pictures");
  std::unique_ptr<RecordingMainWindow> window;
  static inline const HAB hab = WinQueryAnchorBlock();
};

// Of the six entries put into the folder, two may open: those ending in .tif, in either case, that
// are plain files newer than the start.
TEST_F(MainWindowVornTest, ItsEndOpensThePlainTifFilesWrittenSinceTheStart) {
  writeProgram(programFolder);
  setKey("VornPath", programFolder);
  setKey("VornImagePath", pictureFolder);
  const std::time_t start = startWithinOneSecond();

  picture("before.tif", start - 100);
  const std::string upper = picture("AFTER.TIF", start + 100);
  const std::string later = picture("later.tif", start + 200);
  picture("notes.txt", start + 100);
  // A folder and a link of the mask's name are no pictures to open.
  ASSERT_EQ(mkdir((pictureFolder + "/folder.tif").c_str(), 0700), 0);
  const std::string elsewhere = dir.write("elsewhere.tif", "");
  const timespec times[2] = {{start + 100, 0}, {start + 100, 0}};
  // Flag 0 dates the file itself, and it is made newer than the start so that age cannot be what
  // keeps the link out.
  ASSERT_EQ(utimensat(AT_FDCWD, elsewhere.c_str(), times, 0), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), (pictureFolder + "/link.tif").c_str()), 0);

  // The notice comes through the queue once the program has ended.
  QMSG notice = takeEndNotice();
  EXPECT_EQ(notice.mp2, MPARAM{0});
  // The folder is read on dispatch, not when the program ends, so files written between the two
  // still count.
  WinDispatchMsg(hab, &notice);

  EXPECT_EQ(model.pictureCount(), 2u);
  EXPECT_TRUE(isOpen(upper));
  EXPECT_TRUE(isOpen(later));
  EXPECT_EQ(fileBytes(dir.file("ran-in")), programFolder + "\n");
  EXPECT_TRUE(window->asked.empty());
  // No message box is expected; one that did appear is reported with its text.
  for (const MessageBoxResponder::Seen& seen : reports.seen()) ADD_FAILURE() << seen.text;
}

// The comparison is strict and in whole seconds: after a start at 1000, a file of 1000 stays
// closed and one of 1001 opens. This is why the start second must be known exactly.
TEST_F(MainWindowVornTest, AFileOfTheStartSecondIsNotNewerOneOfTheNextIs) {
  writeProgram(programFolder);
  setKey("VornPath", programFolder + "/");
  setKey("VornImagePath", pictureFolder);
  const std::time_t start = startWithinOneSecond();
  const std::string same = picture("same.tif", start);
  const std::string next = picture("next.tif", start + 1);
  QMSG notice = takeEndNotice();
  WinDispatchMsg(hab, &notice);

  EXPECT_FALSE(isOpen(same));
  EXPECT_TRUE(isOpen(next));
  // The trailing "/" names the same folder to start in.
  EXPECT_EQ(fileBytes(dir.file("ran-in")), programFolder + "\n");
}

TEST_F(MainWindowVornTest, AFolderWithoutPicturesOpensNothingAMissingOneIsAnError) {
  setKey("VornImagePath", pictureFolder);
  picture("notes.txt", std::time(nullptr) + 100);
  endNoticeToTheWindow();
  EXPECT_EQ(model.pictureCount(), 0u);

  setKey("VornImagePath", dir.file("missing"));
  try {
    // Calls the handler itself and not dispatch(), so that the exception arrives here.
    IEvent event(IEvent::userMessage, window.get());
    window->handleTerminateEvent(event);
    ADD_FAILURE() << "no error";
  } catch (const IAccessError& e) {
    EXPECT_EQ(e.errorId(), 21u);
    EXPECT_NE(std::string(e.text()).find("DosFindFirst"), std::string::npos) << e.text();
  }
}

// An absent key is silent, unlike a key that names a folder without a usable program, which brings
// up a message.
TEST_F(MainWindowVornTest, WithoutTheKeysNothingHappens) {
  window->startVorn();
  endNoticeToTheWindow();
  EXPECT_TRUE(window->asked.empty());
  EXPECT_EQ(model.pictureCount(), 0u);
}

TEST_F(MainWindowVornTest, AProgramThatIsMissingOrNotTrustedIsNotStarted) {
  const std::string shared = dir.file("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
  // The mode given to mkdir is reduced by the umask, so the write permission for everyone needs a
  // chmod of its own. The program inside is in order; the folder alone causes the refusal.
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  writeProgram(shared);
  const std::string plain = dir.file("plain");
  ASSERT_EQ(mkdir(plain.c_str(), 0700), 0);
  // Written without the chmod of writeProgram(), so it is not executable.
  dir.write("plain/vorn.exe", "#!/bin/sh\n");
  const std::string empty = dir.file("empty");
  ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
  // A folder with the program's name: it exists and has the execute bit, but is not a file.
  ASSERT_EQ(mkdir((empty + "/vorn.exe").c_str(), 0700), 0);

  // The last case is a relative path, refused like the others.
  const std::string cases[] = {shared, plain, empty, dir.file("missing"), "vorn"};
  for (const std::string& folder : cases) {
    window->asked.clear();
    window->askedInserts.clear();
    setKey("VornPath", folder);
    window->startVorn();
    ASSERT_EQ(window->asked.size(), 1u) << folder;
    EXPECT_EQ(window->asked[0], kNoProgramMessage);
    EXPECT_EQ(window->askedInserts[0], folder + "/vorn.exe");
  }
  EXPECT_FALSE(pathExists(dir.file("ran-in")));
  // A program just started might not have written its file yet, so the queue is checked for an end
  // notice as well. PM_NOREMOVE looks without taking anything out.
  QMSG message;
  EXPECT_FALSE(WinPeekMsg(hab, &message, window->handle().asUnsigned(), WM_APPTERMINATENOTIFY,
                          WM_APPTERMINATENOTIFY, PM_NOREMOVE));
}

}  // namespace
