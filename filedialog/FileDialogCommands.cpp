// The file dialog's commands: the buttons, the pop-up and history menus,
// accepting a file name, enter and selection in the containers and the
// change of the file type.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "filedialog/FileDialog.h"
#include "filedialog/PlaceItem.h"
#include "imagestore/Vore.h"
#include "picture/BasePicture.h"
#include "picture/FilePlugIn.h"
#include "platform/base/IException.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/system/DosFind.h"
#include "platform/system/PathNames.h"
#include "platform/ui/IDMHandler.h"
#include "platform/ui/IMessageBox.h"
#include "platform/ui/WinMessage.h"

namespace {
constexpr const char* kUnit = "FileDialog";
constexpr uint32_t kNotAPictureMessage = 2;
// Links a shadow chain may hold, as the desktop follows them.
constexpr int kMaxShadowLinks = 16;

// Sort keys of entries 7938 to 7945.
constexpr uint8_t kSortKeys[] = {1, 2, 3, 4, 7, 8, 5, 6};
constexpr uint32_t kFirstSortEntry = 7938;
// buildPopUpMenu() disables these while the file container shows anything but the details view.
constexpr uint32_t kDetailsSortEntries[] = {7942, 7943, 7944, 7945};
// Entries of the file pop-up menu that act on an object.
constexpr uint32_t kObjectEntries[] = {7937, 7950, 7951, 7952, 7956};

// Empty pieces are dropped, so "/a//b/" gives "a" and "b", and both "" and "/" give an empty list.
// Whether the path was absolute is lost here; the caller has to keep it for joined().
std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// An absolute path without parts becomes "/", a relative one the empty string. The first part gets
// no separator because the leading slash is already there.
std::string joined(const std::vector<std::string>& parts, bool absolute) {
  std::string path = absolute ? "/" : "";
  for (std::size_t n = 0; n < parts.size(); ++n) path += (n ? "/" : "") + parts[n];
  return path;
}

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives an empty string.
IString folderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return IString();
  return IString(slash == 0 ? std::string("/") : path.substr(0, slash));
}

// "folder/name", without a doubled separator after the root.
IString inFolder(const IString& folder, const IString& name) {
  return folder.str() == "/" ? IString("/" + name.str()) : folder + "/" + name;
}

IString upperCased(IString text) { return text.upperCase(); }

// Message 2 naming the path; the dialog stays open.
void refuseName(const IString& path) {
  IAccessError error(buildMessageText(kNotAPictureMessage, {path.c_str()}), kNotAPictureMessage,
                     IException::recoverable);
  error.setErrorCodeGroup("Velmora");
  error.addLocation(ILOCATION(kUnit, "FileDialog::acceptFile()"));
  showProductMessage(error);
}
}  // namespace

// ---------------------------------------------------------------- handlers

bool FileDialogCommandHandler::command(ICommandEvent& event) {
  return guardHandler("FileDialogCommandHandler::command(ICommandEvent&)", false,
                      [&] { return dialog_->handleCommand(event); });
}

bool FileDialogSelectHandler::selected(IControlEvent&) {
  return guardHandler("FileDialogSelectHandler::selected(IControlEvent&)", false, [&] {
    dialog_->fileTypeChanged();
    return true;
  });
}

// The inner result is dropped and false is returned whatever happens, so the selection event stays
// available to other handlers.
bool FileDialogCnrHandler::selectedChanged(ICnrEmphasisEvent& event) {
  guardHandler("FileDialogCnrHandler::selectedChanged(ICnrEmphasisEvent&)", false, [&] {
    dialog_->selectionChanged(event);
    return false;
  });
  return false;
}

bool FileDialogCnrHandler::enter(ICnrEnterEvent& event) {
  return guardHandler("FileDialogCnrHandler::enter(ICnrEnterEvent&)", false,
                      [&] { return dialog_->enterItem(event); });
}

bool FileDialogMenuHandler::makePopUpMenu(IMenuEvent& event) {
  return guardHandler("FileDialogMenuHandler::makePopUpMenu(IMenuEvent&)", false,
                      [&] { return dialog_->makePopUpMenu(event, popupMenuObject()); });
}

// One container handler and one menu handler serve both containers, which is why enterItem(),
// selectionChanged() and buildPopUpMenu() first ask which container the event came from.
void FileDialog::attachCommandHandlers() {
  commandHandler_.handleEventsFor(this);
  selectHandler_.handleEventsFor(&fileTypeCombo_);
  for (IContainerControl* container : {&fileContainer_, &placeContainer_}) {
    cnrHandler_.handleEventsFor(container);
    menuHandler_.handleEventsFor(container);
  }
  fileContainer_.setItemProvider(&fileItemProvider_);
  placeContainer_.setItemProvider(&placeItemProvider_);
  IDMHandler::enableDragDropFor(&fileContainer_);
  IDMHandler::enableDragDropFor(&placeContainer_);
}

// Undoes the attachments in reverse order, taking the item providers away before the handlers.
void FileDialog::detachCommandHandlers() {
  fileContainer_.setItemProvider(nullptr);
  placeContainer_.setItemProvider(nullptr);
  for (IContainerControl* container : {&fileContainer_, &placeContainer_}) {
    menuHandler_.stopHandlingEventsFor(container);
    cnrHandler_.stopHandlingEventsFor(container);
  }
  selectHandler_.stopHandlingEventsFor(&fileTypeCombo_);
  commandHandler_.stopHandlingEventsFor(this);
}

// ---------------------------------------------------------------- dispatch

FileDialog::ReaderRule FileDialog::readerRule(uint32_t id) {
  switch (id) {
    case 1: case 2: case 5000: case 5001: case 5002: case 5004:
    case 5015: case 5016: case 5017: case 5018: case 7937: case 7969:
      return ReaderRule::stop;
    case 4984: case 5003: case 5020: case 7946: case 7950: case 7956: case 7957: case 7970:
      return ReaderRule::wait;
    case 7947: case 7948:
      // Paste commands do nothing without a copy source, so endReader() waits for them only when
      // there is one.
      return ReaderRule::waitWithSource;
    default: break;
  }
  if (id >= kFirstSortEntry && id < kFirstSortEntry + std::size(kSortKeys)) return ReaderRule::wait;
  if ((id > kBackMenu && id <= kBackMenu + kHistoryEntries) || (id > kForwardMenu && id <= kForwardMenu + kHistoryEntries))
    return ReaderRule::stop;
  return ReaderRule::none;
}

void FileDialog::endReader(ReaderRule rule) {
  switch (rule) {
    case ReaderRule::stop: stopReader(); break;
    case ReaderRule::wait: waitForReader(); break;
    case ReaderRule::waitWithSource:
      if (hasCopySource_ == 1) waitForReader();
      break;
    case ReaderRule::none: break;
  }
}

FileButton& FileDialog::viewButton(uint8_t viewType) {
  if (viewType == detailsView) return detailsViewButton_;
  if (viewType == previewView) return previewViewButton_;
  return iconViewButton_;
}

bool FileDialog::handleCommand(ICommandEvent& event) {
  const uint32_t id = event.commandId();
  // Must come before the lookup of the item below: the check against the container has to see the
  // list as it is after the reader has stopped or finished.
  endReader(readerRule(id));
  // The object of the last pop-up menu, while it is still listed.
  FileItem* item = cursorItem_ && fileContainer_.containsObject(cursorItem_) ? cursorItem_ : nullptr;
  switch (id) {
    case 1: {
      // The dialog closes only when the name was accepted. Otherwise false is returned and the
      // user can correct the name.
      const bool accepted = acceptFile();
      if (accepted) dismiss(1);
      return accepted;
    }
    case 2:
      saveLayout();
      dismiss(2);
      break;
    case 4984:
      if (mode_ == 1) {
        const int32_t line = fileTypeCombo_.selection();
        // A negative index means that no file type is selected, and it must not reach the unsigned
        // cast below.
        if (line < 0) break;
        if (FilePlugIn* plugIn = FilePlugIn::findByFileName(fileTypeCombo_.itemText(static_cast<uint32_t>(line))))
          plugIn->showOption(handle().asUnsigned());
      }
      break;
    case 4995:
      fileContainer_.showMiniIcons(miniIconButton_.isPressed());
      // Posted rather than sent, so the message is handled after this command has returned.
      WinPostMsg(handle().asUnsigned(), kViewChanged, 0, 0);
      break;
    case 4996:
    case 4997:
    case 4998: {
      // Entries 4996 to 4998 map to view types 0 to 2. A button that is not pressed after the
      // click changes nothing.
      const auto view = static_cast<uint8_t>(id - 4996);
      if (viewButton(view).isPressed()) viewCommand(view);
      break;
    }
    case 5000: showParentFolder(); break;
    case 5001: showDrives(); break;
    case 5002: showHomeFolder(); break;
    case 5004: showFolder(startFolder_, true); break;
    case 5015: historyBack(); break;
    case 5016: showBackList(event); break;
    case 5017: historyForward(); break;
    case 5018: showForwardList(event); break;
    case 7937:
      // cursorItem_ may point to an object that has since left the container; item is null then,
      // and the entry has no effect.
      if (!item) break;
      if (item->kind() != PendingItem::file) {
        showItemFolder(item->path());
      } else if (mode_ == 0 && takeResult(item->path())) {
        dismiss(1);
      }
      break;
    case 5003:
    case 7957:
      createFolder();
      break;
    case 5020: deleteSelectedObjects(); break;
    case 7946:
      if (item) setCopySource(item->path());
      break;
    case 7947:
    case 7948:
      if (!hasCopySource_) break;
      if (id == 7947) {
        copyFile();
      } else {
        moveFile();
      }
      // The folder is read again to show the result, and the copy source is forgotten afterwards,
      // so a second paste needs a new source.
      showFolder(currentFolder_, true);
      forgetCopySource();
      break;
    case 7949: forgetCopySource(); break;
    case 7950: createShortcut(item); break;
    case 7951:
    case 7952:
      // The two entries differ only in the number passed on: 7951 gives 0 and 7952 gives 1.
      // Entries 7953 and 7954 below use the same numbering to clear.
      if (item) setBackground(item->path(), static_cast<uint8_t>(id - 7951));
      break;
    case 7953:
    case 7954:
      clearBackground(static_cast<uint8_t>(id - 7953));
      break;
    case 7956:
      if (item) deleteObject(item);
      break;
    case 7970: deleteShortcut(); break;
    case 7969:
      // A file has no folder to show.
      if (item && item->kind() != PendingItem::file) showItemFolder(item->path());
      break;
    default:
      if (id >= kFirstSortEntry && id < kFirstSortEntry + std::size(kSortKeys)) {
        sortItems(kSortKeys[id - kFirstSortEntry]);
      } else if (id > kBackMenu && id <= kBackMenu + kHistoryEntries) {
        // Back steps are positive and forward steps negative: kBackMenu + 2 gives historyGo(2),
        // kForwardMenu + 2 gives historyGo(-2).
        historyGo(static_cast<int32_t>(id - kBackMenu));
      } else if (id > kForwardMenu && id <= kForwardMenu + kHistoryEntries) {
        historyGo(static_cast<int32_t>(kForwardMenu) - static_cast<int32_t>(id));
      }
      break;
  }
  // Unknown ids and entries without an object also end here and count as handled; only a refused
  // name under id 1 returns false.
  return true;
}

// The path is passed by value on purpose. A reference into the item would dangle once showFolder()
// removes the container's objects.
void FileDialog::showItemFolder(IString path) {
  // The item goes with the container's objects before the path is taken.
  showFolder(path, true);
}

void FileDialog::viewCommand(uint8_t viewType) {
  fileContainer_.refresh();
  showView(viewType);
  layoutFileCanvas(fileCanvas_.size());
  if (viewType != previewView) {
    clearPreview();
  } else {
    auto* selected = dynamic_cast<FileItem*>(fileContainer_.selectedObject());
    // A preview is started only when no bitmap is there yet; otherwise repainting the pane is
    // enough.
    if (selected && selected->kind() == PendingItem::file && !previewBitmap_) {
      startPreview(selected->path());
    } else {
      previewPane_.refresh();
    }
  }
  WinPostMsg(handle().asUnsigned(), kViewChanged, 0, 0);
}

// ---------------------------------------------------------------- accepting

IString FileDialog::normalisedPath(const IString& path) {
  const std::string& text = path.str();
  const bool absolute = !text.empty() && text[0] == '/';
  std::vector<std::string> kept;
  for (const std::string& part : components(text)) {
    if (part == ".") continue;
    if (part != "..") {
      kept.push_back(part);
      continue;
    }
    if (kept.empty()) {
      // Above the root is the root; a relative path keeps what it cannot
      // resolve.
      if (!absolute) kept.push_back(part);
      continue;
    }
    // A kept ".." can't be cancelled by another one, so the two add up.
    if (kept.back() == "..") {
      kept.push_back(part);
      continue;
    }
    // ".." after a link leaves the folder the link leads to.
    const std::string prefix = joined(kept, absolute);
    // If /a/b links to /x/y, "/a/b/.." has to give "/x", not "/a". When the link can't be
    // resolved, its own name is dropped instead.
    if (isSymbolicLink(prefix)) {
      if (char* resolved = ::realpath(prefix.c_str(), nullptr)) {
        kept = components(resolved);
        std::free(resolved);
      }
    }
    // The check is needed again because a link to the root leaves no parts after it is resolved.
    if (!kept.empty()) kept.pop_back();
  }
  return IString(joined(kept, absolute));
}

// Follows the links one at a time and returns the path at the end of the chain. An empty result
// means that a link couldn't be read or that the chain is too long, which also ends a chain that
// loops.
IString FileDialog::shadowTarget(const IString& path) {
  std::string current = normalisedPath(path).str();
  for (int links = 0;; ++links) {
    struct stat status;
    // The end of the chain, existing or not: a save creates it.
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return IString(current);
    // Sixteen links are followed; finding a seventeenth gives up.
    if (links == kMaxShadowLinks) return IString();
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0) return IString();
    // readlink writes no terminating zero, so the string is built from the returned length.
    const std::string target(buffer, static_cast<std::size_t>(length));
    // A relative target counts from the folder holding the link: "/home/a/pic" pointing to
    // "../b/pic" leads to "/home/b/pic".
    current = normalisedPath(target[0] == '/' ? IString(target) : inFolder(folderPart(current), IString(target))).str();
  }
}

bool FileDialog::takeResult(const IString& path) {
  // A picture keeps its name in a fixed field; a cut name could be another
  // file's.
  if (path.length() >= BasePicture::kNameSize) {
    refuseName(path);
    return false;
  }
  // Stores the result and the layout but leaves closing to the caller, which calls dismiss(1) only
  // on true.
  resultPath_ = path;
  saveLayout();
  return true;
}

// Turns the text of the name field into the result. With the mask "*.bmp", saving "photo" in
// /home/a gives "/home/a/photo.bmp"; links are then followed to the real file. On false the dialog
// stays open.
bool FileDialog::acceptFile() {
  IString text = fileNameField_.text();
  if (text.isEmpty()) return false;
  const std::size_t slash = text.str().rfind('/');
  // Only the part after the last slash is searched for a period, so "a.b/photo" still gets its
  // extension.
  const std::string filePart = slash == std::string::npos ? text.str() : text.str().substr(slash + 1);
  if (mode_ == 1 && filePart.find('.') == std::string::npos) {
    // The extension in the case the format gives it, not as the box shows it.
    const IString mask = selectedMask();
    // subString counts from 1, so position 2 skips the asterisk and keeps the period.
    if (mask.length() > 1) text = text + mask.subString(2);
  }

  IString candidate;
  // A listed object with this text wins over a path built from it, since its own path may differ
  // from folder plus name.
  if (auto* item = dynamic_cast<FileItem*>(ItemTextFinder(text).find(fileContainer_))) candidate = item->path();
  if (candidate.isEmpty()) {
    if (text.str()[0] == '/') {
      candidate = text;
    } else {
      // The drives list is no folder to name a file in.
      if (currentFolder_.str().empty() || currentFolder_.str()[0] != '/') return false;
      candidate = inFolder(currentFolder_, text);
    }
  }
  const IString target = shadowTarget(candidate);
  if (target.isEmpty()) {
    refuseName(candidate);
    return false;
  }
  // The format is judged by the end of the link chain, because that is the file to be written.
  if (mode_ == 1 && FilePlugIn::getFileKind(target) == kUnknownFile) return false;
  return takeResult(target);
}

// ---------------------------------------------------------------- containers

bool FileDialog::enterItem(ICnrEnterEvent& event) {
  if (event.container() == &placeContainer_) {
    auto* place = dynamic_cast<PlaceItem*>(event.object());
    if (!place) return false;
    endReader(ReaderRule::stop);
    showItemFolder(place->path());
    return true;
  }
  if (event.container() != &fileContainer_) return false;
  auto* item = dynamic_cast<FileItem*>(event.object());
  if (!item) return false;
  endReader(ReaderRule::wait);
  if (item->kind() != PendingItem::file) {
    showItemFolder(item->path());
  } else if (mode_ == 0 && acceptFile()) {
    dismiss(1);
  }
  return true;
}

void FileDialog::selectionChanged(ICnrEmphasisEvent& event) {
  if (event.container() != &fileContainer_) return;
  auto* item = dynamic_cast<FileItem*>(event.object());
  if (!item) return;
  if (item->kind() != PendingItem::file) {
    clearPreview();
    previewPane_.refresh();
    return;
  }
  // While a folder is read in save-as mode, a typed name stays.
  if (mode_ == 0 || readerBusy_.load() == 0) fileNameField_.setText(item->text());
  // The preview is started only while its view is shown; viewCommand() catches up when the user
  // switches to that view later.
  if (viewType_ == previewView) startPreview(item->path());
}

// In save-as mode the typed name follows the new type: "photo.gif" with the mask "*.bmp" becomes
// "photo.bmp". The folder is then read again in both modes.
void FileDialog::fileTypeChanged() {
  const IString mask = selectedMask();
  const IString text = fileNameField_.text();
  if (mode_ == 1 && !text.isEmpty() && mask.length() > 1 &&
      !matchesFileMask(upperCased(mask).c_str(), upperCased(text).c_str())) {
    // Only a period of the file's own name starts its extension.
    std::string name = text.str();
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // In "a.b/photo" the period belongs to the folder; cutting there would leave only "a".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    fileNameField_.setText(IString(name) + mask.subString(2));
  }
  showFolder(currentFolder_, true);
}

// ---------------------------------------------------------------- menus

IPopUpMenu* FileDialog::loadPopUpMenu(uint32_t menuId, IWindow& owner) {
  return new IPopUpMenu(menuId, &owner, nullptr, &userResourceLibrary());
}

IPopUpMenu* FileDialog::buildPopUpMenu(IContainerControl& container, IContainerObject* object) {
  if (&container == &placeContainer_) {
    menuItem_ = dynamic_cast<PlaceItem*>(object);
    if (!menuItem_) return nullptr;
    return loadPopUpMenu(kPlaceMenu, placeContainer_);
  }
  if (&container != &fileContainer_) return nullptr;
  auto* item = dynamic_cast<FileItem*>(object);
  // Remembered for handleCommand(), which runs after the menu is built. A click on the background
  // stores null, so no earlier object is acted on.
  cursorItem_ = item;
  std::unique_ptr<IPopUpMenu> menu(loadPopUpMenu(kFileMenu, fileContainer_));
  menu->setConditionalCascade(kSortMenu, kFirstSortEntry);
  if (!item) {
    for (uint32_t entry : kObjectEntries) menu->disableItem(entry);
  } else {
    // Only bitmap files can become a background; the extension is compared without regard to case.
    const bool bitmap = item->kind() == PendingItem::file && strcasecmp(item->extension().c_str(), "bmp") == 0;
    menu->enableItem(7951, bitmap).enableItem(7952, bitmap);
    if (item->kind() == PendingItem::file) menu->disableItem(7950);
    if (item->kind() == PendingItem::drive) menu->disableItem(7956);
  }
  if (fileContainer_.view() != IContainerControl::detailsView)
    for (uint32_t entry : kDetailsSortEntries) menu->disableItem(entry);
  return menu.release();
}

bool FileDialog::makePopUpMenu(IMenuEvent& event, IContainerObject* object) {
  auto* container = dynamic_cast<IContainerControl*>(event.controlWindow());
  if (!container) container = dynamic_cast<IContainerControl*>(event.window());
  if (!container) return true;
  IPopUpMenu* menu = buildPopUpMenu(*container, object);
  if (!menu) return true;
  // From here on the menu deletes itself, so nothing may delete it or keep the pointer.
  menu->setAutoDeleteObject();
  // The mouse position is relative to the event's window and has to be converted to the
  // container's coordinates.
  menu->show(IWindow::mapPoint(event.mousePosition(), event.window(), container));
  return true;
}

// Returns null when there is no history in that direction, and the callers then show nothing.
IPopUpMenu* FileDialog::buildHistoryMenu(bool back) {
  const std::vector<IString> folders = back ? olderFolders() : newerFolders();
  if (folders.empty()) return nullptr;
  const uint32_t menuId = back ? kBackMenu : kForwardMenu;
  std::unique_ptr<IPopUpMenu> menu(loadPopUpMenu(menuId, back ? backButton_ : forwardButton_));
  // The entries that come with the menu resource are removed first, so a short history leaves no
  // stray lines.
  for (uint32_t k = 1; k <= kHistoryEntries; ++k) menu->deleteItem(menuId + k);
  // The first folder gets menuId + 1, matching the step of one that handleCommand() works out from
  // the id. Folders beyond kHistoryEntries are left out, since their ids would lie outside the
  // range handled there.
  for (uint32_t k = 0; k < kHistoryEntries && k < folders.size(); ++k) menu->addText(menuId + 1 + k, folders[k]);
  return menu.release();
}

void FileDialog::showBackList(ICommandEvent&) {
  if (IPopUpMenu* menu = buildHistoryMenu(true)) menu->setAutoDeleteObject().showBelow(backButton_);
}

void FileDialog::showForwardList(ICommandEvent&) {
  if (IPopUpMenu* menu = buildHistoryMenu(false)) menu->setAutoDeleteObject().showBelow(forwardButton_);
}
