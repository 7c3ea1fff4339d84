#include "app/ProgramEntry.h"

#include <cstdio>
#include <memory>
#include <string>
#include <ostream>
#include <utility>

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "app/StartCheck.h"
#include "app/StartupWindow.h"
#include "imagestore/Vore.h"
#include "picture/FilePlugIn.h"
#include "platform/base/IProfile.h"
#include "platform/base/ProgramArguments.h"
#include "platform/system/DosFind.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IApplication.h"
#include "printing/Printer.h"

IString startupFileName;
int32_t startupFilePending = 0;

namespace {

// The saved window layout, in the order "-w" deletes it.
constexpr const char* kLayoutKeys[] = {
    "SideFramePositionX", "SideFramePositionY",  "SideFrameWidth",  "SideFrameHeight",
    "SideFrameIn",        "MainWindowPositionX", "MainWindowPositionY", "MainWindowWidth",
    "MainWindowHeight",   "ToolBarPositionX",    "ToolBarPositionY"};

// Each line of the log is flushed at once.
void logLine(const char* text) { errorLog() << text << std::endl; }

// The application, once for the process, with the program's name alone:
// it keeps its arguments for the whole process.
void startApplication() {
  static std::string programName(static_cast<const char*>(programArgument(0)));
  static char* arguments[] = {programName.data(), nullptr};
  static int argumentCount = 1;
  IApplication::start(argumentCount, arguments);
}

// From the start of the plug-ins' loading until the main window is built.
std::unique_ptr<StartupWindow> startupWindow;

void showStatus(uint32_t resourceId) {
  if (!startupWindow) return;
  startupWindow->setStatus(resourceId);
  // One pass of the events shows the line before the next step keeps the
  // thread busy.
  bool served = false;
  serveUntil([&served] { return std::exchange(served, true); });
}

}  // namespace

void parseCommandLine() {
  IProfile settings = theAppModel->openSettings();
  for (int i = 1; i < programArgumentCount(); ++i) {
    const IString argument = programArgument(i);
    if (matchesFileMask("-*", argument)) {
      if (argument == "-w")
        for (const char* key : kLayoutKeys)
          if (settings.containsKeyName(key)) settings.deleteElementWithKey(key);
      continue;
    }
    if (FilePlugIn::getFileKind(argument) != kUnknownFile) {
      startupFileName = argument;
      startupFilePending = 1;
    }
  }
}

bool runMainWindow(AppModel& model) {
  startApplication();
  // The end of the session quits like the close of the main window.
  IApplication::quitOnTerminationSignals();
  // Reachable through theMainWindow until shut-down destroys it; an
  // exception leaves it as it is.
  MainWindow* window = new MainWindow(&model);
  window->setFocus();
  startupWindow.reset();
  window->show();
  // A message about the named file is owned by the window on the screen.
  window->openStartupFile();
  window->readQueue().startReading(window->handle().asUnsigned());
  window->startTimer();
  window->messageLoop();
  window->stopTimer();
  delete window;
  // A quit with a nonzero code (a fatal error) ends the program as failed.
  return IApplication::exitCode() == 0;
}

int runProgram(int argc, char** argv, MainWindowRun mainWindowRun) {
  try {
    setProgramArguments(argc, argv);
    StartCheck startCheck;
    // Print jobs print through the spooler from the first picture on.
    installPrinterOpener(&Printer::open);
    // Reachable through theAppModel for the rest of the process.
    AppModel* model = new AppModel;
    bool started = false;
    try {
      // Window coordinates have their origin at the lower left in every
      // call of the platform layer: there is no orientation to set.
      startApplication();
      startupWindow = std::make_unique<StartupWindow>();
      startupWindow->setFocus();
      startupWindow->show();
      showStatus(StartupWindow::kLoadingString);
      model->loadPlugIns();
      showStatus(StartupWindow::kReadyString);
      parseCommandLine();
      started = mainWindowRun(*model);
      startupWindow.reset();
    } catch (const IException& exception) {
      startupWindow.reset();
      // The main window and the model stay as they are and write nothing.
      logLine("Exception 1");
      for (std::size_t i = 0; i < exception.textCount(); ++i) logLine(exception.text(i));
      return 1;
    }
    delete model;
    if (std::exception_ptr failure = AppModel::takeDestructionFailure()) std::rethrow_exception(failure);
    errorLog().flush();
    return started ? 0 : 1;
  } catch (const IException&) {
    logLine("Exception 2");
    return 1;
  } catch (const StartCheck::Error& error) {
    if (error.failed()) {
      logLine("Exception 3");
      return 1;
    }
    errorLog().flush();
    return 0;
  }
}
