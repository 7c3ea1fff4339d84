#include "app/ProgramEntry.h"

#include <cstdio>
#include <string>
#include <ostream>

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "app/StartCheck.h"
#include "imagestore/Vore.h"
#include "picture/FilePlugIn.h"
#include "platform/base/IProfile.h"
#include "platform/base/ProgramArguments.h"
#include "platform/system/DosFind.h"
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
  // The application keeps its arguments for the whole process.
  static std::string programName(static_cast<const char*>(programArgument(0)));
  static char* arguments[] = {programName.data(), nullptr};
  static int argumentCount = 1;
  IApplication::start(argumentCount, arguments);
  // The end of the session quits like the close of the main window.
  IApplication::quitOnTerminationSignals();
  // Reachable through theMainWindow until shut-down destroys it; an
  // exception leaves it as it is.
  MainWindow* window = new MainWindow(&model);
  window->setFocus();
  // The start-up window is closed and destroyed here.
  window->show();
  // A message about the named file is owned by the window on the screen.
  window->openStartupFile();
  // The hand-over reader's thread starts here.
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
      // The start-up window joins here (status string 6658).
      model->loadPlugIns();
      // And here: status string 6657.
      parseCommandLine();
      started = mainWindowRun(*model);
    } catch (const IException& exception) {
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
