// The outside program: "vorn.exe" started from the folder "VornPath", and
// at its end the "*.tif" pictures it left in "VornImagePath" since the
// start opened. Both keys are read afresh at each use; while one is absent
// its operation does nothing.
#include <string>
#include <tuple>

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "filedialog/FileFinder.h"
#include "imagestore/Vore.h"
#include "platform/base/IException.h"
#include "platform/base/IProfile.h"
#include "platform/system/FileTrust.h"
#include "platform/system/ProgramStart.h"

namespace {
constexpr const char* kUnit = "MainWindow";
constexpr const char* kProgramFolderKey = "VornPath";
constexpr const char* kPictureFolderKey = "VornImagePath";
constexpr const char* kProgramName = "vorn.exe";
constexpr const char* kPictureMask = "*.tif";
// The outside program or its picture folder was not found.
constexpr uint32_t kNoProgramMessage = 25;

// The key's text; false while it is absent.
bool readKey(const AppModel& model, const char* key, std::string& value) {
  IProfile settings = model.openSettings();
  if (!settings.containsKeyName(key)) return false;
  value = settings.elementWithKey(key).str();
  return true;
}

[[noreturn]] void raiseSearchError(const char* call, uint32_t code) {
  IAccessError error(buildApiErrorText(call, code), 21, IException::recoverable);
  error.setErrorCodeGroup("Velmora");
  error.addLocation(ILOCATION(kUnit, "MainWindow::handleTerminateEvent(IEvent&)"));
  throw error;
}
}  // namespace

void MainWindow::recordStartStamp() {
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &startDate_);
  startSeconds_ = (startDate_.tm_hour * 3600 + startDate_.tm_min * 60 + startDate_.tm_sec) % 86400;
}

bool MainWindow::writtenAfterStart(int64_t when) const {
  const std::time_t written = static_cast<std::time_t>(when);
  std::tm local{};
  localtime_r(&written, &local);
  const int32_t seconds = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) % 86400;
  // Year and day of the year order the days as a continuous day count does.
  return std::tuple(local.tm_year, local.tm_yday, seconds) >
         std::tuple(startDate_.tm_year, startDate_.tm_yday, startSeconds_);
}

void MainWindow::startVorn() {
  std::string folder;
  if (!model_ || !readKey(*model_, kProgramFolderKey, folder)) return;
  // The folder without its trailing "/", the root kept.
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string program = (folder == "/" ? std::string() : folder) + "/" + kProgramName;
  // The settings choose what runs: only an absolute path to an executable
  // file no one but the user and root could have put or changed there.
  const bool runnable = folder.starts_with('/') && isExecutableFile(program.c_str()) &&
                        isTrustedPath(program.c_str());
  if (!runnable || WinStartApp(handle().asUnsigned(), program.c_str(), nullptr, folder.c_str()) == 0) {
    ask(kNoProgramMessage, program.c_str(), IMessageBox::okButton | IMessageBox::warningIcon);
    return;
  }
  recordStartStamp();
}

bool MainWindow::handleTerminateEvent(IEvent&) {
  std::string folder;
  if (!model_ || !readKey(*model_, kPictureFolderKey, folder)) return true;
  FileFinder finder{IString(folder), kPictureMask, FILE_NORMAL};
  bool found = finder.first();
  if (!found && finder.failedCall()) raiseSearchError(finder.failedCall(), finder.failureCode());
  while (found) {
    // Only regular files: a link could lead anywhere.
    const IString path = finder.name();
    if (writtenAfterStart(finder.record().lastWriteTime) && isPlainFile(path.c_str())) openPicture(path);
    try {
      found = finder.next();
    } catch (const IAccessError&) {
      raiseSearchError("DosFindNext", finder.failureCode());
    }
  }
  return true;
}
