// The file dialog's work on the folder's contents: copying and moving the
// copy source (with the conflict dialog), deleting into the trash, new
// folders, renaming in place with its key filters, and the short-cut
// entries. Everything runs on the main thread while the dialog is modal;
// the commands that start an operation have ended the folder reader first.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/AppModel.h"
#include "filedialog/FileDialog.h"
#include "filedialog/FileOpDialog.h"
#include "filedialog/PlaceItem.h"
#include "imagestore/Vore.h"
#include "platform/system/DosFile.h"
#include "platform/system/FileStatus.h"
#include "platform/system/PathNames.h"
#include "platform/system/WinError.h"
#include "platform/ui/IMessageBox.h"

namespace {
constexpr const char* kErrorGroup = "Velmora";
constexpr uint32_t kNewFolderName = 6752;
constexpr uint32_t kDriveIcon = 4101;
constexpr uint32_t kDeleteQuestion = 28;
constexpr uint32_t kYes = 6;

// The part of a name from its last period on, upper-cased; empty without
// a period.
std::string upperExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::string();
  IString extension(name.substr(dot));
  return extension.upperCase().str();
}

// Whether the entry `replaced` stands for the file `source`: replacing it
// would lose the source. A link that leads to the source is an entry of
// its own, which a replace puts the file in place of.
bool replacesSource(const std::string& source, const std::string& replaced) {
  struct stat first;
  struct stat second;
  if (!statThroughLinks(source, first) || ::lstat(replaced.c_str(), &second) != 0) return false;
  if (S_ISLNK(second.st_mode)) {
    struct stat link;
    return ::lstat(source.c_str(), &link) == 0 && link.st_dev == second.st_dev && link.st_ino == second.st_ino;
  }
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Moves `source` over the existing file `target`. The source is first moved
// beside the target under a name of its own and then renamed over it, so
// the target goes only once its replacement is in place; when that rename
// fails the source is moved back.
uint32_t moveReplacing(const std::string& source, const std::string& target) {
  const std::string folder = target.substr(0, target.rfind('/') + 1);
  std::string temporary;
  uint32_t rc = ERROR_ACCESS_DENIED;
  // Another name only while the one tried is taken: a folder that refuses
  // the move refuses every name.
  for (int n = 0; n < 100; ++n) {
    temporary = folder + "." + lastPathComponent(target) + ".move-" + std::to_string(::getpid()) + "-" +
                std::to_string(n);
    if (nameExists(temporary)) continue;
    rc = DosMove(source.c_str(), temporary.c_str());
    if (rc != ERROR_ACCESS_DENIED || !nameExists(temporary)) break;
  }
  if (rc != 0) return rc;
  if (std::rename(temporary.c_str(), target.c_str()) == 0) return 0;
  const uint32_t failure = dosErrorOf(errno);
  DosMove(temporary.c_str(), source.c_str());
  return failure == 0 ? ERROR_ACCESS_DENIED : failure;
}

// Message 21 naming the call and its code, as an exception of this unit.
IAccessError callFailure(const char* call, const IExceptionLocation& location) {
  IAccessError error(buildApiErrorText(call, WinGetLastError()), 21, IException::recoverable);
  error.setErrorCodeGroup(kErrorGroup);
  error.addLocation(location);
  return error;
}

void showCallFailure(const char* call, const IExceptionLocation& location) {
  showProductMessage(callFailure(call, location));
}
}  // namespace

// ---------------------------------------------------------------- handlers

bool FileDialogCnrEditHandler::beginEdit(ICnrBeginEditEvent& event) {
  guardHandler("FileDialogCnrEditHandler::beginEdit(ICnrBeginEditEvent&)", false, [&] {
    dialog_->beginRename(event);
    return false;
  });
  return false;
}

bool FileDialogCnrEditHandler::endEdit(ICnrEndEditEvent& event) {
  guardHandler("FileDialogCnrEditHandler::endEdit(ICnrEndEditEvent&)", false, [&] {
    dialog_->finishRename(event);
    return false;
  });
  return false;
}

bool ItemTextFinder::operator()(IContainerObject* object) {
  if (object && object->text() == wanted_) {
    found_ = object;
    return true;
  }
  found_ = nullptr;
  return false;
}

IContainerObject* ItemTextFinder::find(const IContainerControl& container) {
  found_ = nullptr;
  for (IContainerObject* object : container.objects())
    if ((*this)(object)) break;
  return found_;
}

void FileDialog::attachFileOperationHandlers() {
  editHandler_.setEditorHandler(&keyHandler_);
  editHandler_.handleEventsFor(&fileContainer_);
  keyHandler_.handleEventsFor(&fileNameField_);
}

void FileDialog::detachFileOperationHandlers() {
  keyHandler_.stopHandlingEventsFor(&fileNameField_);
  editHandler_.stopHandlingEventsFor(&fileContainer_);
}

bool FileDialog::isSingleNameComponent(const IString& name) {
  if (name.isEmpty() || name == "." || name == ".." || !isValidFileName(name)) return false;
  for (unsigned char c : name.str())
    if (c < 0x20 || c == 0x7F) return false;
  return name.length() <= NAME_MAX;
}

// ---------------------------------------------------------------- copy and move

void FileDialog::setCopySource(const IString& path) {
  copySourcePath_ = path;
  hasCopySource_ = 1;
}

void FileDialog::forgetCopySource() { hasCopySource_ = 0; }

struct FileDialog::Transfer {
  bool move;
  uint32_t message;
  const char* function;
  uint32_t lineAfterConflict;
  uint32_t lineFirstAttempt;
};

void FileDialog::copyFile() { transferFile(Transfer{false, 22, "FileDialog::copyFile()", 3799, 3806}); }

void FileDialog::moveFile() { transferFile(Transfer{true, 23, "FileDialog::moveFile()", 3849, 3856}); }

void FileDialog::transferFile(const Transfer& transfer) {
  const auto fail = [&](uint32_t line) {
    throwMessage<IAccessError>(transfer.message, IExceptionLocation{"FileDialog", transfer.function, line});
  };
  const std::string source = copySourcePath_.str();
  const std::string folder = currentFolder_.str();
  const std::string name = lastPathComponent(source);
  const auto attempt = [&](const std::string& target, bool replace) -> uint32_t {
    if (transfer.move) return replace ? moveReplacing(source, target) : DosMove(source.c_str(), target.c_str());
    // A replace names the folder: the entry of the same name there is
    // replaced, whatever it links to.
    return DosCopy(source.c_str(), replace ? folder.c_str() : target.c_str(), replace ? DCPY_EXISTING : 0);
  };
  // Code 5 counts as a conflict only while the name is really taken.
  const auto isConflict = [](uint32_t rc, const std::string& target) {
    return rc == ERROR_ACCESS_DENIED && nameExists(target);
  };

  // Anything but a folder as the target would take the file's place.
  struct stat target;
  if (!statThroughLinks(folder, target) || !S_ISDIR(target.st_mode)) fail(transfer.lineFirstAttempt);
  const std::string sameName = joinPath(folder, name);
  uint32_t rc = attempt(folder, false);
  if (rc == 0) return;
  if (!isConflict(rc, sameName)) fail(transfer.lineFirstAttempt);

  const ConflictAsker ask = conflictAsker_ ? conflictAsker_ : [](FileDialog& owner, const IString& fileName) {
    return FileOpDialog::ask(&owner, fileName);
  };
  for (;;) {
    const ConflictAnswer answer = ask(*this, IString(name));
    if (!answer.accepted) break;
    if (answer.useNewName) {
      // A name that is not one component of this folder would write elsewhere.
      if (!isSingleNameComponent(answer.newName)) continue;
      const std::string target = joinPath(folder, answer.newName.str());
      rc = attempt(target, false);
      if (!isConflict(rc, target)) break;
    } else {
      // Replacing the source by itself would truncate or lose it.
      if (replacesSource(source, sameName)) break;
      // A replace that fails is no conflict: the name stays taken, and
      // asking again would only fail again.
      rc = attempt(sameName, true);
      break;
    }
  }
  if (rc != 0) fail(transfer.lineAfterConflict);
}

// ---------------------------------------------------------------- deleting

bool FileDialog::destroyItemObject(FileItem& item) {
  constexpr const char* function = "FileDialog::deleteObject(FileItem*)";
  if (item.viaObject()) {
    // The shadow goes, never the object it links to.
    if (WinDestroyObject(item.objectHandle())) return true;
    showCallFailure("WinDestroyObject", ILOCATION("FileDialog", function));
    return false;
  }
  const HOBJECT object = WinQueryObject(item.path());
  if (!object) {
    showCallFailure("WinQueryObject", ILOCATION("FileDialog", function));
    return false;
  }
  if (WinDestroyObject(object)) return true;
  showCallFailure("WinDestroyObject", ILOCATION("FileDialog", function));
  return false;
}

void FileDialog::deleteObjects(const std::vector<FileItem*>& items) {
  std::vector<FileItem*> doomed;
  // A drive is never deleted.
  for (FileItem* item : items)
    if (item && (item->viaObject() || item->kind() != PendingItem::drive)) doomed.push_back(item);
  if (doomed.empty()) return;
  const IString named = doomed.size() == 1 ? doomed.front()->text() : IString(uint64_t(doomed.size()));
  if (showMessageWithText(kDeleteQuestion, named, IMessageBox::yesNoButton | IMessageBox::queryIcon |
                                                      IMessageBox::moveable) != kYes)
    return;
  for (FileItem* item : doomed) {
    if (!destroyItemObject(*item)) continue;
    if (cursorItem_ == item) cursorItem_ = nullptr;
    fileContainer_.removeObject(item);
    delete item;
  }
}

void FileDialog::deleteObject(FileItem* item) { deleteObjects({item}); }

void FileDialog::deleteSelectedObjects() {
  std::vector<FileItem*> selected;
  for (FileItem* item : fileItems())
    if (fileContainer_.isSelected(item)) selected.push_back(item);
  deleteObjects(selected);
}

// ---------------------------------------------------------------- new folder

void FileDialog::createFolder() {
  if (currentFolder_.isEmpty() || currentFolder_ == drivesFolder()) return;
  const IString base = theAppModel->loadString(kNewFolderName);
  IString candidate = base;
  for (uint32_t n = 1; ItemTextFinder(candidate).find(fileContainer_); ++n)
    candidate = base + "(" + IString(n) + ")";
  if (!WinCreateObject("WPFolder", candidate, nullptr, currentFolder_, 0)) {
    showCallFailure("WinCreateObject", ILOCATION("FileDialog", "FileDialog::createFolder()"));
    return;
  }
  auto* item = new FileItem(PendingItem{candidate, IString(joinPath(currentFolder_.str(), candidate.str())),
                                        PendingItem::folder, 0, 0});
  fileContainer_.addObject(item);
  fileContainer_.refresh();
  fileContainer_.setCursor(item);
  fileContainer_.editObject(item);
}

// ---------------------------------------------------------------- renaming

void FileDialog::beginRename(ICnrBeginEditEvent& event) {
  if (event.container() == &fileContainer_) renameAllowed_ = true;
}

bool FileDialog::handleCharacter(IKeyboardEvent& event) {
  const uint32_t c = event.character();
  return c != 0 && c < 0x80 && std::strchr("\\<>:\"/|", static_cast<int>(c));
}

bool FileDialog::handleVirtualKey(IKeyboardEvent& event) {
  if (event.window() == &fileNameField_ || event.isUpTransition()) return false;
  switch (event.virtualKey()) {
    case IKeyboardEvent::esc: renameAllowed_ = false; return false;
    // A line break never enters a name.
    case IKeyboardEvent::newLine: return true;
    default: return false;
  }
}

void FileDialog::finishRename(ICnrEndEditEvent& event) {
  if (event.container() != &fileContainer_) return;
  auto* item = dynamic_cast<FileItem*>(event.object());
  if (!item) return;
  const IString oldText(item->name());
  const IString newText = event.newText();
  // The name stays until the object carries the new one.
  item->setText(oldText);
  if (!renameAllowed_ || event.isCancelled() || !isSingleNameComponent(newText)) return;
  // Renaming cannot change a file's type.
  if (item->kind() == PendingItem::file && upperExtension(item->name().str()) != upperExtension(newText.str()))
    return;
  if (newText == oldText) return;
  try {
    renameObject(*item, newText);
  } catch (const IAccessError& error) {
    showProductMessage(error);
    return;
  }
  if (item->kind() == PendingItem::file && fileContainer_.isSelected(item)) fileNameField_.setText(item->text());
}

void FileDialog::renameObject(FileItem& item, const IString& title) {
  constexpr const char* function = "FileDialog::renameObject(FileItem&,const IString&)";
  const HOBJECT object = WinQueryObject(item.path());
  if (!object) throw callFailure("WinQueryObject", ILOCATION("FileDialog", function));
  if (!WinSetObjectData(object, IString("TITLE=") + title)) throw callFailure("WinSetObjectData", ILOCATION("FileDialog", function));
  // A full path may be longer than the 255 bytes of a name.
  char path[PATH_MAX];
  if (!WinQueryObjectPath(object, path, sizeof path))
    throw callFailure("WinQueryObjectPath", ILOCATION("FileDialog", function));
  item.setPath(IString(path));
  item.setText(title);
}

// ---------------------------------------------------------------- short-cut entries

void FileDialog::createShortcut(FileItem* item) {
  if (!item || item->kind() == PendingItem::file) return;
  addShortcut(item->text(), item->path(), item->kind() == PendingItem::drive, item->objectHandle());
}

bool FileDialog::addShortcut(const IString& text, const IString& path, bool drive, HOBJECT driveObject) {
  constexpr const char* function = "FileDialog::addShortcut(const IString&,const IString&,bool,HOBJECT)";
  const HOBJECT object = drive && driveObject ? driveObject : WinQueryObject(path);
  const HOBJECT folder = object ? WinQueryObject(theAppModel->shortcutDirectory()) : 0;
  if (!object || !folder) {
    showCallFailure("WinQueryObject", ILOCATION("FileDialog", function));
    return false;
  }
  const HOBJECT shadow = WinCreateShadow(object, folder, 0);
  if (!shadow) {
    showCallFailure("WinCreateShadow", ILOCATION("FileDialog", function));
    return false;
  }
  HPOINTER icon = drive ? loadResourceIcon(kDriveIcon) : WinLoadFileIcon(path, false);
  placeContainer_.addObject(new PlaceItem(text, path, shadow, icon));
  placeContainer_.refresh();
  return true;
}

void FileDialog::deleteShortcut() { deleteShortcut(menuItem_); }

void FileDialog::deleteShortcut(PlaceItem* item) {
  if (!item || !placeContainer_.containsObject(item)) return;
  // The shadow goes, never the folder it stands for.
  if (!WinDestroyObject(item->shadowHandle())) {
    showCallFailure("WinDestroyObject", ILOCATION("FileDialog", "FileDialog::deleteShortcut()"));
    return;
  }
  if (menuItem_ == item) menuItem_ = nullptr;
  placeContainer_.removeObject(item);
  delete item;
}
