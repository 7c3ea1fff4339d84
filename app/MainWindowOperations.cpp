// The main window's picture operations: the colour adjustments and their
// dialogs, the histogram, the resolution, information and import dialogs,
// the clipboard, sheet, group, selection and path commands, printing, the
// display gamma and the colour picker. Each runs on the main thread and
// does nothing without an active picture (the display gamma and the colour
// picker need none); its job goes through
// `launch`, whose class decides between a thread of its own and a run at
// once.
#include <cstddef>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "dialogs/ColorAdjustmentDialogs.h"
#include "dialogs/CustomFilterDialog.h"
#include "dialogs/DensityChangeDialog.h"
#include "dialogs/DisposeDialog.h"
#include "dialogs/MargeSheetDialog.h"
#include "dialogs/OptionDialog.h"
#include "dialogs/GammaSetDialog.h"
#include "dialogs/ImportPictureDialog.h"
#include "dialogs/ImportSheetDialog.h"
#include "dialogs/PictureInfoDialog.h"
#include "dialogs/ResolutionChangeDialog.h"
#include "imagestore/PathSheet.h"
#include "imagestore/Sheet.h"
#include "panels/ColorPicker.h"
#include "paths/PathEpProp.h"
#include "paths/PathProp.h"
#include "picture/HistgramDialog.h"
#include "picture/Picture.h"
#include "platform/base/IException.h"
#include "printing/PageSetup.h"
#include "printing/Printer.h"
#include "printing/PrinterSetup.h"
#include "platform/system/DosMemory.h"
#include "platform/ui/WinMessage.h"

namespace {
constexpr const char* kUnit = "MainWindow";
constexpr uint32_t kDeleteSheetQuestion = 27;
constexpr uint32_t kTooManyFramesMessage = 29;
// The frames one picture may have.
constexpr std::size_t kFramesPerPicture = 4;

// The current sheet is a path sheet.
bool onPathSheet(const Picture& picture) {
  const Sheet* sheet = picture.currentSheet();
  return sheet && sheet->getType() == kPathSheet;
}
}  // namespace

std::unique_ptr<SheetJob> MainWindow::askAdjustment(uint32_t frameId, Picture* picture) {
  switch (frameId) {
    case GammaDialog::kFrameId: return GammaDialog::ask(this, picture);
    case HueChangeDialog::kFrameId: return HueChangeDialog::ask(this, picture);
    case ContrastChangeDialog::kFrameId: return ContrastChangeDialog::ask(this, picture);
    case BrightnessChangeDialog::kFrameId: return BrightnessChangeDialog::ask(this, picture);
    case SaturationChangeDialog::kFrameId: return SaturationChangeDialog::ask(this, picture);
    case DensityChangeDialog::kFrameId: return DensityChangeDialog::ask(this, picture);
    default: return nullptr;
  }
}

std::unique_ptr<PictureJob> MainWindow::askPictureJob(uint32_t frameId, Picture* picture) {
  switch (frameId) {
    case DisposeDialog::kFrameId: {
      std::vector<Picture*> open;
      for (std::size_t i = 0; model_ && i < model_->pictureCount(); ++i) open.push_back(model_->pictureAt(i));
      return DisposeDialog::ask(this, picture, open, [this](const Picture* p) { return isOpenPicture(p); });
    }
    case CustomFilterDialog::kFrameId: return CustomFilterDialog::ask(this, picture);
    case MargeSheetDialog::kFrameId: return MargeSheetDialog::ask(this, picture);
    default: return nullptr;
  }
}

std::optional<MainWindow::PrintChoice> MainWindow::askPrint(PrintType type) {
  PrinterSetup dialog(this, type);
  dialog.setFocus();
  if (dialog.showModally() != 1) return std::nullopt;
  return PrintChoice{dialog.getPrinterName(), dialog.gamma(), dialog.getCopies(), dialog.getSmoothing(),
                     dialog.printType()};
}

std::optional<MainWindow::PageChoice> MainWindow::askPageSetup() {
  PageSetup dialog(this, printMargin(), printOrientation_);
  dialog.setFocus();
  if (dialog.showModally() != 1) return std::nullopt;
  return PageChoice{dialog.margin(), dialog.orientation()};
}

bool MainWindow::askHistgram(Picture* picture) {
  HistgramDialog dialog(this, picture);
  dialog.setFocus();
  return dialog.showModally() == 1;
}

std::optional<MainWindow::DisplayGammaChoice> MainWindow::askDisplayGamma(int32_t offset, int32_t enable) {
  GammaSetDialog dialog(this, offset, enable);
  if (dialog.showModally() != 1) return std::nullopt;
  return DisplayGammaChoice{dialog.gamma(), dialog.sliderPosition(), dialog.enable()};
}

void MainWindow::runOptionDialog() {
  // The dialog's OK button holds the focus.
  OptionDialog dialog(this);
  dialog.showModally();
}

std::optional<int32_t> MainWindow::askResolution(Picture* picture) {
  ResolutionChangeDialog dialog(this, *picture);
  if (dialog.showModally() != 1) return std::nullopt;
  return dialog.getResolution();
}

void MainWindow::showPictureInfo(Picture* picture) {
  PictureInfoDialog dialog(this, *picture);
  dialog.showModally();
}

std::optional<MainWindow::ImportChoice> MainWindow::askImportPicture(Picture* picture) {
  ImportPictureDialog dialog(this, picture);
  if (dialog.showModally() != 1) return std::nullopt;
  return ImportChoice{dialog.source(), dialog.mode(), {}};
}

std::optional<MainWindow::ImportChoice> MainWindow::askImportSheet(Picture* picture) {
  ImportSheetDialog dialog(this, picture);
  if (dialog.showModally() != 1) return std::nullopt;
  const std::unique_ptr<int32_t[]> indices = dialog.copySelectedIndices();
  return ImportChoice{dialog.source(), dialog.mode(),
                      std::vector<int32_t>(indices.get(), indices.get() + dialog.count())};
}

bool MainWindow::pickColor(PixelColor& color) {
  ColorPicker picker(this);
  return picker.pick(color);
}

bool MainWindow::askPathProp(Path* path, Path& values) {
  PathProp dialog(desktopWindow(), this, path);
  dialog.setFocus();
  if (dialog.showModally() != 1) return false;
  values.takeDrawingValues(dialog.values());
  return true;
}

bool MainWindow::askEndPointProp(Path* path, int32_t anchor, AnchorRecord& record) {
  PathEpProp dialog(desktopWindow(), this, path, anchor);
  dialog.setFocus();
  if (dialog.showModally() != 1) return false;
  record = dialog.record();
  return true;
}

// ---- The colour adjustments: each job on a thread of its own; the heap
// is given back whatever the answer.

namespace {
template <class Dialog>
void adjust(MainWindow& window) {
  Picture* picture = window.activePicture();
  if (!picture) return;
  std::unique_ptr<SheetJob> job = window.askAdjustment(Dialog::kFrameId, picture);
  if (job && window.isOpenPicture(picture)) window.launch(job.release(), true);
  returnFreeHeap();
}
}  // namespace

void MainWindow::gamma() { adjust<GammaDialog>(*this); }
void MainWindow::hue() { adjust<HueChangeDialog>(*this); }
void MainWindow::contrast() { adjust<ContrastChangeDialog>(*this); }
void MainWindow::brightness() { adjust<BrightnessChangeDialog>(*this); }
void MainWindow::saturation() { adjust<SaturationChangeDialog>(*this); }
void MainWindow::toneCurve() { adjust<DensityChangeDialog>(*this); }

// The displacement map, the custom filter and the sheet merge: a dialog's
// job, on a thread of its own or at once as its class says.
void MainWindow::dispose() {
  Picture* picture = activePicture();
  if (!picture) return;
  std::unique_ptr<PictureJob> job = askPictureJob(DisposeDialog::kFrameId, picture);
  if (!job || !isOpenPicture(picture)) return;
  setStatusText(kTransformingString);
  launch(job.release(), true);
}

void MainWindow::customFilter() {
  Picture* picture = activePicture();
  if (!picture) return;
  std::unique_ptr<PictureJob> job = askPictureJob(CustomFilterDialog::kFrameId, picture);
  if (job && isOpenPicture(picture)) launch(job.release(), true);
  returnFreeHeap();
}

void MainWindow::margeSheet() {
  Picture* picture = activePicture();
  if (!picture) return;
  std::unique_ptr<PictureJob> job = askPictureJob(MargeSheetDialog::kFrameId, picture);
  if (job && isOpenPicture(picture)) launch(job.release(), false);
  returnFreeHeap();
}

void MainWindow::equalize() {
  Picture* picture = activePicture();
  if (!picture) return;
  if (askHistgram(picture) && isOpenPicture(picture)) launch(new EqualizeJob(picture));
  returnFreeHeap();
}

// ---- The display gamma, the resolution, the picture information and the
// imports: the jobs run at once.

void MainWindow::displayGamma() {
  if (!model_) return;
  const std::optional<DisplayGammaChoice> choice = askDisplayGamma(model_->gammaOffset(), model_->gammaEnable());
  if (!choice) return;
  model_->setDisplayGamma(choice->gamma, choice->offset, choice->enable);
  model_->refreshPictures();
}

void MainWindow::options() { runOptionDialog(); }

void MainWindow::changeResolution() {
  Picture* picture = activePicture();
  if (!picture) return;
  const std::optional<int32_t> resolution = askResolution(picture);
  if (resolution && isOpenPicture(picture)) launch(new ResolutionJob(picture, *resolution));
  returnFreeHeap();
}

void MainWindow::pictureInfo() {
  if (Picture* picture = activePicture()) showPictureInfo(picture);
}

void MainWindow::importPicture() {
  Picture* picture = activePicture();
  if (!picture) return;
  const std::optional<ImportChoice> choice = askImportPicture(picture);
  // Either picture may have been closed from behind the dialog; the job
  // reads the source while it runs.
  if (choice && choice->source && isOpenPicture(picture) && isOpenPicture(choice->source))
    launch(new ImportPictureJob(picture, *choice->source, choice->mode));
  returnFreeHeap();
}

void MainWindow::importSheet() {
  Picture* picture = activePicture();
  if (!picture) return;
  const std::optional<ImportChoice> choice = askImportSheet(picture);
  // A job without sheets would add nothing but an empty undo step.
  if (choice && choice->source && !choice->indexes.empty() && isOpenPicture(picture) &&
      isOpenPicture(choice->source)) {
    try {
      launch(new ImportSheetJob(picture, *choice->source, choice->indexes, choice->mode));
    } catch (IException& e) {
      e.addLocation(ILOCATION(kUnit, "MainWindow::importSheet()"));
      throw;
    }
  }
  returnFreeHeap();
}

// ---- Commands whose job takes no dialog.

namespace {
// The job of the active picture built from `args`, started by its rule.
template <class Job, class... Args>
void launchFor(MainWindow& window, Args... args) {
  if (Picture* picture = window.activePicture()) window.launch(new Job(picture, args...));
}
template <class Job, class... Args>
void launchAndCompact(MainWindow& window, Args... args) {
  if (!window.activePicture()) return;
  launchFor<Job>(window, args...);
  returnFreeHeap();
}
}  // namespace

void MainWindow::invert() { launchFor<InvertJob>(*this); }
void MainWindow::flip(uint32_t direction) { launchFor<FlipJob>(*this, direction != 0); }
void MainWindow::copy() { launchFor<CopyJob>(*this); }
void MainWindow::cutSelection() { launchFor<CutSelectionJob>(*this); }
void MainWindow::paste() { launchFor<PasteJob>(*this); }
void MainWindow::clear() { launchFor<ClearJob>(*this); }
void MainWindow::cut() { launchFor<CutJob>(*this); }

// The plug-in shows its own dialog on the job's thread.
void MainWindow::runFilter(uint32_t id) { launchFor<FilterPlugInJob>(*this, id, handle()); }

void MainWindow::deleteSheet() {
  Picture* picture = activePicture();
  if (!picture) return;
  if (ask(kDeleteSheetQuestion, nullptr, IMessageBox::yesNoButton | IMessageBox::queryIcon) == IMessageBox::yes &&
      isOpenPicture(picture))
    launch(new DeleteSheetJob(picture, nullptr));
  returnFreeHeap();
}

void MainWindow::linkedToSheet() { launchAndCompact<LinkedToSheetJob>(*this); }
void MainWindow::duplicateSheet() { launchFor<DuplicateSheetJob>(*this, static_cast<Sheet*>(nullptr)); }
void MainWindow::groupLinkedSheets() { launchFor<GroupLinkedJob>(*this); }
void MainWindow::removeFromGroup() { launchFor<RemoveFromGroupJob>(*this); }
void MainWindow::newGroup() { launchFor<NewGroupJob>(*this); }
void MainWindow::deleteGroup() { launchFor<DeleteGroupJob>(*this); }
void MainWindow::newSheet(uint32_t kind) {
  launchFor<NewSheetJob>(*this, static_cast<Sheet*>(nullptr), static_cast<SheetType>(kind));
}
void MainWindow::selectAll() { launchFor<SelectAllJob>(*this); }
void MainWindow::selectNone() { launchFor<SelectNoneJob>(*this); }
void MainWindow::invertSelection() { launchFor<InvertSelectionJob>(*this); }
void MainWindow::crop() { launchFor<CropJob>(*this); }
void MainWindow::selectByAlpha(uint32_t mode) { launchFor<AlphaSelectJob>(*this, static_cast<uint8_t>(mode)); }

void MainWindow::selectionToChannel() {
  if (!activePicture()) return;
  launchFor<SelectionToChannelJob>(*this);
  rebuildChannelMenu();
}

void MainWindow::loadChannel(uint32_t index) { launchFor<LoadChannelJob>(*this, static_cast<int32_t>(index)); }

// ---- Paths: the jobs and the direct operations on the current path sheet.

void MainWindow::convertPathPoints(uint32_t id) {
  // 7746 the selected anchors smooth, 7747 every anchor of the selected
  // paths smooth, 7748 the selected anchors corners.
  switch (id) {
    case 7746: launchFor<ConvertPathPointJob>(*this, int32_t{1}, false); break;
    case 7747: launchFor<ConvertPathPointJob>(*this, int32_t{1}, true); break;
    case 7748: launchFor<ConvertPathPointJob>(*this, int32_t{0}, false); break;
    default: break;
  }
}
void MainWindow::splitPaths() { launchFor<SplitPathJob>(*this); }
void MainWindow::closePaths() { launchFor<ClosePathJob>(*this); }
void MainWindow::joinPathEnds() { launchFor<JoinPathEndsJob>(*this); }
void MainWindow::mergePathEnds() { launchFor<MergePathEndsJob>(*this); }
void MainWindow::connectPaths() { launchFor<ConnectPathJob>(*this); }

void MainWindow::pathToSelection() {
  if (Picture* picture = activePicture()) picture->pathToSelection();
}

void MainWindow::pathSheetToSheet(uint32_t replace) {
  Picture* picture = activePicture();
  if (!picture || !onPathSheet(*picture)) return;
  picture->pathSheetToSheet(picture->currentSheet(), replace != 0);
}

namespace {
// The current path of an active picture on a path sheet; null otherwise.
Path* currentPath(MainWindow& window, Picture*& picture) {
  picture = window.activePicture();
  if (!picture || !onPathSheet(*picture)) return nullptr;
  return picture->contextPath();
}
// The same while it is still one of the current path sheet's paths: the
// property dialogs read it before the picture checks it.
Path* heldContextPath(MainWindow& window, Picture*& picture) {
  Path* path = currentPath(window, picture);
  return path && static_cast<PathSheet*>(picture->currentSheet())->paths().indexOf(path) >= 0 ? path : nullptr;
}
template <void (Picture::*Operation)(Path*)>
void onCurrentPath(MainWindow& window) {
  Picture* picture = nullptr;
  if (Path* path = currentPath(window, picture)) (picture->*Operation)(path);
}
}  // namespace

void MainWindow::pathForward() { onCurrentPath<&Picture::pathForward>(*this); }
void MainWindow::pathBackward() { onCurrentPath<&Picture::pathBackward>(*this); }
void MainWindow::pathToFront() { onCurrentPath<&Picture::pathToFront>(*this); }
void MainWindow::pathToBack() { onCurrentPath<&Picture::pathToBack>(*this); }
// Stroking the path under the pop-up menu puts a new anchor at the point
// where the menu was asked for.
void MainWindow::strokePath() { onCurrentPath<&Picture::insertPathPoint>(*this); }

void MainWindow::pathProperties() {
  Picture* picture = nullptr;
  Path* path = heldContextPath(*this, picture);
  if (!path) return;
  Path values;
  if (askPathProp(path, values) && isOpenPicture(picture)) picture->applyPathProp(path, values);
}

void MainWindow::endPointProperties() {
  Picture* picture = nullptr;
  Path* path = heldContextPath(*this, picture);
  if (!path || picture->contextAnchor() < 0 || picture->contextAnchor() >= path->anchorCount()) return;
  const int32_t anchor = picture->contextAnchor();
  AnchorRecord record;
  if (askEndPointProp(path, anchor, record) && isOpenPicture(picture)) picture->applyEndPointProp(path, anchor, record);
}

void MainWindow::deletePathPoint() {
  Picture* picture = nullptr;
  Path* path = currentPath(*this, picture);
  if (!path || picture->contextAnchor() < 0) return;
  picture->deletePathPoint(path, static_cast<uint32_t>(picture->contextAnchor()));
}

// ---- Saving and frames.

void MainWindow::savePicture() {
  Picture* picture = activePicture();
  if (!picture) return;
  if (picture->hasFileName()) launch(new SaveJob(picture));
  else saveAsPicture();
}

void MainWindow::newFrame() {
  Picture* picture = activePicture();
  if (!picture) return;
  std::size_t shown = 0;
  for (DocumentFrame* frame : frames_) {
    auto* image = dynamic_cast<ImageFrame*>(frame);
    if (image && image->picture() == picture) ++shown;
  }
  if (shown >= kFramesPerPicture) {
    ask(kTooManyFramesMessage, nullptr, IMessageBox::okButton | IMessageBox::informationIcon);
    return;
  }
  createImageFrame(picture);
  updateMenuItems();
}

// ---- Printing.

void MainWindow::print() {
  Picture* picture = activePicture();
  if (!picture) return;
  const PrintType initial = printPreviewShown_ ? PrintType(previewPrintType_) : 0;
  const std::optional<PrintChoice> choice = askPrint(initial);
  if (!choice || !isOpenPicture(picture)) return;
  setStatusText(kPrintingString);
  const Margin margin = printMargin();
  // An actual-size picture that does not fit would print an empty page.
  if (choice->printType == 0 && !Printer::checkSize(*picture, printOrientation_, choice->queueName, margin)) {
    ask(kNoFitMessage, nullptr, IMessageBox::okButton | IMessageBox::informationIcon);
    setStatusText(IString());
    return;
  }
  launch(new PrintJob(picture, choice->queueName, choice->gamma, margin, printOrientation_, choice->copies,
                      choice->smoothing, choice->printType));
}

void MainWindow::pageSetup() {
  if (!activePicture()) return;
  const std::optional<PageChoice> choice = askPageSetup();
  if (!choice) return;
  marginLeft_ = choice->margin.left;
  marginBottom_ = choice->margin.bottom;
  marginRight_ = choice->margin.right;
  marginTop_ = choice->margin.top;
  printOrientation_ = choice->orientation;
  if (printPreviewShown_ && printPreview_) printPreview_->calcPageSize(activePicture());
}

// ---- The colour picker.

void MainWindow::showColorPicker(int32_t which) {
  if (colorPickerOpen_ || !model_) return;
  colorPickerOpen_ = true;
  try {
    PixelColor color = which == 0 ? model_->foreColor() : which == 1 ? model_->backColor() : model_->thirdColor();
    if (pickColor(color)) {
      if (which == 0) model_->setForeColor(color);
      else if (which == 1) model_->setBackColor(color);
      else model_->setThirdColor(color);
    }
  } catch (IException& e) {
    colorPickerOpen_ = false;
    e.addLocation(ILOCATION(kUnit, "MainWindow::showColorPicker(int)"));
    throw;
  } catch (...) {
    // Any other failure must not keep the picker closed for good.
    colorPickerOpen_ = false;
    throw;
  }
  colorPickerOpen_ = false;
}

// ---- The print preview.

void MainWindow::setPreviewText(const IString& text) {
  if (printPreviewShown_ && printPreviewToolBar_) printPreviewToolBar_->setFormName(text);
}
