#include "app/ProgramEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/ui/IApplication.h"
#include "platform/shell/WinShell.h"
#include "platform/system/ReplacementFile.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IMessageBox.h"
#include "tests/app/ChildProcess.h"
#include "tests/app/PaneDoubles.h"
#include "tests/app/ProgramFolder.h"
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

bool failsToWriteAtExit(AppModel&) {
  ReplacementFile::setFailureForTesting("rename", EIO);
  return true;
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
      {"the settings cannot be written at exit", {}, &failsToWriteAtExit, "Exception 2\n", nullptr},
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

TEST(ProgramEntryTest, AQuitDuringASaveEndsWithTheFileAndItsThumbnailWritten) {
  TempDir folder;
  const std::string saved = folder.write("saved.dav", "the file the save replaces");
  ScopedEnvironment cache("XDG_CACHE_HOME", folder.file("cache").c_str());
  const int status = inChild([&] {
    setenv("VELMORA_SAVED_FILE", saved.c_str(), 1);
    execl("/proc/self/exe", "test_app", "--gtest_filter=QuitChild.QuitsWhileASaveRuns", static_cast<char*>(nullptr));
    return 96;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fileBytes(saved).substr(0, 6), "050000");
  EXPECT_EQ(access(queryThumbnailPath(saved.c_str()).c_str(), R_OK), 0);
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
