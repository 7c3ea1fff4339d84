/*
 * Drives the main window through opening, saving, closing, reloading and exiting, and checks what
 * it did to the pictures, their frames and the files on disk. The fixture builds a
 * RecordingMainWindow over an AppModel; a test scripts the answers to questions and file dialogs
 * in advance, sends a command or event, and then reads back what the window recorded. Loads and
 * Save As wait as jobs in the window's list, so their results appear after settle() has run the
 * jobs and delivered the messages they posted. A few tests run the real file dialog instead, with
 * their steps queued before the command that blocks in it. One test works in a child process
 * because the plug-in table is shared by the whole process.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "app/ProgramEntry.h"
#include "filedialog/FileDialog.h"
#include "imagestore/Channel.h"
#include "picture/FilePlugIn.h"
#include "picture/Picture.h"
#include "platform/base/IException.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/WinMessage.h"
#include "tests/app/ChildProcess.h"
#include "tests/app/ProgramFolder.h"
#include "tests/app/RecordingMainWindow.h"

namespace {

// Must differ from each message the tests post themselves, since the hook in deliverPosted()
// swallows it and ends the loop there. The table test below uses codes from 0x2000 to 0x2014, well
// clear of it.
constexpr uint32_t kEndOfTest = 0x3F00;
constexpr uint32_t kYes = IMessageBox::yes, kNo = IMessageBox::no, kCancel = IMessageBox::cancel;

// Gives each test a shown window, an empty model and a temporary folder. Pictures in the model
// outlive the window: TearDown ends the window first and deletes the pictures afterwards, so a
// test may leave pictures open and need not clean up after itself.
class MainWindowFilesTest : public UiTest {
protected:
  // The base class is set up before any window exists. The fixed size keeps zoom and layout
  // results repeatable, and processEvents() lets the effects of show() arrive before the test's
  // first step.
  void SetUp() override {
    UiTest::SetUp();
    window = std::make_unique<RecordingMainWindow>(&model);
    window->sizeTo(ISize(1000, 800));
    window->show();
    processEvents();
  }
  // The window goes while its pictures and model still exist, because it turns to its open
  // pictures as it ends. A test that has already reset the window itself is fine, as resetting an
  // empty pointer does nothing.
  void TearDown() override {
    window.reset();
    deleteOpenPictures(model);
    UiTest::TearDown();
  }

  // A native document of `size` in the temporary folder.
  std::string document(const std::string& name, const ISize& size = ISize(64, 48)) {
    const std::string path = dir.file(name);
    // Written through a Picture of its own and not through the window, so the window's jobs,
    // history and status stay untouched by the preparation.
    Picture source(size, 120, kColorMode8, false);
    source.setName(path.c_str());
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(source.savePicture());
    return path;
  }
  // Runs the started jobs, then delivers what they posted to the window.
  void settle() {
    window->runJobs();
    deliverPosted();
  }
  // A quit request ends the loop at the marker. It also ends the next
  // modal run of the process, so the test of a real dialog comes first.
  void deliverPosted() {
    // The marker goes in behind the messages already posted, so those are handled before it ends
    // the loop. A message posted by another thread after this point may miss the loop, so such
    // threads must be waited for first.
    WinPostMsg(window->handle().asUnsigned(), kEndOfTest, 0, 0);
    // False lets the window treat a message in the ordinary way; true consumes the marker so that
    // the window does not see it.
    window->setMessageHook([](const QMSG& message) {
      if (message.msg != kEndOfTest) return false;
      IApplication::quit(0);
      return true;
    });
    window->messageLoop();
    // Several tests check isQuitRequested() to learn whether the program is ending, so the quit
    // made here for the loop's sake must not remain set.
    IApplication::clearQuitForTesting();
  }
  // A picture opened and loaded, marked modified when asked.
  Picture* opened(const std::string& path, bool modified = false) {
    // The lookup comes after settle() because a picture is in the model as soon as its load begins
    // and leaves it again if the load fails. Finding it afterwards therefore shows that the load
    // succeeded. The modified mark also has to wait until the loading is over.
    window->openPicture(IString(path.c_str()));
    settle();
    Picture* picture = model.findPicture(IString(path.c_str()));
    EXPECT_NE(picture, nullptr) << path;
    if (picture && modified) picture->setModified(true);
    return picture;
  }
  // A blank picture in the open list with its frame, as a new one would be.
  Picture* blank(bool modified) {
    // The picture has no file name, so saving it brings up the file dialog. Once it is in the
    // model, the window's close or TearDown deletes it; the caller must not. Connecting the
    // notifications first means the frame and the list get a picture the window already listens
    // to.
    auto* picture = new Picture(ISize(32, 32), 120, kColorMode8, false);
    picture->setModified(modified);
    window->handleNotificationsFor(*picture);
    window->createImageFrame(picture);
    model.addPicture(picture);
    return picture;
  }
  // Walks the window's frames from 0 to the first null, so the result keeps the window's own
  // order. This relies on the numbering having no gaps, which the test of a destroyed picture
  // checks.
  std::vector<ImageFrame*> framesOf(Picture* picture) {
    std::vector<ImageFrame*> found;
    for (uint32_t i = 0;; ++i) {
      ImageFrame* frame = window->frameAt(i);
      if (!frame) break;
      if (frame->picture() == picture) found.push_back(frame);
    }
    return found;
  }
  IString status(uint32_t id) { return model.loadString(id); }
  // A path in a read-only folder; where the user may write anyway (root),
  // a path below a plain file, which no one can write either.
  std::string unwritable(const std::string& name) {
    // Mode 0500 lets the owner read and enter the folder but not create files in it. Root passes
    // the access check regardless, and then the path runs through a plain file, as in
    // "plain/kept.dav", where creation fails for everyone. Call it once in a test: a second mkdir
    // of the same folder fails.
    const std::string folder = dir.file("locked");
    EXPECT_EQ(mkdir(folder.c_str(), 0500), 0);
    if (access(folder.c_str(), W_OK) != 0) return folder + "/" + name;
    return dir.write("plain", "") + "/" + name;
  }
  // The result says that the command was handled, not that the window closed: a close stopped by
  // Cancel or by a failed save returns true as well. Check closing() or the picture count for the
  // outcome.
  bool sysClose() {
    ICommandEvent event(window.get(), SC_CLOSE, true);
    return window->handleSystemCommand(event);
  }
  // Calls the handler directly, so questions and dialogs are over when it returns, while queued
  // jobs still wait. The tests use 7169 for new, 7170 open, 7171 save, 7172 save as, 7182 close,
  // 7185 exit and 7186 reload.
  void command(uint32_t id) {
    ICommandEvent event(window.get(), id, false);
    window->handleCommandEvent(event);
  }

  // Declared ahead of the model because members are built in this order and destroyed in reverse:
  // the program folder is there before the model is made and remains until the model is gone.
  ProgramFolder folder;
  AppModel model;
  TempDir dir;
  // A pointer and not a plain member, so that a test can end the window early or build a second
  // one under other start conditions.
  std::unique_ptr<RecordingMainWindow> window;
};

// ---------------------------------------------------------------- opening

TEST_F(MainWindowFilesTest, TheFrameworkFileDialogIsOwnedByTheWindowInItsSaveAsForm) {
  const std::string path = dir.file("chosen.dav");
  FileDialogResponder responder{IString(path.c_str())};
  IString chosen;
  // The qualified name calls the base class's function directly, past any override in the
  // recording window, so the framework's dialog really runs and the responder answers it.
  EXPECT_TRUE(window->MainWindow::runFileDialog(IString("*.dav"), true, chosen));
  EXPECT_EQ(std::string(chosen.c_str()), path);
  ASSERT_EQ(responder.seen().size(), 1u);
  EXPECT_TRUE(responder.seen()[0].saveAs);
}


// Runs what the program posted and Qt's pending events, as the modal run
// of a dialog does between two of the test's steps.
void pumpMessages() {
  // Qt's events are run on both sides of the queue: the first run may post messages, and
  // dispatching those may raise new events. WinPeekMsg returns at once when nothing is left, so
  // this cannot block the way the window's message loop would.
  processEvents();
  QMSG message;
  while (WinPeekMsg(WinQueryAnchorBlock(), &message, 0, 0, 0, PM_REMOVE))
    WinDispatchMsg(WinQueryAnchorBlock(), &message);
  processEvents();
}

// Cancels the dialog unless the test's steps reached their end, so that a
// failed step does not leave the modal run waiting.
struct CancelUnlessDone {
  FileDialog* dialog;
  // Set after the confirming key or click, as the last step. From then on the dialog may have
  // closed, and the destructor must not touch it. An ASSERT that fails earlier just returns from
  // the lambda, leaving this false, and the destructor then ends the modal run.
  bool done = false;
  ~CancelUnlessDone() {
    if (dialog && !done) dialog->dismiss(2);
  }
};

// The open dialog once its folder is read and shown.
FileDialog* readDialog() {
  // Null when no dialog is up, which callers must check. The reader is waited for before the queue
  // is pumped, so whatever it posted has been delivered by the time the caller looks at the list.
  FileDialog* dialog = FileDialog::currentDialog();
  if (!dialog) return nullptr;
  dialog->waitForReader();
  pumpMessages();
  return dialog;
}

TEST_F(MainWindowFilesTest, TheOpenCommandShowsTheProgramsFileDialogWhoseChosenFileOpensInAFrame) {
  const std::string path = document("chosen.dav", ISize(160, 120));
  document("other.dav");
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  // The dialog is expected to start in the current folder. The folder belongs to the whole
  // process, so it is put back right after the command returns, ahead of any ASSERT that could
  // leave the test early.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  window->realPictureDialog = true;
  bool ran = false;
  // Has to be queued before the command, which does not return until the dialog is closed. The
  // steps then run from inside the dialog's modal run.
  runWhenIdle([&] {
    FileDialog* dialog = readDialog();
    ASSERT_NE(dialog, nullptr);
    CancelUnlessDone guard{dialog};
    ran = true;
    EXPECT_EQ(dialog->mode(), 0);
    EXPECT_EQ(dialog->currentFolder().str(), dir.path());
    // The preview view, then the file under the keyboard cursor: its
    // preview shows beside the list.
    click(dialog->viewButton(FileDialog::previewView), IPoint(5, 5));
    pumpMessages();
    EXPECT_EQ(dialog->viewType(), FileDialog::previewView);
    IContainerControl& files = dialog->fileContainer();
    FileItem* chosen = nullptr;
    for (FileItem* item : dialog->fileItems())
      if (item->text() == IString("chosen.dav")) chosen = item;
    ASSERT_NE(chosen, nullptr);
    files.setFocus();
    files.setCursor(chosen);
    files.setSelected(chosen);
    // The preview is made in the background, so the loop polls for it: at most 400 pauses of 5 ms,
    // or 2 seconds plus the time spent pumping. If it never comes, the EXPECT below fails instead
    // of the test hanging.
    for (int n = 0; n < 400 && !dialog->previewBitmap(); ++n) {
      usleep(5000);
      pumpMessages();
    }
    EXPECT_NE(dialog->previewBitmap(), nullptr);
    pumpMessages();
    grabToPng(*dialog, "FileDialogPreviewOfANativeDocument");
    EXPECT_EQ(dialog->fileNameField().text(), IString("chosen.dav"));
    pressKey(files, IKeyboardEvent::enter);
    guard.done = true;
  });
  command(7170);
  ASSERT_EQ(chdir(before), 0);
  // Guards against a silent pass: without the flag, a dialog that never appeared would leave the
  // expectations in the lambda unchecked.
  EXPECT_TRUE(ran);
  EXPECT_EQ(FileDialog::currentDialog(), nullptr);
  settle();
  Picture* picture = model.findPicture(IString(path.c_str()));
  ASSERT_NE(picture, nullptr);
  // The size tells the two documents apart: chosen.dav was made 160 by 120, while other.dav has
  // the default 64 by 48.
  EXPECT_EQ(picture->size(), ISize(160, 120));
  EXPECT_EQ(framesOf(picture).size(), 1u);
}

TEST_F(MainWindowFilesTest, SaveAsWritesANewFileNamedInTheProgramsFileDialog) {
  Picture* picture = opened(document("first.dav"));
  // Save As works on the picture of the active frame, so that frame is activated explicitly.
  framesOf(picture)[0]->activate();
  window->realPictureDialog = true;
  runWhenIdle([&] {
    FileDialog* dialog = readDialog();
    ASSERT_NE(dialog, nullptr);
    CancelUnlessDone guard{dialog};
    EXPECT_EQ(dialog->mode(), 1);
    EXPECT_EQ(dialog->currentFolder().str(), dir.path());
    IEntryField& name = dialog->fileNameField();
    // Emptied first, so that the typed letters make up the whole name and do not join the proposed
    // one.
    name.setText(IString());
    EXPECT_TRUE(name.hasFocus());
    typeText(name, "second");
    // The child with id 1 is the button that accepts the dialog.
    for (IWindow* child : dialog->client()->children())
      if (child->id() == 1) click(*child, IPoint(10, 10));
    guard.done = true;
  });
  command(7172);
  // No file called second.dav existed, so the question about replacing a file must not come up.
  EXPECT_TRUE(window->asked.empty());
  settle();
  // Just "second" was typed; the extension is added on the way to the written file and also shows
  // in the picture's new name.
  const std::string written = dir.file("second.dav");
  EXPECT_EQ(access(written.c_str(), F_OK), 0);
  EXPECT_EQ(std::string(picture->name()), written);
}

TEST_F(MainWindowFilesTest, APictureClosedWhileItsSaveAsDialogIsOpenIsNotSaved) {
  Picture* picture = opened(document("first.dav"));
  framesOf(picture)[0]->activate();
  window->realPictureDialog = true;
  MessageBoxResponder boxes(IMessageBox::ok);
  runWhenIdle([&] {
    FileDialog* dialog = readDialog();
    ASSERT_NE(dialog, nullptr);
    CancelUnlessDone guard{dialog};
    // Behind the dialog, the picture's close command.
    window->sendCommand(7182);
    // The picture is unmodified, so the close asks nothing and takes effect at once. The Save As
    // command still waiting on the dialog now has a picture that no longer exists, and must notice
    // this before it uses it.
    EXPECT_EQ(model.pictureCount(), 0u);
    IEntryField& name = dialog->fileNameField();
    name.setText(IString());
    typeText(name, "second");
    for (IWindow* child : dialog->client()->children())
      if (child->id() == 1) click(*child, IPoint(10, 10));
    guard.done = true;
  });
  command(7172);
  EXPECT_EQ(FileDialog::currentDialog(), nullptr);
  EXPECT_TRUE(window->jobs.empty());
  EXPECT_TRUE(window->asked.empty());
  processEvents();
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_NE(access(dir.file("second.DAV").c_str(), F_OK), 0);
}

TEST_F(MainWindowFilesTest, APictureClosedWhileItsQuestionIsOpenIsLeftAlone) {
  // Reload and the close of a modified picture ask first; the close
  // command from behind the question takes the picture meanwhile.
  for (uint32_t id : {7186u, 7182u}) {
    SCOPED_TRACE(id);
    Picture* picture = opened(document("asked.dav"), true);
    framesOf(picture)[0]->activate();
    // Yes is the answer that would go on to reload or save, so it shows that the command checks
    // for the picture again after the question returns.
    window->answers = {kYes};
    window->behindDialog = [&] {
      // With the mark cleared, the nested close asks no second question, for which no answer has
      // been scripted.
      picture->setModified(false);
      window->sendCommand(7182);
    };
    command(id);
    // The lambda refers to this round's local picture variable, so it must not survive into the
    // next round.
    window->behindDialog = nullptr;
    EXPECT_EQ(model.pictureCount(), 0u);
    EXPECT_TRUE(window->jobs.empty());
    EXPECT_TRUE(window->dialogs.empty()) << "no file dialog for the picture gone";
  }
}

TEST_F(MainWindowFilesTest, AFrameOpenedWithoutTheFocusIsActiveAndSaveReachesItsPicture) {
  // Another window has the focus, as when the window manager keeps it.
  IFrameWindow other("Other", 1, nullptr);
  other.show();
  other.setFocus();
  processEvents();
  ASSERT_FALSE(window->isActive());
  Picture* picture = opened(document("unfocused.dav"));
  ImageFrame* frame = framesOf(picture)[0];
  EXPECT_EQ(window->workArea().activeFrame(), frame);
  EXPECT_EQ(window->activePicture(), picture);
  command(7171);
  // The load job left the list when opened() settled, so the single job here is the save. It is
  // inspected without being run.
  ASSERT_EQ(window->jobs.size(), 1u);
  const PictureJob* save = window->jobs[0].job.get();
  EXPECT_NE(dynamic_cast<const SaveJob*>(save), nullptr);
  EXPECT_EQ(save->picture(), picture);
}

TEST_F(MainWindowFilesTest, OpeningANativeDocumentShowsItInAFrameAndLandsInTheRecentFiles) {
  const std::string path = document("shown.dav", ISize(120, 90));
  window->openPicture(IString(path.c_str()));
  // openPicture() returns before the pixels are read: the picture and its frame already exist, but
  // the load is still a queued job. The checks up to settle() describe this stage, those after it
  // the finished load.
  EXPECT_EQ(window->statusText(), status(MainWindow::kOpeningString));
  ASSERT_EQ(window->jobs.size(), 1u);
  EXPECT_NE(dynamic_cast<LoadJob*>(window->jobs[0].job.get()), nullptr);
  EXPECT_TRUE(window->jobs[0].ownThread);
  Picture* picture = model.findPicture(IString(path.c_str()));
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(framesOf(picture).size(), 1u);
  settle();
  EXPECT_EQ(window->history, std::vector<std::string>{path});
  EXPECT_EQ(window->statusText(), status(MainWindow::kLoadedString));
  EXPECT_TRUE(window->isEnabled());
  // Once as its new frame became active, once as it was loaded.
  EXPECT_EQ(std::count(window->calls.begin(), window->calls.end(), "switchPicture"), 2);
  ImageFrame* frame = framesOf(picture)[0];
  EXPECT_EQ(frame->zoomIndex(), 8);
  processEvents();
  grabToPng(*window, "MainWindowOpenedDocument");
}

TEST_F(MainWindowFilesTest, TheOpenCommandTakesTheDialogsFileAndMakesItsFolderCurrent) {
  const std::string path = document("command.dav");
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  // One entry answers one dialog, in order: a path stands for the chosen file and nullopt for
  // Cancel.
  window->dialogNames = {path};
  command(7170);
  ASSERT_EQ(window->dialogs.size(), 1u);
  EXPECT_FALSE(window->dialogs[0].saveAs);
  EXPECT_TRUE(window->dialogs[0].initialName.empty());
  char now[4096];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  EXPECT_EQ(std::string(now), dir.path());
  // The command left the process in the temporary folder, which later tests must not inherit.
  ASSERT_EQ(chdir(before), 0);
  EXPECT_NE(model.findPicture(IString(path.c_str())), nullptr);
  // Cancel opens nothing.
  window->dialogNames = {std::nullopt};
  command(7170);
  EXPECT_EQ(model.pictureCount(), 1u);
}

TEST_F(MainWindowFilesTest, AnOpenPathComesForwardWithoutASecondPicture) {
  const std::string a = document("a.dav"), b = document("b.dav");
  Picture* first = opened(a);
  Picture* second = opened(b);
  ImageFrame* frameA = framesOf(first)[0];
  // Opening the second document took the active state away, so the later activation can come from
  // nothing but the repeated open request.
  ASSERT_FALSE(frameA->active());
  // Cleared so that the entry found below comes from the repeated request and not from the first
  // opening of the file.
  window->history.clear();
  window->openPicture(IString(a.c_str()));
  EXPECT_EQ(model.pictureCount(), 2u);
  EXPECT_TRUE(window->jobs.empty());
  EXPECT_TRUE(frameA->active());
  EXPECT_EQ(window->activePicture(), first);
  EXPECT_EQ(window->history, std::vector<std::string>{a});
  (void)second;
}

TEST_F(MainWindowFilesTest, WithTenPicturesOpenNothingNewOpensButAnOpenOneComesForward) {
  std::vector<std::string> paths;
  for (int i = 0; i < 10; ++i) paths.push_back(document("p" + std::to_string(i) + ".dav", ISize(16, 16)));
  for (const std::string& p : paths) opened(p);
  ASSERT_EQ(model.pictureCount(), 10u);
  const std::string eleventh = document("eleventh.dav");
  window->openPicture(IString(eleventh.c_str()));
  EXPECT_EQ(model.pictureCount(), 10u);
  EXPECT_TRUE(window->jobs.empty());
  window->history.clear();
  window->openPicture(IString(paths[0].c_str()));
  EXPECT_TRUE(framesOf(model.pictureAt(0))[0]->active());
  EXPECT_EQ(window->history, std::vector<std::string>{paths[0]});
  // The new-picture command makes nothing either.
  command(7169);
  EXPECT_EQ(model.pictureCount(), 10u);
}

TEST_F(MainWindowFilesTest, PathsOf256BytesAreRefusedWithMessage2AndOf255BytesOpen) {
  const std::string base = dir.path() + "/";
  // Fills the name with as many letters as the total needs. With a base of 20 bytes, a length of
  // 255 gives 255 - 20 - 4 = 231 letters plus the 4 of ".dav". The base must be shorter than the
  // length less 4, or the unsigned subtraction wraps round.
  const auto pathOf = [&](std::size_t length) { return base + std::string(length - base.size() - 4, 'n') + ".dav"; };
  const std::string fits = pathOf(255), tooLong = pathOf(256);
  ASSERT_EQ(fits.size(), 255u);
  for (const std::string& p : {fits, tooLong}) {
    Picture source(ISize(8, 8), 120, kColorMode8, false);
    source.setName(p.c_str());
    // The writer takes the name from the field: the long one is written
    // through a name that fits and renamed.
    const std::string written = p.size() < 256 ? p : dir.file("long.dav");
    source.setName(written.c_str());
    ASSERT_TRUE(source.savePicture());
    if (written != p) {
      ASSERT_EQ(std::rename(written.c_str(), p.c_str()), 0);
    }
  }
  // Written out instead of EXPECT_THROW because the exception's id, text and severity are checked
  // too.
  try {
    window->openPicture(IString(tooLong.c_str()));
    FAIL() << "no exception";
  } catch (IAccessError& e) {
    EXPECT_EQ(e.errorId(), 2u);
    EXPECT_NE(std::string(e.text()).find(tooLong), std::string::npos);
    EXPECT_EQ(e.severity(), IException::recoverable);
  }
  EXPECT_EQ(model.pictureCount(), 0u);
  EXPECT_TRUE(window->jobs.empty());
  EXPECT_EQ(window->statusText(), status(MainWindow::kLoadFailedString));
  // The constructor refuses the long path by itself, so the limit also holds for a picture made
  // without the window.
  EXPECT_THROW(Picture(tooLong.c_str(), 120, kColorMode8, false), IAccessError);
  Picture direct(fits.c_str(), 120, kColorMode8, false);
  EXPECT_EQ(std::string(direct.name()), fits);
  EXPECT_NE(opened(fits), nullptr);
}

TEST_F(MainWindowFilesTest, AFileThatFailsToLoadAppearsAndDisappearsWithStatus6740) {
  // A document cut after its header: the size is known, the read fails.
  const std::string path = document("cut.dav", ISize(64, 64));
  // The word struct is required, since a function named stat hides the type of the same name.
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  ASSERT_EQ(truncate(path.c_str(), info.st_size / 2), 0);
  Picture* other = opened(document("other.dav"));
  window->openPicture(IString(path.c_str()));
  Picture* picture = model.findPicture(IString(path.c_str()));
  ASSERT_NE(picture, nullptr);
  // The frame is there before the load has failed; settle() then delivers the failure, which
  // removes picture and frame together.
  EXPECT_EQ(framesOf(picture).size(), 1u);
  settle();
  EXPECT_EQ(model.findPicture(IString(path.c_str())), nullptr);
  EXPECT_EQ(model.pictureCount(), 1u);
  EXPECT_EQ(framesOf(other).size(), 1u);
  EXPECT_EQ(window->frameAt(1), nullptr);
  EXPECT_TRUE(window->isEnabled());
  EXPECT_EQ(window->statusText(), status(MainWindow::kLoadFailedString));
  // The one entry belongs to other.dav: a file that failed to load does not join the recent files.
  EXPECT_TRUE(window->history.size() == 1u);
}

// The file-format plug-ins of the program folder: their masks follow the
// native one, and a cut or garbage file of theirs ends with status 6740.
TEST_F(MainWindowFilesTest, PlugInFormatsAreOfferedAndTheirBrokenFilesEndWithStatus6740) {
  // As the start-up loads them; the table keeps them for the process.
  if (!FilePlugIn::findByFileName("a.png")) FilePlugIn::loadPlugIn();
  // Cancel is enough here, as the test just needs the masks that the dialog was offered.
  window->dialogNames.push_back(std::nullopt);
  window->openPicture();
  ASSERT_EQ(window->dialogs.size(), 1u);
  const std::string& mask = window->dialogs[0].masks;
  // Searching backwards from position 0 can match nowhere but at the start, so this checks that
  // the native mask comes first.
  EXPECT_EQ(mask.rfind("*.dav;", 0), 0u) << mask;
  for (const char* format : {";*.bmp", ";*.png", ";*.jpg;*.jpeg", ";*.tif;*.tiff", ";*.gif"})
    EXPECT_NE(mask.find(format), std::string::npos) << format << " in " << mask;

  // Garbage under the name: refused before any picture is kept.
  const std::string garbage = dir.write("garbage.png", std::string(300, 'g'));
  // With no readable header the refusal comes straight out of openPicture(), and no job is left to
  // settle. The cut file further down gets past this point and fails later, in its job.
  EXPECT_THROW(window->openPicture(IString(garbage.c_str())), IAccessError);
  EXPECT_EQ(model.pictureCount(), 0u);
  EXPECT_EQ(window->statusText(), status(MainWindow::kLoadFailedString));

  // A PNG whose header is whole and whose pixels are cut: the picture
  // appears and goes again.
  const std::string whole = dir.file("whole.png");
  Picture source(ISize(40, 30), 120, kColorMode8, false);
  source.setName(whole.c_str());
  source.saveBitmap();
  const std::string bytes = fileBytes(whole);
  // Makes sure the half that is kept still holds the whole header: a PNG's signature takes 8 bytes
  // and its first chunk 25, together 33, while half of more than 100 bytes is at least 50.
  ASSERT_GT(bytes.size(), 100u);
  const std::string cut = dir.write("cut.png", bytes.substr(0, bytes.size() / 2));
  window->openPicture(IString(cut.c_str()));
  EXPECT_NE(model.findPicture(IString(cut.c_str())), nullptr);
  settle();
  EXPECT_EQ(model.findPicture(IString(cut.c_str())), nullptr);
  EXPECT_EQ(window->statusText(), status(MainWindow::kLoadFailedString));
}

// A program folder whose plug-in folder is empty: the program starts with
// the native format alone and opens native documents.
class MainWindowWithoutPlugIns : public UiTest {};

TEST_F(MainWindowWithoutPlugIns, OffersTheNativeMaskAloneAndOpensNativeDocuments) {
  // In a child, where the start-up's loader runs on the empty folder; a
  // process whose earlier tests filled the table cannot show it.
  constexpr int kTableFilled = 100;
  // The child reports through a single number. 1 means the document could not be written;
  // otherwise 2 stands for wrong masks, 4 for a missing or wrong picture and 8 for a PNG still
  // recognised, added together, so 6 means the first two. The highest sum is 14, which keeps 100
  // free for the skipped case.
  const int failures = inChild([] {
    if (filePlugInTable().count() != 0) return kTableFilled;
    ProgramFolder folder({.plugIns = false, .missingBrush = 0, .emptyPlugInFolder = true});
    AppModel model;
    FilePlugIn::loadPlugIn();
    TempDir dir;
    const std::string path = dir.file("native.dav");
    {
      Picture source(ISize(16, 8), 120, kColorMode8, false);
      source.setName(path.c_str());
      if (!source.savePicture()) return 1;
    }
    RecordingMainWindow window(&model);
    window.dialogNames.push_back(path);
    window.openPicture();
    int result = 0;
    if (window.dialogs.size() != 1 || window.dialogs[0].masks != "*.dav") result |= 2;
    window.runJobs();
    Picture* picture = model.findPicture(IString(path.c_str()));
    if (!picture || picture->size() != ISize(16, 8)) result |= 4;
    if (FilePlugIn::getFileKind("a.png") != kUnknownFile) result |= 8;
    deleteOpenPictures(model);
    return result;
  });
  if (failures == kTableFilled) GTEST_SKIP() << "plug-ins were loaded earlier in this process";
  EXPECT_EQ(failures, 0);
}

TEST_F(MainWindowFilesTest, AFileOfNoKnownKindIsRefusedBeforeAnyPictureIsKept) {
  const std::string path = dir.write("notes.txt", "text");
  // The kind is checked before a picture or frame is made, so the exception leaves nothing behind
  // to remove and no settle() is needed.
  EXPECT_THROW(window->openPicture(IString(path.c_str())), IAccessError);
  EXPECT_EQ(model.pictureCount(), 0u);
  EXPECT_EQ(window->frameAt(0), nullptr);
  EXPECT_EQ(window->statusText(), status(MainWindow::kLoadFailedString));
}

// ---------------------------------------------------------------- frames

TEST_F(MainWindowFilesTest, ANewFrameTakesTheLargestReductionThatFitsAndSitsAtTheTopLeft) {
  // Set directly, so that the expected zoom depends on 800 by 600 and not on the space the
  // window's borders and bars take up.
  window->workArea().sizeTo(ISize(800, 600));
  struct Case {
    ISize picture;
    uint8_t zoom;
  };
  // The picture that fits inside the work area gets index 8, the one somewhat larger than it gets
  // 6, and the huge one ends at 0, the bottom of the range.
  for (const Case& c : {Case{ISize(300, 200), 8}, Case{ISize(1000, 800), 6}, Case{ISize(8000, 8000), 0}}) {
    Picture picture(c.picture, 120, kColorMode8, false);
    ImageFrame* frame = window->createImageFrame(&picture);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->zoomIndex(), c.zoom) << c.picture.width();
    const IRectangle rect = frame->rect();
    EXPECT_EQ(rect.minX(), 8);
    // Vertical positions count up from the bottom edge, so the upper edge of the frame is maxY: 8
    // below the top of a 600 high area is 592.
    EXPECT_EQ(rect.maxY(), 600 - 8);
    EXPECT_TRUE(frame->isVisible());
    // The picture is a local of this round and not in the model, so the frame has to go before it
    // does.
    delete frame;
  }
}

TEST_F(MainWindowFilesTest, FrameNumbersAreTheLowestFreeOfThePicture) {
  Picture* picture = blank(false);
  ImageFrame* second = window->createImageFrame(picture);
  ImageFrame* first = framesOf(picture)[0];
  EXPECT_EQ(first->frameNumber(), 0u);
  EXPECT_EQ(second->frameNumber(), 1u);
  // The other frame still shows the picture, so this closes one view and leaves the picture open.
  window->closeImageFrame(first);
  EXPECT_EQ(framesOf(picture), std::vector<ImageFrame*>{second});
  // Number 0 has become free again while the remaining frame keeps 1, so the new frame gets 0.
  EXPECT_EQ(window->createImageFrame(picture)->frameNumber(), 0u);
  window->createImageFrame(picture);
  window->createImageFrame(picture);
  // The two frames before this one take 2 and 3, the lowest free numbers left. With 0 to 3 all in
  // use, a further frame falls back to 0, so a number can occur twice for one picture.
  EXPECT_EQ(window->createImageFrame(picture)->frameNumber(), 0u);
}

TEST_F(MainWindowFilesTest, DestroyingAPictureTakesAllItsFramesAndKeepsTheOthersInOrder) {
  Picture* a = blank(false);
  Picture* b = blank(false);
  window->createImageFrame(a);
  ImageFrame* bFrame = framesOf(b)[0];
  ImageFrame* aFirst = framesOf(a)[0];
  Picture* c = blank(false);
  ImageFrame* cFrame = framesOf(c)[0];
  // The window now holds the frames in the order a, b, a, c. Taking out both of a's must leave b
  // at 0 and c at 1, with null after them.
  ASSERT_EQ(window->frameAt(0), aFirst);
  // Taken off the list before it is deleted, so that the model does not hold a pointer to a
  // deleted picture. The deletion itself is what removes the frames.
  model.removePicture(a);
  delete a;
  EXPECT_EQ(window->frameAt(0), bFrame);
  EXPECT_EQ(window->frameAt(1), cFrame);
  EXPECT_EQ(window->frameAt(2), nullptr);
}

// ---------------------------------------------------------------- closing

TEST_F(MainWindowFilesTest, ClosingTheLastFrameOfAModifiedPictureAsksAndCancelKeepsIt) {
  Picture* picture = blank(true);
  ImageFrame* frame = framesOf(picture)[0];
  window->answers = {kCancel};
  frame->requestClose();
  EXPECT_EQ(window->asked, std::vector<uint32_t>{11});
  EXPECT_EQ(model.pictureCount(), 1u);
  // The closing mark must be taken back after Cancel, because the same frame is asked to close
  // again below.
  EXPECT_FALSE(frame->closing());
  // Yes for a picture without a file: the dialog, cancelled, keeps it.
  window->answers = {kYes};
  window->dialogNames = {std::nullopt};
  frame->requestClose();
  ASSERT_EQ(window->dialogs.size(), 1u);
  EXPECT_TRUE(window->dialogs[0].saveAs);
  // A picture without a file proposes the bare mask instead of a name.
  EXPECT_EQ(window->dialogs[0].initialName, "*.dav");
  EXPECT_EQ(model.pictureCount(), 1u);
  EXPECT_FALSE(frame->closing());
  // No discards it with its frame.
  window->answers = {kNo};
  frame->requestClose();
  EXPECT_EQ(model.pictureCount(), 0u);
  EXPECT_EQ(window->frameAt(0), nullptr);
  EXPECT_EQ(window->calls.back(), "updateMenuItems");
}

TEST_F(MainWindowFilesTest, CloseCommandWithYesAndACancelledDialogKeepsThePicture) {
  Picture* picture = blank(true);
  framesOf(picture)[0]->activate();
  window->answers = {kYes};
  window->dialogNames = {std::nullopt};
  command(7182);
  EXPECT_EQ(model.pictureCount(), 1u);
  EXPECT_TRUE(picture->isModified());
  // Yes with a name: the picture is written, then closed.
  const std::string path = dir.file("named.dav");
  window->answers = {kYes};
  window->dialogNames = {path};
  // Saving on close is finished within the command: the file is checked below without settle(),
  // unlike Save As, which leaves a job behind.
  command(7182);
  EXPECT_EQ(model.pictureCount(), 0u);
  EXPECT_EQ(access(path.c_str(), F_OK), 0);
  EXPECT_EQ(window->calls.back(), "switchPicture(none)");
}

TEST_F(MainWindowFilesTest, AFailedSaveOnClosingKeepsThePictureAndStopsTheClose) {
  const std::string path = unwritable("kept.dav");
  Picture* older = blank(true);
  Picture* picture = blank(true);
  // Name and flag are set by hand so that the save goes straight to the path that cannot be
  // written, without a dialog.
  picture->setName(path.c_str());
  picture->setHasFileName(true);
  ImageFrame* frame = framesOf(picture)[0];
  {
    // Answers the error box of the failed save, which would otherwise wait for a user.
    MessageBoxResponder errors(IMessageBox::ok);
    window->answers = {kYes};
    frame->requestClose();
    EXPECT_EQ(model.pictureCount(), 2u);
    EXPECT_EQ(framesOf(picture).size(), 1u);
    EXPECT_FALSE(frame->closing());
    EXPECT_EQ(window->statusText(), status(MainWindow::kSaveFailedString));
    // The main window's close stops at the same picture.
    window->answers = {kYes};
    EXPECT_TRUE(sysClose());
    EXPECT_EQ(model.pictureCount(), 2u);
    EXPECT_FALSE(window->closing());
    EXPECT_TRUE(window->isVisible());
  }
  (void)older;
}

TEST_F(MainWindowFilesTest, ExitWithThreeModifiedPicturesAnsweredNoThenCancel) {
  Picture* oldest = blank(true);
  Picture* middle = blank(true);
  Picture* newest = blank(true);
  // The pictures are asked about from the newest to the oldest: No discards the third, Cancel on
  // the second ends the exit, and the first is not reached. Hence two questions and two pictures
  // left.
  window->answers = {kNo, kCancel};
  window->calls.clear();
  command(7185);
  EXPECT_EQ(window->asked, (std::vector<uint32_t>{11, 11}));
  EXPECT_EQ(model.pictureCount(), 2u);
  EXPECT_EQ(model.pictureAt(0), oldest);
  EXPECT_EQ(model.pictureAt(1), middle);
  EXPECT_FALSE(window->closing());
  // The menus are brought up to date, never switched to the bar without a
  // picture while two stay open.
  ASSERT_FALSE(window->calls.empty());
  EXPECT_EQ(window->calls.back(), "updateMenuItems");
  EXPECT_EQ(std::count(window->calls.begin(), window->calls.end(), "switchPicture(none)"), 0);
  EXPECT_FALSE(IApplication::isQuitRequested());
  EXPECT_TRUE(window->isVisible());
  (void)newest;
}

TEST_F(MainWindowFilesTest, ExitWithACancelledFileDialogKeepsTheUnsavedPictureAndTheOlderOnes) {
  Picture* oldest = blank(true);
  Picture* untitled = blank(true);
  window->answers = {kYes};
  window->dialogNames = {std::nullopt};
  command(7185);
  // Cancelling the file dialog counts as cancelling the exit. The single question shows that the
  // older modified picture was not reached.
  EXPECT_EQ(window->asked, std::vector<uint32_t>{11});
  EXPECT_EQ(model.pictureCount(), 2u);
  EXPECT_EQ(model.pictureAt(0), oldest);
  EXPECT_EQ(model.pictureAt(1), untitled);
  EXPECT_FALSE(IApplication::isQuitRequested());
}

TEST_F(MainWindowFilesTest, ClosingTheWindowWithACancelledFileDialogCancelsTheWholeClose) {
  Picture* oldest = blank(false);
  Picture* untitled = blank(true);
  window->answers = {kYes};
  window->dialogNames = {std::nullopt};
  EXPECT_TRUE(sysClose());
  EXPECT_EQ(model.pictureCount(), 2u);
  EXPECT_EQ(model.pictureAt(1), untitled);
  EXPECT_FALSE(window->closing());
  EXPECT_TRUE(window->isVisible());
  // Then No: every picture goes and the program ends.
  window->answers = {kNo};
  EXPECT_TRUE(sysClose());
  EXPECT_EQ(model.pictureCount(), 0u);
  EXPECT_TRUE(IApplication::isQuitRequested());
  EXPECT_TRUE(window->closing());
  // A second close while one is under way does nothing.
  EXPECT_TRUE(sysClose());
  // This quit came from the window itself and not from deliverPosted(), so the test clears it;
  // left set, it would end the next loop or modal run in the process.
  IApplication::clearQuitForTesting();
  (void)oldest;
}

// ---------------------------------------------------------------- reload and save as

TEST_F(MainWindowFilesTest, ReloadAsksOnlyQuestion26AndDiscardsTheChanges) {
  blank(true);
  framesOf(model.pictureAt(0))[0]->activate();
  // A picture without a file has nothing to be read from again, so the command passes without a
  // question.
  command(7186);
  EXPECT_TRUE(window->asked.empty());
  const std::string path = document("reload.dav");
  Picture* picture = opened(path, true);
  framesOf(picture)[0]->activate();
  window->answers = {kYes};
  command(7186);
  EXPECT_EQ(window->asked, std::vector<uint32_t>{26});
  settle();
  // Found again by its name and not through the earlier pointer, which need not be valid once the
  // reload has run.
  Picture* again = model.findPicture(IString(path.c_str()));
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->isModified());
  // The blank picture and the reloaded one: the reload has not added a further entry.
  EXPECT_EQ(model.pictureCount(), 2u);
}

TEST_F(MainWindowFilesTest, SaveAsOntoItsOwnNameAsksNothingAndOntoAnotherFileAsks19) {
  const std::string own = document("own.dav"), other = document("other.dav");
  Picture* picture = opened(own);
  framesOf(picture)[0]->activate();
  window->dialogNames = {own};
  command(7172);
  EXPECT_TRUE(window->asked.empty());
  ASSERT_EQ(window->jobs.size(), 1u);
  EXPECT_NE(dynamic_cast<SaveAsJob*>(window->jobs[0].job.get()), nullptr);
  EXPECT_EQ(window->dialogs[0].initialName, own);
  EXPECT_EQ(window->statusText(), status(MainWindow::kSavingString));
  // Dropped without being run, so the picture keeps its name and the next Save As starts from a
  // clean job list.
  window->jobs.clear();
  // No brings the dialog back; the second name is new.
  const std::string fresh = dir.file("fresh.dav");
  window->history.clear();
  // The first name belongs to an existing file and raises question 19. No leads back to the
  // dialog, which then takes the second name.
  window->dialogNames = {other, fresh};
  window->answers = {kNo};
  command(7172);
  EXPECT_EQ(window->asked, std::vector<uint32_t>{19});
  // One dialog from the first command and two from the second.
  EXPECT_EQ(window->dialogs.size(), 3u);
  // The name joins the recent files once the file is written.
  EXPECT_TRUE(window->history.empty());
  settle();
  EXPECT_EQ(window->history, std::vector<std::string>{fresh});
  EXPECT_EQ(std::string(picture->name()), fresh);
  EXPECT_EQ(window->statusText(), status(MainWindow::kSavedString));
}

TEST_F(MainWindowFilesTest, AFailedSaveAsLeavesNoRecentEntry) {
  Picture* picture = opened(document("stay.dav"));
  framesOf(picture)[0]->activate();
  window->history.clear();
  window->dialogNames = {unwritable("never.dav")};
  command(7172);
  {
    // Set up around settle() and not around the command, because the write is tried, and fails,
    // when the job runs.
    MessageBoxResponder errors(IMessageBox::ok);
    settle();
  }
  EXPECT_TRUE(window->history.empty());
  EXPECT_EQ(window->statusText(), status(MainWindow::kSaveFailedString));
}

// ---------------------------------------------------------------- events

TEST_F(MainWindowFilesTest, PostedEventsOutsideTheTableOrFilteredOutPassOn) {
  struct Case {
    uint32_t code;
    bool consumed;
  };
  for (const Case& c : {Case{0x2000, false}, Case{0x2003, false}, Case{0x200D, true}, Case{0x200E, true},
                        Case{0x200F, false}, Case{0x2010, false}, Case{0x2011, false}, Case{0x2014, false},
                        Case{0x2007, true}, Case{0x2013, true}}) {
    IEvent event(IEvent::userMessage, window.get());
    event.setMessage(c.code, 0, 0);
    EXPECT_EQ(window->dispatch(event) && c.consumed, c.consumed) << std::hex << c.code;
  }
  // The whole record holds this one entry, so at most one of the ten codes leads to a recorded
  // call.
  EXPECT_EQ(window->calls, std::vector<std::string>{"updateMenuItems"});
}

TEST_F(MainWindowFilesTest, PictureEventsActOnlyOnOpenPictures) {
  // Lives on the stack and is not in the model. An event that closed it would delete memory that
  // was not allocated with new.
  Picture stranger(ISize(8, 8), 120, kColorMode8, false);
  const HWND frame = window->handle().asUnsigned();
  // 0x2008 and 0x2002 for a picture not in the list touch nothing.
  WinPostMsg(frame, 0x2008, reinterpret_cast<MPARAM>(&stranger), 0);
  WinPostMsg(frame, kEventSaved, reinterpret_cast<MPARAM>(&stranger), 0);
  deliverPosted();
  // The status line does follow the saved event, even though the picture named in it is not open.
  EXPECT_EQ(window->statusText(), status(MainWindow::kSavedString));
  // 0x2008 for the last open picture closes it and shows no picture.
  Picture* picture = blank(false);
  // The picture travels as the message's first parameter. Handling the message deletes it, so the
  // local pointer must not be used after deliverPosted().
  WinPostMsg(frame, 0x2008, reinterpret_cast<MPARAM>(picture), 0);
  deliverPosted();
  EXPECT_EQ(model.pictureCount(), 0u);
  EXPECT_EQ(window->frameAt(0), nullptr);
  EXPECT_EQ(window->calls.back(), "switchPicture(none)");
}

TEST_F(MainWindowFilesTest, AHandedOverPathIsOpenedAndItsCopyFreed) {
  const std::string path = document("handed.dav");
  // The receiver frees the string, so it has to come from malloc, as strdup's copy does, and the
  // sender must not free it as well.
  WinPostMsg(window->handle().asUnsigned(), 0x2009, reinterpret_cast<MPARAM>(strdup(path.c_str())), 0);
  deliverPosted();
  EXPECT_NE(model.findPicture(IString(path.c_str())), nullptr);
  EXPECT_EQ(window->jobs.size(), 1u);
}

TEST_F(MainWindowFilesTest, ALoadOnItsOwnThreadReportsThroughTheWindowsQueue) {
  const std::string path = document("threaded.dav", ISize(80, 60));
  // An empty seam takes away the recording of jobs, so the load really starts on a thread of its
  // own.
  window->setJobSeam({});
  window->openPicture(IString(path.c_str()));
  Picture* picture = model.findPicture(IString(path.c_str()));
  ASSERT_NE(picture, nullptr);
  // Must come before deliverPosted(): the thread has to post its result ahead of the end marker,
  // or the loop would stop before the result arrived.
  picture->waitForJobs();
  deliverPosted();
  EXPECT_TRUE(window->isEnabled());
  EXPECT_EQ(window->statusText(), status(MainWindow::kLoadedString));
  EXPECT_EQ(window->history, std::vector<std::string>{path});
  EXPECT_EQ(picture->size(), ISize(80, 60));
}

// The end of the session stops a load or save still under way at its next
// row: the window asks every open picture as it goes.
TEST_F(MainWindowFilesTest, TheWindowsEndStopsTheFileTransfersOfItsPictures) {
  Picture* first = blank(false);
  Picture* second = blank(true);
  EXPECT_FALSE(first->fileTransferStopped());
  // Ends just the window. The pictures still belong to the model, so their flags can be read until
  // TearDown deletes them.
  window.reset();
  EXPECT_TRUE(first->fileTransferStopped());
  EXPECT_TRUE(second->fileTransferStopped());
}

TEST_F(MainWindowFilesTest, PrintResultsShowTheirMessages) {
  const HWND frame = window->handle().asUnsigned();
  WinPostMsg(frame, kEventPrintResult0, 0, 0);
  deliverPosted();
  EXPECT_EQ(window->statusText(), status(MainWindow::kPrintedString));
  WinPostMsg(frame, kEventPrintResult1, 0, 0);
  WinPostMsg(frame, kEventPrintResultOther, 0, 0);
  // Both messages are still in the queue here, so answers set now are in time. The two boxes come
  // up in the order of posting, 15 and then 16.
  window->answers = {IMessageBox::ok, IMessageBox::ok};
  deliverPosted();
  EXPECT_EQ(window->asked, (std::vector<uint32_t>{15, 16}));
}

TEST_F(MainWindowFilesTest, JobNotificationsDisableTheWindowWithTheWaitPointer) {
  Picture* picture = blank(false);
  // Takes effect during the call, because blank() connected the picture to the window; no message
  // has to be delivered first.
  picture->notify(NotifyDisable);
  EXPECT_FALSE(window->isEnabled());
  EXPECT_EQ(systemPointerShown(*window), SPTR_WAIT);
  picture->notify(NotifyEnable);
  EXPECT_TRUE(window->isEnabled());
  EXPECT_EQ(systemPointerShown(*window), SPTR_ARROW);
}

TEST_F(MainWindowFilesTest, ALoadedPictureListsItsChannelsInTheChannelMenu) {
  Picture* picture = opened(document("channels.dav"));
  framesOf(picture)[0]->activate();
  picture->addChannel(new Channel(picture->size(), 0, IString("Mask")));
  picture->addChannel(new Channel(picture->size(), 0, IString("Shade")));
  // The raster menu bar, which the menus switch to for a raster sheet.
  window->menuBar().setMenu(6913);
  window->rebuildChannelMenu();
  // Items are numbered from kFirstChannelItem in the order the channels were added: Mask gets the
  // first id and Shade the one after it.
  EXPECT_EQ(window->menuBar().itemIds(ImageFrame::kChannelSubmenu),
            (std::vector<uint32_t>{ImageFrame::kFirstChannelItem, ImageFrame::kFirstChannelItem + 1}));
  EXPECT_EQ(window->menuBar().itemText(ImageFrame::kFirstChannelItem + 1), IString("Shade"));
}

}  // namespace


TEST_F(MainWindowFilesTest, TheNewCommandMakesABlankPictureOfTheChosenSizeInAFrame) {
  // Answers for two runs of the command, used in order: first Cancel, then a size of 321 by 123 at
  // a resolution of 300.
  window->newPictures = {std::nullopt, MainWindow::NewPictureChoice{ISize(321, 123), 300}};
  ICommandEvent event(window.get(), 7169, false, ICommandEvent::menuSource);
  // Cancel makes nothing.
  EXPECT_TRUE(window->handleCommandEvent(event));
  EXPECT_EQ(model.pictureCount(), 0u);
  EXPECT_TRUE(window->handleCommandEvent(event));
  ASSERT_EQ(model.pictureCount(), 1u);
  Picture* picture = model.pictureAt(0);
  EXPECT_EQ(picture->size(), ISize(321, 123));
  EXPECT_EQ(picture->resolution(), 300u);
  // The chosen resolution is also kept in the model, not just in the new picture.
  EXPECT_EQ(model.resolution(), 300);
  EXPECT_FALSE(picture->hasFileName());
  ImageFrame* frame = window->frameAt(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->picture(), picture);
  ASSERT_FALSE(window->calls.empty());
  EXPECT_EQ(window->calls.front(), "switchPicture");
}

TEST_F(MainWindowFilesTest, AFileNamedOnTheCommandLineOpensOnceTheWindowIsBuilt) {
  const std::string path = document("start.dav", ISize(40, 30));
  // The start-up variables have to be set before the window is built, so the fixture's own window
  // is replaced by a new one.
  window.reset();
  startupFileName = IString(path.c_str());
  startupFilePending = 1;
  window = std::make_unique<RecordingMainWindow>(&model);
  window->openStartupFile();
  // The flag is shared by the whole process. Cleared, it keeps a later call from opening the same
  // file again.
  EXPECT_EQ(startupFilePending, 0);
  Picture* picture = model.findPicture(IString(path.c_str()));
  ASSERT_NE(picture, nullptr);
  settle();
  EXPECT_EQ(picture->size(), ISize(40, 30));
  ASSERT_NE(window->frameAt(0), nullptr);
  EXPECT_EQ(window->frameAt(0)->picture(), picture);
}
