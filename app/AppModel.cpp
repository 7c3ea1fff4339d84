#include "app/AppModel.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>

#include "imagestore/Clipboard.h"
#include "imagestore/Vore.h"
#include "picture/FilePlugIn.h"
#include "picture/FilterPlugIn.h"
#include "picture/Picture.h"
#include "picture/PicturePools.h"
#include "picture/PictureNotifications.h"
#include "picture/UndoHistory.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/base/LanguageDirectory.h"
#include "platform/base/ProgramArguments.h"
#include "platform/system/DosMessage.h"
#include "platform/ui/IMessageBox.h"
#include "tools/BrushContainer.h"

AppModel* theAppModel = nullptr;

namespace {

std::exception_ptr destructionFailure;

constexpr IExceptionLocation kConstructor{"AppModel", "AppModel::AppModel()", __LINE__};

// The folder part of `path` with its trailing "/".
IString folderOf(const IString& path) {
  const std::size_t slash = path.lastIndexOf('/');
  return slash ? path.subString(1, slash) : IString("/");
}

// Creates `path` and the missing folders above it with mode 0700; folders
// that exist are left as they are. A folder that cannot be made stays
// missing: the settings are then held in memory, and the user is told.
void createPrivateFolder(const std::string& path) {
  struct stat status;
  if (path.empty() || stat(path.c_str(), &status) == 0) return;
  if (errno != ENOENT) throwSystemError("DosQueryPathInfo", uint32_t(errno), kConstructor, path.c_str());
  const std::size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
  if (slash != std::string::npos && slash > 0) createPrivateFolder(path.substr(0, slash));
  mkdir(path.c_str(), 0700);
}

// After a fall-back to the English resources the conventions follow them
// too; where no English locale is installed the C conventions stand in,
// and the character set stays the user's.
void switchToEnglishLocale() {
  if (std::setlocale(LC_ALL, "en_US.UTF-8")) return;
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string characterSet = current ? current : "C";
  std::setlocale(LC_ALL, "C");
  std::setlocale(LC_CTYPE, characterSet.c_str());
}

}  // namespace

IString AppModel::settingsDirectory() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* user = getpwuid(getuid());
      home = user ? user->pw_dir : "/";
    }
    base = std::string(home) + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return IString(base + "/Velmora/");
}

AppModel::AppModel() {
  // The pools and the brush set may reach the model while it is built; a
  // failure leaves nothing installed.
  displayLookupTable_.setGamma(displayGamma_);
  theAppModel = this;
  installAppModel(this);
  try {
    clipboard_ = std::make_unique<Clipboard>();
    setUpPaths();
    readSettings();
    brushContainer_ = std::make_unique<BrushContainer>();
  } catch (...) {
    brushContainer_.reset();
    if (poolsCreated_) destroyPicturePools();
    IMessageBox::setDefaultTitle(IString());
    installAppModel(nullptr);
    theAppModel = nullptr;
    throw;
  }
}

void AppModel::setUpPaths() {
  programDirectory_ = folderOf(programFilePath());
  // The settings decide which outside program runs, so they are the user's
  // own, outside a program directory that may be shared or read-only.
  const IString settings = settingsDirectory();
  createPrivateFolder(settings.str());
  settingsFile_ = settings + "Velmora.ini";
  shortcutDirectory_ = settings + "Shortcut";
  createPrivateFolder(shortcutDirectory_.str());
  chooseLanguageDirectory();
  setUserResourceLibrary(languageDirectory_ + "VLRes.dll");
  setMessageFile(messageFileName());
  // Message boxes without a title of their own carry the application name.
  IMessageBox::setDefaultTitle(applicationName());
}

void AppModel::chooseLanguageDirectory() {
  std::setlocale(LC_ALL, "");
  // The language of the texts is the locale of the messages.
  const char* name = std::setlocale(LC_MESSAGES, nullptr);
  bool fellBack = false;
  languageDirectory_ = languageDirectoryFor(programDirectory_, name ? name : "C", &fellBack);
  if (fellBack) switchToEnglishLocale();
  // The dialogs write and read numbers with a decimal point whatever the
  // user's conventions.
  std::setlocale(LC_NUMERIC, "C");
}

void AppModel::readSettings() {
  {
    IProfile settings = openSettings();
    setMaxUndoNo(settings.containsKeyName("MaxUndoNo") ? settings.integerWithKey("MaxUndoNo") : kMaxUndoDepth);
    if (settings.containsKeyName("VertualMemory")) highMemoryFlag_ = uint32_t(settings.integerWithKey("VertualMemory"));
    setVirtualMemoryFlag(highMemoryFlag_);
  }
  createPicturePools();
  poolsCreated_ = true;
  IProfile settings = openSettings();
  // A file that cannot be written is found out now, while the user can
  // still be told (once the main window shows), not at exit.
  settings.checkWritable();
  if (settings.containsKeyName("Resolution")) {
    resolution_ = settings.integerWithKey("Resolution");
  } else {
    resolution_ = 120;
    settings.addOrReplaceElementWithKey("Resolution", resolution_);
  }
  sseFlag_ = settings.containsKeyName("SSE2Check") && settings.integerWithKey("SSE2Check") != 0 ? 1 : 0;
}

AppModel::~AppModel() {
  brushContainer_.reset();
  try {
    IProfile settings = openSettings();
    settings.addOrReplaceElementWithKey("Resolution", resolution_);
    settings.addOrReplaceElementWithKey("SSE2Check", int32_t(sseFlag_));
  } catch (const IException&) {
    noteDestructionFailure(std::current_exception());
  }
  while (!pictures_.empty()) delete removePicture(pictures_.back());
  destroyPicturePools();
  clipboard_.reset();
  IMessageBox::setDefaultTitle(IString());
  installAppModel(nullptr);
  theAppModel = nullptr;
}

void AppModel::noteDestructionFailure(std::exception_ptr failure) {
  if (!destructionFailure) destructionFailure = failure;
}

std::exception_ptr AppModel::takeDestructionFailure() {
  std::exception_ptr failure = destructionFailure;
  destructionFailure = nullptr;
  return failure;
}

IString AppModel::loadString(uint32_t id) const { return userResourceLibrary().loadString(id); }

IString AppModel::applicationName() const { return loadString(12295); }

IString AppModel::messageFileName() const { return languageDirectory_ + loadString(12292); }

IProfile AppModel::openSettings() const {
  IProfile settings(settingsFile_);
  settings.setDefaultApplicationName(applicationName());
  return settings;
}

void AppModel::notifyColorChange() { notifyObservers(NotifyColorChange, IEventData(this)); }

void AppModel::setForeColor(const PixelColor& color) {
  foreColor_ = color;
  notifyColorChange();
}

void AppModel::setBackColor(const PixelColor& color) {
  backColor_ = color;
  notifyColorChange();
}

void AppModel::setThirdColor(const PixelColor& color) {
  thirdColor_ = color;
  notifyColorChange();
}

void AppModel::swapColors(uint32_t which) {
  if (which == 0) {
    std::swap(foreColor_, backColor_);
  } else if (which == 1) {
    std::swap(foreColor_, thirdColor_);
  } else {
    std::swap(backColor_, thirdColor_);
  }
  notifyColorChange();
}

void AppModel::setDisplayGamma(double gamma, int32_t offset, int32_t enable) {
  displayGamma_ = gamma;
  gammaOffset_ = offset;
  gammaEnable_ = enable;
  displayLookupTable_.setGamma(gamma);
}

void AppModel::loadPlugIns() {
  FilePlugIn::loadPlugIn();
  FilterPlugIn::loadPlugIn();
}

Picture* AppModel::addPicture(Picture* picture) {
  if (pictures_.size() >= kMaxPictures) return nullptr;
  pictures_.push_back(picture);
  return picture;
}

Picture* AppModel::removePicture(Picture* picture) {
  auto found = std::find(pictures_.begin(), pictures_.end(), picture);
  if (found != pictures_.end()) pictures_.erase(found);
  return picture;
}

Picture* AppModel::pictureAt(std::size_t position) const {
  return position < pictures_.size() ? pictures_[position] : nullptr;
}

Picture* AppModel::findPicture(const IString& fileName) const {
  for (Picture* picture : pictures_)
    if (fileName == picture->name()) return picture;
  return nullptr;
}

void AppModel::refreshPictures() {
  for (Picture* picture : pictures_) picture->notify(NotifyRefresh);
}

void AppModel::setToolLock(bool on) {
  toolLock_ = on;
  for (Picture* picture : pictures_) picture->setSelectionMode(on);
}

void AppModel::setTransformMode(bool on) {
  for (Picture* picture : pictures_) picture->beginTransform(on);
}
