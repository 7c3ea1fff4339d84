// The main window's pictures: opening, creating, reloading, saving under a
// new name and closing them, with their first document window.
#include <algorithm>
#include <array>
#include <mutex>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "dialogs/NewPictureDialog.h"
#include "filedialog/FileDialog.h"
#include "imagestore/Vore.h"
#include "picture/FilePlugIn.h"
#include "picture/FilePreview.h"
#include "picture/Picture.h"
#include "platform/base/IException.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/system/DosFind.h"
#include "platform/system/DosMemory.h"
#include "platform/ui/IFileDialog.h"
#include "platform/ui/WinMessage.h"

namespace {
constexpr const char* kUnit = "MainWindow";
constexpr uint32_t kSaveQuestion = 11;
constexpr uint32_t kReplaceQuestion = 19;
constexpr uint32_t kReloadQuestion = 26;
constexpr uint32_t kNewPictureResolution = 120;

// The closing flag is tested and set under one process-wide lock so that
// two close requests cannot both start the question loop.
std::mutex closingLock;
}  // namespace

bool MainWindow::beginClosing() {
  std::lock_guard<std::mutex> hold(closingLock);
  if (closing_) return true;
  closing_ = true;
  return false;
}

bool MainWindow::closing() const {
  std::lock_guard<std::mutex> hold(closingLock);
  return closing_;
}

void MainWindow::setClosing(bool on) {
  std::lock_guard<std::mutex> hold(closingLock);
  closing_ = on;
}

void MainWindow::setStatusText(const IString& text) {
  statusText_ = text;
  infoArea_.setText(text);
}

void MainWindow::setStatusText(uint32_t stringId) {
  setStatusText(model_ ? model_->loadString(stringId) : userResourceLibrary().loadString(stringId));
}

uint32_t MainWindow::ask(uint32_t number, const char* insert, const IMessageBoxStyle& style) {
  return insert ? showMessageWithText(number, insert, style) : showMessage(number, style);
}

bool MainWindow::runFileDialog(const IString& initialName, bool saveAs, IString& chosen) {
  IFileDialog::Settings settings;
  settings.fileName = initialName;
  settings.saveAs = saveAs;
  IFileDialog dialog(this, settings);
  if (!dialog.pressedOK() || dialog.fileName().isEmpty()) return false;
  chosen = dialog.fileName();
  return true;
}

FileDialogInfo MainWindow::pictureDialogInfo(const IString& initialName, int32_t mode) const {
  FileDialogInfo info(&loadFilePreview);
  info.initialName = initialName;
  info.masks = (model_ ? model_->loadString(kDocumentMaskString) : IString("*.dav")) + FilePlugIn::getMaskList();
  info.mode = mode;
  return info;
}

bool MainWindow::runPictureFileDialog(const FileDialogInfo& info, IString& chosen) {
  FileDialog dialog(IWindow::desktopWindow(), this, info);
  dialog.setFocus();
  // Typing goes to the name.
  dialog.fileNameField().setFocus();
  if (dialog.showModally() != 1 || dialog.resultPath().isEmpty()) return false;
  chosen = dialog.resultPath();
  return true;
}

bool MainWindow::isOpenPicture(const Picture* picture) const {
  if (!model_ || !picture) return false;
  for (std::size_t i = 0; i < model_->pictureCount(); ++i)
    if (model_->pictureAt(i) == picture) return true;
  return false;
}

void MainWindow::checkNameFits(const IString& fileName, const char* location) {
  // A name cut to the picture's field could name another file.
  if (fileName.length() >= BasePicture::kNameSize)
    throwMessage<IAccessError>(2, ILOCATION(kUnit, location), {fileName.c_str()});
}

void MainWindow::destroyPicture(Picture* picture) {
  // Its frames go with its "NotifyDeletePicture".
  if (model_) model_->removePicture(picture);
  delete picture;
}

void MainWindow::closePicture(Picture* picture) {
  destroyPicture(picture);
  if (model_ && model_->pictureCount() == 0) {
    if (layerList_) layerList_->clear();
    switchPicture(nullptr);
  }
  returnFreeHeap();
}

// ---------------------------------------------------------------- opening

void MainWindow::openPicture() {
  IString chosen;
  if (!runPictureFileDialog(pictureDialogInfo(IString(), 0), chosen)) return;
  openPicture(chosen);
  // There are no drives: the file's folder alone becomes current.
  const std::string path = chosen.c_str();
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return;
  const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  if (const uint32_t rc = DosSetCurrentDir(folder.c_str())) {
    IAccessError error(buildApiErrorText("DosSetCurrentDir", rc), 21, IException::recoverable);
    error.setErrorCodeGroup("Velmora");
    error.addLocation(ILOCATION(kUnit, "MainWindow::openPicture()"));
    throw error;
  }
}

void MainWindow::openPicture(const IString& fileName) {
  if (!model_) return;
  // An open picture of that name comes forward even with the list full.
  if (Picture* open = model_->findPicture(fileName)) {
    open->notify(NotifyShow);
    addHistory(fileName);
    return;
  }
  if (model_->pictureCount() >= AppModel::kMaxPictures) return;
  startOpening(fileName, "MainWindow::openPicture(const IString&)");
}

void MainWindow::startOpening(const IString& fileName, const char* location) {
  Picture* picture = nullptr;
  try {
    checkNameFits(fileName, location);
    setStatusText(kOpeningString);
    picture = new Picture(fileName.c_str(), kNewPictureResolution, kColorMode8, model_->toolLock());
    // The tool bar hears of every open picture; the layer list of the one
    // it shows.
    handleNotificationsFor(*picture);
    if (toolBar_) toolBar_->observe(*picture);
    createImageFrame(picture);
    if (!model_->addPicture(picture)) {
      stopHandlingNotificationsFor(*picture);
      delete picture;
      return;
    }
    launch(new LoadJob(picture));
  } catch (IException& e) {
    setStatusText(kLoadFailedString);
    if (picture) destroyPicture(picture);
    e.setSeverity(IException::recoverable);
    e.addLocation(ILOCATION(kUnit, location));
    throw;
  }
}

std::optional<MainWindow::NewPictureChoice> MainWindow::askNewPicture() {
  const std::optional<NewPictureDialog::Result> chosen = NewPictureDialog::ask(this, model_->resolution());
  if (!chosen) return std::nullopt;
  return NewPictureChoice{chosen->size, chosen->resolution};
}

void MainWindow::newPicture() {
  if (!model_ || model_->pictureCount() >= AppModel::kMaxPictures) return;
  const std::optional<NewPictureChoice> chosen = askNewPicture();
  if (!chosen) return;
  model_->setResolution(chosen->resolution);
  Picture* picture = nullptr;
  try {
    picture = new Picture(chosen->size, static_cast<uint32_t>(chosen->resolution), kColorMode8, model_->toolLock());
    if (!showMadePicture(picture)) delete picture;
  } catch (IException& e) {
    if (picture) destroyPicture(picture);
    e.addLocation(ILOCATION(kUnit, "MainWindow::newPicture()"));
    throw;
  }
}

bool MainWindow::showMadePicture(Picture* picture) {
  if (!model_->addPicture(picture)) return false;
  // The tool bar hears of every open picture; the layer list of the one
  // it shows.
  handleNotificationsFor(*picture);
  if (toolBar_) toolBar_->observe(*picture);
  createImageFrame(picture);
  switchPicture(picture);
  picture->initDisplay();
  return true;
}

void MainWindow::reloadPicture() {
  Picture* picture = activePicture();
  if (!picture || !picture->hasFileName()) return;
  if (ask(kReloadQuestion, nullptr, IMessageBox::yesNoButton | IMessageBox::queryIcon) != IMessageBox::yes) return;
  if (!isOpenPicture(picture)) return;
  const IString fileName(picture->name());
  closePicture(picture);
  startOpening(fileName, "MainWindow::reloadPicture()");
}

// ---------------------------------------------------------------- saving

void MainWindow::saveAsPicture() {
  Picture* picture = activePicture();
  if (!picture) return;
  const IString initial = picture->hasFileName() ? IString(picture->name()) : IString();
  IString chosen;
  for (;;) {
    if (!runPictureFileDialog(pictureDialogInfo(initial, 1), chosen) || !isOpenPicture(picture)) return;
    if (chosen == IString(picture->name())) break;
    if (!objectExists(chosen.c_str())) break;
    const uint32_t answer = ask(kReplaceQuestion, nullptr, IMessageBox::yesNoButton | IMessageBox::warningIcon);
    if (!isOpenPicture(picture)) return;
    if (answer == IMessageBox::yes) break;
  }
  setStatusText(kSavingString);
  // The name joins the recent files when the save has written it (0x2002).
  std::erase_if(pendingSaveAs_, [&](const PendingSaveAs& p) { return p.picture == picture; });
  pendingSaveAs_.push_back({picture, chosen});
  launch(new SaveAsJob(picture, chosen));
}

bool MainWindow::askFileName(Picture* picture) {
  if (picture->hasFileName()) return true;
  const IString mask = model_ ? model_->loadString(kDocumentMaskString) : IString("*.dav");
  IString chosen;
  for (;;) {
    if (!runFileDialog(mask, true, chosen) || !isOpenPicture(picture)) return false;
    if (!objectExists(chosen.c_str())) break;
    const uint32_t answer = ask(kReplaceQuestion, nullptr, IMessageBox::yesNoButton | IMessageBox::warningIcon);
    if (!isOpenPicture(picture)) return false;
    if (answer == IMessageBox::yes) break;
  }
  if (chosen.length() >= BasePicture::kNameSize) {
    // The name does not fit the picture's field: refused, as a cancel.
    try {
      checkNameFits(chosen, "MainWindow::askFileName(Picture*)");
    } catch (IException& e) {
      showProductMessage(e);
    }
    return false;
  }
  picture->setName(chosen.c_str());
  return true;
}

// ---------------------------------------------------------------- closing

bool MainWindow::settleModified(Picture* picture) {
  if (!picture->isModified()) return true;
  const uint32_t answer = ask(kSaveQuestion, picture->name(), IMessageBox::yesNoCancelButton | IMessageBox::queryIcon);
  if (!isOpenPicture(picture) || answer == IMessageBox::no) return true;
  if (answer != IMessageBox::yes) return false;
  // A cancelled file dialog cancels the close: the picture is not lost.
  const bool named = askFileName(picture);
  if (!isOpenPicture(picture)) return true;
  if (!named) return false;
  if (picture->save()) return true;
  // The write failed: the picture stays open with its frames.
  setStatusText(kSaveFailedString);
  return false;
}

void MainWindow::closeImageFrame(ImageFrame* frame) {
  Picture* picture = frame->picture();
  // Only the frames of the pictures it opened are the main window's.
  if (!isOpenPicture(picture)) return;
  const bool others = std::any_of(frames_.begin(), frames_.end(), [&](DocumentFrame* f) {
    auto* image = dynamic_cast<ImageFrame*>(f);
    return image && image != frame && image->picture() == picture;
  });
  if (others) {
    removeFrame(frame);
    frame->close();
    delete frame;
  } else {
    if (!settleModified(picture)) {
      picture->notify(NotifyCancelClose);
      return;
    }
    if (isOpenPicture(picture)) closePicture(picture);
  }
  updateMenuItems();
}

void MainWindow::closeActivePicture() {
  Picture* picture = activePicture();
  if (!picture) return;
  if (!settleModified(picture)) {
    picture->notify(NotifyCancelClose);
    return;
  }
  if (isOpenPicture(picture)) closePicture(picture);
}

bool MainWindow::handleSystemCommand(ICommandEvent& event) {
  switch (event.commandId()) {
    case SC_CLOSE: break;
    // The framework minimises and restores the frame.
    case SC_MINIMIZE: minimize(); return false;
    case SC_RESTORE: restore(); return false;
    default: return false;
  }
  if (beginClosing()) return true;
  if (!closeAllPictures()) {
    updateMenuItems();
    return true;
  }
  switchPicture(nullptr);
  close();
  return true;
}

void MainWindow::exitProgram() {
  // A cancelled question leaves the pictures open and their menus as they were.
  if (!closeAllPictures()) {
    updateMenuItems();
    return;
  }
  switchPicture(nullptr);
  close();
}

bool MainWindow::closeAllPictures() {
  if (!model_) return true;
  // The newest first; a question may see others closed meanwhile.
  while (model_->pictureCount() > 0) {
    Picture* picture = model_->pictureAt(model_->pictureCount() - 1);
    if (!settleModified(picture)) {
      // This picture and the older ones stay open.
      setClosing(false);
      return false;
    }
    if (isOpenPicture(picture)) destroyPicture(picture);
  }
  return true;
}

// ---------------------------------------------------------------- frames

ImageFrame* MainWindow::createImageFrame(Picture* picture) {
  std::array<bool, 4> taken{};
  for (DocumentFrame* f : frames_) {
    auto* image = dynamic_cast<ImageFrame*>(f);
    if (image && image->picture() == picture && image->frameNumber() < taken.size()) taken[image->frameNumber()] = true;
  }
  uint32_t number = 0;
  while (number < taken.size() && taken[number]) ++number;
  if (number == taken.size()) number = 0;

  const ISize area = workArea_.size();
  auto* frame = new ImageFrame(picture, &workArea_, picture->size(), number);
  if (!addFrame(frame)) {
    delete frame;
    return nullptr;
  }
  // The largest reduction 1:k (k from 1 to 7) whose frame, with a 40-pixel
  // margin around the picture, fits the work area; else 1:8.
  static constexpr uint8_t kZoomOfDivisor[] = {8, 6, 5, 4, 3, 2, 1};
  const int32_t w = picture->size().width(), h = picture->size().height();
  uint8_t zoom = 0;
  for (int32_t k = 1; k <= 7; ++k) {
    const ISize client(w / k + 40, h / k + 40);
    const ISize needed = frame->frameRectFor(IRectangle(client)).size();
    if (needed.width() <= area.width() && needed.height() <= area.height()) {
      zoom = kZoomOfDivisor[k - 1];
      break;
    }
  }
  frame->setZoom(zoom, false);
  // The frame as the zoom wants it, its top edge 8 pixels below the work
  // area's and its left edge 8 pixels from the left; frames are not
  // cascaded.
  const IRectangle wanted = frame->frameRectForZoom();
  const int32_t fh = wanted.height();
  frame->moveSizeTo(IRectangle(8, area.height() - fh - 8, 8 + wanted.width(), area.height() - 8));
  frame->show();
  frame->focusImage();
  return frame;
}
