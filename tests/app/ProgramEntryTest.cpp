#include "app/ProgramEntry.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "app/StartCheck.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/ui/IApplication.h"
#include "platform/shell/WinShell.h"
#include "platform/system/ReplacementFile.h"
#include "platform/testing/OrdinaryUser.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IMessageBox.h"
#include "platform/ui/WinMessage.h"
#include "tests/app/ChildProcess.h"
#include "tests/app/PaneDoubles.h"
#include "tests/app/ProgramFolder.h"
#include "tests/app/RecordingMainWindow.h"
#include "tests/imagestore/BmpBytes.h"

namespace {

// main as the program has it, in `currentFolder`, with `run` in place of
// the main window.
int mainIn(const std::string& currentFolder, const ProgramFolder& folder, MainWindowRun run,
           std::vector<std::string> arguments = {}) {
  if (chdir(currentFolder.c_str()) != 0) return 97;
  openErrorLog();
  std::vector<char*> argv;
  std::string program = folder.directory() + "velmora";
  argv.push_back(program.data());
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int status = runProgram(int(argv.size() - 1), argv.data(), run);
  closeErrorLog();
  return status;
}

// The same in a child process, in the program folder as current directory.
int runMain(const ProgramFolder& folder, MainWindowRun run, std::vector<std::string> arguments = {}) {
  return inChild([&] { return mainIn(folder.root(), folder, run, arguments); });
}

// The application as the program makes it, with the program's name alone.
void startApplication() {
  static std::string programName(static_cast<const char*>(programArgument(0)));
  static char* arguments[] = {programName.data(), nullptr};
  static int argumentCount = 1;
  IApplication::start(argumentCount, arguments);
}

// Each run changes the resolution, which only the model's destruction writes.
bool startsNormally(AppModel& model) {
  model.setResolution(72);
  return true;
}

bool failsToBuildTheMainWindow(AppModel& model) {
  model.setResolution(72);
  IAccessError error("The main window cannot be built.");
  error.addText("MainWindow::MainWindow(AppModel&)");
  throw error;
}

TEST(ProgramEntryTest, ANormalEndWritesTheSettingsAndNoLog) {
  ProgramFolder folder;
  EXPECT_EQ(runMain(folder, &startsNormally, {"-w"}), 0);
  EXPECT_EQ(fileBytes(folder.root() + "/error.log"), "");
  IProfile settings = folder.settings();
  EXPECT_EQ(settings.integerWithKey("Resolution"), 72);
  EXPECT_EQ(settings.integerWithKey("SSE2Check"), 0);
  EXPECT_EQ(settings.integerWithKey("CurrentBrushIndex"), 0);
}

TEST(ProgramEntryTest, EachHandlerRegionWritesItsLinesAndEndsWithOne) {
  struct Case {
    const char* name;
    ProgramFolder::Options options;
    MainWindowRun run;
    std::string log;   // empty: only its first line is checked
    const char* firstLine;
  };
  const Case cases[] = {
      {"a brush file missing", {.plugIns = true, .missingBrush = 7}, &startsNormally, "Exception 2\n", nullptr},
      {"the main window fails", {}, &failsToBuildTheMainWindow,
       "Exception 1\nThe main window cannot be built.\nMainWindow::MainWindow(AppModel&)\n", nullptr},
      {"no plug-in folder", {.plugIns = false, .missingBrush = 0}, &startsNormally, "", "Exception 1"},
  };
  for (const Case& c : cases) {
    ProgramFolder folder(c.options);
    EXPECT_EQ(runMain(folder, c.run), 1) << c.name;
    const std::string log = fileBytes(folder.root() + "/error.log");
    if (!c.log.empty()) {
      EXPECT_EQ(log, c.log) << c.name;
    } else {
      EXPECT_EQ(log.substr(0, log.find('\n')), c.firstLine) << c.name;
      EXPECT_NE(log.find("DosFindFirst"), std::string::npos) << c.name << ": " << log;
    }
    // "SSE2Check" and the changed "Resolution" come only from the model's
    // destruction, which did not run or could not write.
    IProfile settings = folder.settings();
    EXPECT_FALSE(settings.containsKeyName("SSE2Check")) << c.name;
    EXPECT_EQ(settings.containsKeyName("Resolution") ? settings.integerWithKey("Resolution") : 0,
              120) << c.name;  // as the first start wrote it
  }
}

// The built program itself, started through a symbolic link from another
// folder: it finds its resources and brushes beside its real file, runs its
// main window, quits with 0 at the end of the session and logs nothing.
TEST(ProgramEntryTest, TheProgramFindsItsFolderThroughASymbolicLink) {
  TempDir elsewhere;
  const std::string link = elsewhere.file("start-velmora");
  ASSERT_EQ(symlink(VELMORA_PROGRAM, link.c_str()), 0);
  const std::string config = elsewhere.file("config");
  // The program starts with the end of the session already waiting: it
  // arrives once the main window runs, which then quits normally.
  const int status = inChild(
      [&] {
        if (chdir(elsewhere.path().c_str()) != 0) return 97;
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        execl(link.c_str(), link.c_str(), "picture.dav", static_cast<char*>(nullptr));
        return 96;
      },
      [](pid_t pid) { kill(pid, SIGTERM); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fileBytes(elsewhere.file("error.log")), "");
  IProfile settings{IString(config + "/Velmora/Velmora.ini")};
  EXPECT_EQ(settings.integerWithKey("Resolution", "Velmora"), 120);
}

// The session ends while two pictures are open, observed by the main window
// and its layer list: the quit comes from neither the close nor the exit
// command, so the model deletes the pictures after the window is gone.
bool quitsWithTwoPicturesOpen(AppModel& model) {
  startApplication();
  PanesDouble panes;
  auto* window = new MainWindow(&model, panes);
  std::vector<Picture*> pictures;
  for (int i = 0; i < 2; ++i) {
    Picture* picture = model.addPicture(new Picture(ISize(16, 16), 72, kColorMode8, false));
    window->handleNotificationsFor(*picture);
    panes.layerList->handleNotificationsFor(*picture);
    panes.layerList->shown.push_back(picture);
    pictures.push_back(picture);
  }
  window->show();
  window->startTimer();
  IApplication::quit(0);
  window->messageLoop();
  window->stopTimer();
  delete window;
  bool detached = true;
  for (Picture* picture : pictures) detached = detached && picture->observerCount() == 0;
  return detached && mainWindowInterface()->messageBoxOwner() == nullptr && IApplication::exitCode() == 0;
}

// In a fresh process of its own (the test program again), so that the
// application is made there and ASan sees the whole shut-down; the child
// writes the exit code of main to the file it is given.
TEST(ProgramEntryTest, AQuitWithPicturesOpenEndsNormally) {
  TempDir results;
  const std::string result = results.file("exit code");
  const int status = inChild([&] {
    setenv("VELMORA_QUIT_RESULT", result.c_str(), 1);
    execl("/proc/self/exe", "test_app", "--gtest_filter=QuitChild.QuitsWithTwoPicturesOpen",
          static_cast<char*>(nullptr));
    return 96;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fileBytes(result), "0");
}

TEST(QuitChild, QuitsWithTwoPicturesOpen) {
  const char* result = std::getenv("VELMORA_QUIT_RESULT");
  if (!result) GTEST_SKIP() << "runs inside ProgramEntryTest.AQuitWithPicturesOpenEndsNormally";
  ProgramFolder folder;
  const int status = mainIn(folder.root(), folder, &quitsWithTwoPicturesOpen);
  EXPECT_EQ(fileBytes(folder.root() + "/error.log"), "");
  std::ofstream(result) << status;
}

// The session ends while a save replaces the picture's file: its thumbnail
// is made on a thread of the save, and the file it replaces is closed on
// the closing thread. The window goes at once; the end waits for the save
// alone, which leaves the file and its thumbnail whole.
bool quitsWhileASaveRuns(AppModel& model) {
  startApplication();
  PanesDouble panes;
  auto* window = new MainWindow(&model, panes);
  Picture* picture = model.addPicture(new Picture(ISize(1600, 1200), 72, kColorMode8, false));
  picture->setName(std::getenv("VELMORA_SAVED_FILE"));
  picture->setHasFileName(true);
  window->handleNotificationsFor(*picture);
  window->createImageFrame(picture)->activate();
  window->show();
  window->startTimer();
  ICommandEvent save(window, 7171, false);
  window->handleCommandEvent(save);
  IApplication::quit(0);
  window->messageLoop();
  window->stopTimer();
  delete window;
  return IApplication::exitCode() == 0;
}

TEST(ProgramEntryTest, AQuitDuringASaveLeavesTheOldFileOrTheNewOneWithItsThumbnail) {
  TempDir folder;
  const std::string saved = folder.write("saved.dav", "the file the save replaces");
  ScopedEnvironment cache("XDG_CACHE_HOME", folder.file("cache").c_str());
  const int status = inChild([&] {
    setenv("VELMORA_SAVED_FILE", saved.c_str(), 1);
    execl("/proc/self/exe", "test_app", "--gtest_filter=QuitChild.QuitsWhileASaveRuns", static_cast<char*>(nullptr));
    return 96;
  });
  EXPECT_EQ(status, 0);
  const std::string bytes = fileBytes(saved);
  if (bytes.substr(0, 6) == "050000")
    EXPECT_EQ(access(queryThumbnailPath(saved.c_str()).c_str(), R_OK), 0);
  else
    EXPECT_EQ(bytes, "the file the save replaces");
}

TEST(QuitChild, QuitsWhileASaveRuns) {
  if (!std::getenv("VELMORA_SAVED_FILE")) GTEST_SKIP() << "runs inside ProgramEntryTest.AQuitDuringASave...";
  ProgramFolder folder;
  EXPECT_EQ(mainIn(folder.root(), folder, &quitsWhileASaveRuns), 0);
  EXPECT_EQ(fileBytes(folder.root() + "/error.log"), "");
}

// ---- Starting as a user does: the program's own main window run in a
// process of its own (the test program again), in the current folder the
// test gives it, with the program folder elsewhere.

// Runs the main window until the file of the command line has opened, or
// its message was shown and answered; the child writes what it saw to the
// file named by VELMORA_START_RESULT. A thread of its own asks the GUI
// thread every 10 ms, so that the watch never crowds out the loop.
bool runsUntilTheStartupFileSettles(AppModel& model) {
  startApplication();
  MessageBoxResponder responder(IMessageBox::ok);
  std::string seen;
  std::thread watch([&] {
    while (!callOnGuiThread([&] {
      if (theMainWindow && theMainWindow->statusText() == model.loadString(MainWindow::kLoadedString)) {
        const Picture* picture = model.pictureAt(0);
        seen = "opened " + std::string(picture->name()) + " " + std::to_string(picture->size().width()) + "x" +
               std::to_string(picture->size().height());
      } else if (responder.count() > 0 && model.pictureCount() == 0) {
        const MessageBoxResponder::Seen& box = responder.seen()[0];
        seen = "message " + box.title.str() + (box.hasOwner && box.ownerShown ? " over the main window: " : ": ") +
               box.text.str();
      } else {
        return false;
      }
      IApplication::quit(0);
      return true;
    }))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  const bool ended = runMainWindow(model);
  watch.join();
  std::ofstream(std::getenv("VELMORA_START_RESULT")) << seen;
  return ended;
}

TEST(StartChild, OpensTheFileOfTheCommandLine) {
  const char* result = std::getenv("VELMORA_START_RESULT");
  if (!result) GTEST_SKIP() << "runs inside ProgramEntryTest.AFileIsNamedRelativeToTheCurrentFolder";
  // A start that never settles fails the test.
  alarm(120);
  ProgramFolder folder;
  EXPECT_EQ(mainIn(std::getenv("VELMORA_START_FOLDER"), folder, &runsUntilTheStartupFileSettles,
                   {std::getenv("VELMORA_START_NAME")}),
            0);
  EXPECT_EQ(fileBytes("error.log"), "");
}

// What the child saw of the start with `name` in `currentFolder`.
std::string startWith(const std::string& currentFolder, const std::string& name) {
  TempDir results;
  const std::string result = results.file("seen");
  const int status = inChild([&] {
    setenv("VELMORA_START_RESULT", result.c_str(), 1);
    setenv("VELMORA_START_FOLDER", currentFolder.c_str(), 1);
    setenv("VELMORA_START_NAME", name.c_str(), 1);
    execl("/proc/self/exe", "test_app", "--gtest_filter=StartChild.OpensTheFileOfTheCommandLine",
          static_cast<char*>(nullptr));
    return 96;
  });
  EXPECT_EQ(status, 0) << name;
  return fileBytes(result);
}

TEST(ProgramEntryTest, AFileIsNamedRelativeToTheCurrentFolder) {
  TempDir root;
  const std::string work = root.file("work");
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((work + "/pictures").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(root.file("elsewhere").c_str(), 0700), 0);
  const std::string absolute = root.file("elsewhere/abs.bmp");
  std::ofstream(work + "/pictures/a.bmp") << greyBmp(3, 2, std::vector<uint8_t>(6, 90)).bytes();
  std::ofstream(root.file("up.bmp")) << greyBmp(5, 4, std::vector<uint8_t>(20, 90)).bytes();
  std::ofstream(absolute) << greyBmp(7, 6, std::vector<uint8_t>(42, 90)).bytes();
  struct Case {
    std::string name;
    std::string seen;
  };
  const Case cases[] = {
      {"pictures/a.bmp", "opened pictures/a.bmp 3x2"},
      {"../up.bmp", "opened ../up.bmp 5x4"},
      {absolute, "opened " + absolute + " 7x6"},
      // A file that is not there is reported once the main window shows,
      // in a box it owns.
      {"missing.bmp",
       "message Velmora over the main window: The file missing.bmp cannot be opened or is not a picture that "
       "Velmora can use."},
  };
  for (const Case& c : cases) EXPECT_EQ(startWith(work, c.name), c.seen);
}

// The built program started from a folder of the user's, its settings
// folder impossible to make: the start fails, and says why in error.log
// in that folder.
TEST(ProgramEntryTest, AFailedStartWritesTheLogInTheCurrentFolder) {
  TempDir work;
  work.write("blocker", "a file where the settings folder should be");
  const std::string config = work.file("blocker/config");
  const int status = inChild([&] {
    if (chdir(work.path().c_str()) != 0) return 97;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    execl(VELMORA_PROGRAM, VELMORA_PROGRAM, static_cast<char*>(nullptr));
    return 96;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(fileBytes(work.file("error.log")), "Exception 2\n");
}

// The program's own main window run, quit once a message box has been
// answered, or a moment after the window showed without one; what it saw
// is kept for the test.
struct HeldSettingsRun {
  std::vector<std::string> told;
  bool shownFirst = false;
};
HeldSettingsRun heldSettingsRun;

void quitOnceTold(const MessageBoxResponder& answers, int rounds) {
  postToGuiThread([&answers, rounds] {
    const bool shown = theMainWindow && theMainWindow->isVisible();
    if (answers.count() == 0 && rounds > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return quitOnceTold(answers, shown ? rounds - 1 : rounds);
    }
    for (const MessageBoxResponder::Seen& seen : answers.seen()) heldSettingsRun.told.push_back(seen.text.str());
    IApplication::quit(0);
  });
}

bool runsUntilTold(AppModel& model) {
  static std::string programName(static_cast<const char*>(programArgument(0)));
  static char* arguments[] = {programName.data(), nullptr};
  static int argumentCount = 1;
  IApplication::start(argumentCount, arguments);
  MessageBoxResponder answers(IMessageBox::ok);
  // The box is answered only after the window shows: the first answer
  // finds it visible.
  postToGuiThread([] {});
  quitOnceTold(answers, 300);
  const bool ran = runMainWindow(model);
  heldSettingsRun.shownFirst = !answers.seen().empty() && answers.seen().front().hasOwner;
  return ran;
}

// Root writes anywhere: the starts run as an ordinary user, who owns the
// settings folder.
void handToTheUser(const std::string& path) {
  if (geteuid() != 0) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
    lchown(entry.path().c_str(), OrdinaryUser::kNobody, OrdinaryUser::kNobody);
  lchown(path.c_str(), OrdinaryUser::kNobody, OrdinaryUser::kNobody);
}

// The program folder's program started as the ordinary user, in a child,
// with a write step of the settings failing as given; what it told goes to
// `result`: "1" when its first box had the shown main window as owner, then
// the boxes' texts.
int startAsTheUser(const ProgramFolder& folder, const std::string& result, const char* failingStep,
                   int failingError) {
  return inChild([&] {
    if (chdir(folder.root().c_str()) != 0) return 97;
    openErrorLog();
    // The child becomes the ordinary user for good: the application
    // refuses to run with an effective user other than the real one.
    if (geteuid() == 0) {
      const uid_t nobody = OrdinaryUser::kNobody;
      if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
          setresuid(nobody, nobody, nobody) != 0)
        return 94;
    }
    // A runtime folder of the user's own: the test's is root's.
    std::string runtime = "/tmp/velmora-user-XXXXXX";
    if (!mkdtemp(runtime.data())) return 95;
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ReplacementFile::setFailureForTesting(failingStep, failingError);
    std::string program = folder.directory() + "velmora";
    char* argv[] = {program.data(), nullptr};
    const int exitCode = runProgram(1, argv, &runsUntilTold);
    std::filesystem::remove_all(runtime);
    closeErrorLog();
    std::ofstream out(result);
    out << heldSettingsRun.shownFirst << "\n";
    for (const std::string& text : heldSettingsRun.told) out << text << "\n";
    return exitCode;
  });
}

// A program folder whose settings folder the ordinary user owns, and a
// folder for what the starts tell.
struct UserStart {
  UserStart() {
    for (const std::string& path : {folder.root(), folder.directory()}) chmod(path.c_str(), 0755);
    chmod(results.path().c_str(), 0777);
    folder.settings().addOrReplaceElementWithKey("Resolution", 96);
    handToTheUser(folder.root() + "/config");
    chmod((folder.root() + "/config").c_str(), 0755);
  }
  int start(const char* failingStep = nullptr, int failingError = 0) {
    return startAsTheUser(folder, result(), failingStep, failingError);
  }
  std::string result() const { return results.file("told"); }

  ProgramFolder folder;
  TempDir results;
};

// A settings file the program cannot write: it starts all the same, says
// so once after its main window shows (naming the file and why), ends with
// 0 and leaves the file exactly as it was. A failure that shows only at
// exit is not told, and leaves the file as well.
TEST(ProgramEntryTest, SettingsThatCannotBeWrittenAreToldOnceAndLeftAsTheyWere) {
  struct Case {
    const char* name;
    std::function<void(const std::string& folder)> spoil;  // after the folder is handed over
    const char* reason;  // in the message; null: no message
    const char* failingStep = nullptr;
    int failingError = 0;
  };
  const std::string file = "/Velmora.ini";
  const Case cases[] = {
      {"a read-only settings folder", [](const std::string& folder) { chmod(folder.c_str(), 0500); },
       "Permission denied"},
      {"a write-protected file", [&](const std::string& folder) { chmod((folder + file).c_str(), 0400); },
       "Permission denied"},
      {"a full disk", [](const std::string&) {}, "No space left on device", "write", ENOSPC},
      {"a folder in its place",
       [&](const std::string& folder) {
         std::remove((folder + file).c_str());
         mkdir((folder + file).c_str(), 0700);
         handToTheUser(folder + file);
       },
       "Is a directory"},
      {"a link to an unreadable file",
       [&](const std::string& folder) {
         const std::string target = folder + "/../hidden.ini";
         std::rename((folder + file).c_str(), target.c_str());
         chown(target.c_str(), 0, 0);
         chmod(target.c_str(), 0);
         symlink(target.c_str(), (folder + file).c_str());
       },
       "Permission denied"},
      {"a rename that fails at exit", [](const std::string&) {}, nullptr, "rename", EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserStart user;
    const ProgramFolder& folder = user.folder;
    const std::string result = user.result();
    // The program's own settings file, made by a first start, which has
    // written every key a start writes.
    const int first = user.start();
    if (first == 94) GTEST_SKIP() << "root could not become an ordinary user";
    ASSERT_EQ(first, 0);
    ASSERT_EQ(fileBytes(result), "0\n");
    ASSERT_EQ(folder.settings().integerWithKey("Resolution"), 96);
    c.spoil(folder.settingsFolder());
    auto snapshot = [&] {
      struct stat status {};
      lstat(folder.settingsFile().c_str(), &status);
      std::string link(256, '\0');
      link.resize(std::size_t(std::max<ssize_t>(0, readlink(folder.settingsFile().c_str(), link.data(), link.size()))));
      const std::string bytes = S_ISREG(status.st_mode) ? fileBytes(folder.settingsFile()) : "";
      return std::to_string(status.st_mode) + " " + link + " " + bytes + " " +
             fileBytes(folder.root() + "/config/hidden.ini");
    };
    const std::string before = snapshot();
    const int status = user.start(c.failingStep, c.failingError);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileBytes(folder.root() + "/error.log"), "");
    const std::string told = fileBytes(result);
    if (c.reason) {
      EXPECT_EQ(told.substr(0, 2), "1\n") << "one box, owned by the shown main window: " << told;
      EXPECT_NE(told.find(folder.settingsFile()), std::string::npos) << told;
      EXPECT_NE(told.find(c.reason), std::string::npos) << told;
      EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 3) << "one message of two lines: " << told;
    } else {
      EXPECT_EQ(told, "0\n");
    }
    chmod(folder.settingsFolder().c_str(), 0700);
    EXPECT_EQ(snapshot(), before);
  }
}

// A settings file that begins with a byte-order mark, as other editors
// write it, keeps every value through a start and an exit.
TEST(ProgramEntryTest, ASettingsFileWithAByteOrderMarkKeepsItsValues) {
  UserStart user;
  const int first = user.start();
  if (first == 94) GTEST_SKIP() << "root could not become an ordinary user";
  ASSERT_EQ(first, 0);
  const std::string written = fileBytes(user.folder.settingsFile());
  ASSERT_NE(written.find("Resolution=96\n"), std::string::npos);
  std::ofstream(user.folder.settingsFile(), std::ios::binary) << "\xEF\xBB\xBF" << written;
  EXPECT_EQ(user.start(), 0);
  EXPECT_EQ(fileBytes(user.result()), "0\n");
  EXPECT_EQ(fileBytes(user.folder.settingsFile()), "\xEF\xBB\xBF" + written);
}

// ---- A second start while a first instance runs.

constexpr const char* kLayoutKey = "MainWindowPositionX";

// This process is the first instance: it owns the semaphore from the start
// and, once `withWindow` builds it, reads the queue through its main window.
class HandOverTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(first.owned());
    model.loadPlugIns();
    folder.settings().addOrReplaceElementWithKey(kLayoutKey, 40);
    ASSERT_EQ(mkdir((folder.root() + "/pics").c_str(), 0700), 0);
    for (const char* name : {"pics/a.bmp", "b.bmp", "one.bmp", "two.bmp"}) file(name);
  }
  void TearDown() override {
    for (const MessageBoxResponder::Seen& box : boxes.seen()) ADD_FAILURE() << "told: " << box.text.str();
    window.reset();
    deleteOpenPictures(model);
    UiTest::TearDown();
  }
  std::string file(const std::string& name) {
    const std::string path = folder.root() + "/" + name;
    std::ofstream(path) << greyBmp(2, 2, std::vector<uint8_t>(4, 90)).bytes();
    return path;
  }
  void withWindow() {
    window = std::make_unique<RecordingMainWindow>(&model);
    window->show();
    window->readQueue().startReading(window->handle().asUnsigned());
  }
  // Delivers what the reader posts until `count` pictures are open.
  void openedUntil(std::size_t count) {
    for (int round = 0; round < 20000 && model.pictureCount() < count; ++round) {
      processEvents();
      QMSG message;
      while (WinPeekMsg(WinQueryAnchorBlock(), &message, 0, 0, 0, PM_REMOVE))
        WinDispatchMsg(WinQueryAnchorBlock(), &message);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::vector<std::string> openedNames() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < model.pictureCount(); ++i) names.push_back(model.pictureAt(i)->name());
    return names;
  }
  // A second start in the program folder with `arguments`: its exit code,
  // and nothing in its log.
  int secondStart(std::vector<std::string> arguments) {
    const int status = runMain(folder, &startsNormally, std::move(arguments));
    EXPECT_EQ(fileBytes(folder.root() + "/error.log"), status == 0 ? "" : "Exception 3\n");
    return status;
  }

  ProgramFolder folder;
  StartCheck first;
  AppModel model;
  std::unique_ptr<RecordingMainWindow> window;
  MessageBoxResponder boxes{IMessageBox::ok};
};

TEST_F(HandOverTest, BeforeTheMainWindowIsBuiltAFileCannotBeHandedOver) {
  EXPECT_EQ(secondStart({}), 0);
  EXPECT_EQ(secondStart({"-w", "-x"}), 0);
  EXPECT_EQ(secondStart({"-w", "b.bmp"}), 1);
  IProfile settings = folder.settings();
  EXPECT_TRUE(settings.containsKeyName(kLayoutKey));
  EXPECT_FALSE(settings.containsKeyName("SSE2Check")) << "no second start built a model";
}

TEST_F(HandOverTest, TheFirstFileNameOfEachSecondStartOpensInTheirOrder) {
  withWindow();
  EXPECT_EQ(secondStart({}), 0);
  EXPECT_EQ(secondStart({"-w", "-x"}), 0);
  EXPECT_EQ(secondStart({"-w", "pics/../pics/./a.bmp", "b.bmp"}), 0);
  EXPECT_EQ(secondStart({"one.bmp"}), 0);
  EXPECT_EQ(secondStart({folder.root() + "/two.bmp"}), 0);
  openedUntil(3);
  const std::string root = folder.root();
  EXPECT_EQ(openedNames(), (std::vector<std::string>{root + "/pics/a.bmp", root + "/one.bmp", root + "/two.bmp"}));
  EXPECT_TRUE(folder.settings().containsKeyName(kLayoutKey)) << "the second start never reads its options";
  window->jobs.clear();
}

TEST_F(HandOverTest, OnlyAWellFormedElementOfTheUsersOwnNamingAFileOpens) {
  withWindow();
  const std::string good = file("good.bmp");
  const auto send = [](uint32_t code, uint32_t length, const std::string& bytes) {
    HQUEUE queue = 0;
    uint32_t owner = 0;
    ASSERT_EQ(DosOpenQueue(&owner, &queue, StartCheck::kQueueName), 0u);
    std::string element(sizeof(QueueElementHeader), '\0');
    const QueueElementHeader header{code, length};
    std::memcpy(element.data(), &header, sizeof header);
    EXPECT_EQ(writeQueueBytesForTesting(queue, element + bytes), 0u);
    DosCloseQueue(queue);
  };
  const uint32_t size = uint32_t(good.size());
  // The reader waits with nothing before it: the next writer it takes is
  // this one, which counts as another user.
  fakeNextQueueWriterForTesting(int64_t(geteuid()) + 1);
  send(StartCheck::kRequestCode, size, good);
  send(StartCheck::kRequestCode + 1, size, good);
  send(StartCheck::kRequestCode, size + 1, good);
  send(StartCheck::kRequestCode, size - 1, good);
  send(StartCheck::kRequestCode, size + 2, good + std::string("\0x", 2));
  send(StartCheck::kRequestCode, 0, "");
  send(StartCheck::kRequestCode, 4096, "/" + std::string(4095, 'a'));
  const std::string pics = folder.root() + "/pics";
  send(StartCheck::kRequestCode, uint32_t(pics.size()), pics);
  const std::string missing = folder.root() + "/missing.bmp";
  send(StartCheck::kRequestCode, uint32_t(missing.size()), missing);
  // And last one that opens: the reader went on past every other.
  const std::string b = folder.root() + "/b.bmp";
  send(StartCheck::kRequestCode, uint32_t(b.size()), b);
  openedUntil(1);
  processEvents();
  EXPECT_EQ(openedNames(), std::vector<std::string>{b});
  window->jobs.clear();
}

// The built program as the first instance, a second start of it handing a
// picture over: the first opens it, the second ends at once with 0.
TEST_F(HandOverTest, TheBuiltProgramHandsItsFileToTheRunningOne) {
  withWindow();
  TempDir elsewhere;
  const std::string config = elsewhere.file("config");
  const int status = inChild([&] {
    if (chdir(folder.root().c_str()) != 0) return 97;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    execl(VELMORA_PROGRAM, VELMORA_PROGRAM, "-w", "one.bmp", static_cast<char*>(nullptr));
    return 96;
  });
  EXPECT_EQ(status, 0);
  openedUntil(1);
  EXPECT_EQ(openedNames(), std::vector<std::string>{folder.root() + "/one.bmp"});
  EXPECT_FALSE(pathExists(config + "/Velmora")) << "the second start built no model";
  window->jobs.clear();
}

class ParseCommandLineTest : public ::testing::Test {
protected:
  void SetUp() override {
    startupFileName = IString();
    startupFilePending = 0;
  }
  void TearDown() override { setProgramArguments(0, nullptr); }

  void parse(std::vector<std::string> arguments) {
    arguments_ = std::move(arguments);
    arguments_.insert(arguments_.begin(), folder_.directory() + "velmora");
    argv_.clear();
    for (std::string& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    setProgramArguments(int(arguments_.size()), argv_.data());
    parseCommandLine();
  }

  ProgramFolder folder_;
  AppModel model_;
  std::vector<std::string> arguments_;
  std::vector<char*> argv_;
};

TEST_F(ParseCommandLineTest, OptionsAndFilesAsTheCommandLineGivesThem) {
  const char* layout[] = {"SideFramePositionX", "SideFramePositionY",  "SideFrameWidth",      "SideFrameHeight",
                          "SideFrameIn",        "MainWindowPositionX", "MainWindowPositionY", "MainWindowWidth",
                          "MainWindowHeight",   "ToolBarPositionX",    "ToolBarPositionY"};
  struct Case {
    std::vector<std::string> arguments;
    bool layoutDeleted;
    const char* startupFile;  // null: none pending
  };
  const Case cases[] = {
      {{}, false, nullptr},
      {{"-w"}, true, nullptr},
      {{"-w", "-w"}, true, nullptr},
      {{"-W", "-x", "-"}, false, nullptr},
      {{"pics/first.dav", "../second.DAV"}, false, "../second.DAV"},
      {{"first.dav", "notes.txt"}, false, "first.dav"},
      {{"notes.txt"}, false, nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    // Some layout keys only: the others are absent and must stay so.
    IProfile seed = folder_.settings();
    for (int i = 0; i < 11; i += 2) seed.addOrReplaceElementWithKey(layout[i], i);
    seed.addOrReplaceElementWithKey("Resolution", 120);
    const std::string name = c.arguments.empty() ? "(none)" : c.arguments.front();
    ASSERT_NO_THROW(parse(c.arguments)) << name;
    IProfile settings = folder_.settings();
    for (int i = 0; i < 11; ++i)
      EXPECT_EQ(settings.containsKeyName(layout[i]), !c.layoutDeleted && i % 2 == 0) << name << " " << layout[i];
    EXPECT_TRUE(settings.containsKeyName("Resolution")) << name;
    EXPECT_EQ(startupFilePending, c.startupFile ? 1 : 0) << name;
    EXPECT_EQ(startupFileName, c.startupFile ? c.startupFile : "") << name;
  }
}

}  // namespace
