#include "picture/Picture.h"

#include <algorithm>

#include "imagestore/Vore.h"
#include "picture/FilePlugIn.h"
#include "picture/DisplayComposite.h"
#include "picture/DisplayUpdate.h"
#include "picture/PictureJob.h"
#include "platform/system/DosMemory.h"
#include "tools/Tool.h"

Pool* Picture::pool_ = nullptr;
Tool* currentTool = nullptr;

namespace {
constexpr uint32_t kCacheFill = 0x00FFFFFFu;  // white, alpha 0
}

void Picture::createPool() {
  if (!pool_) pool_ = new Pool(sizeof(Picture), 10, true);
}

void Picture::deletePool() {
  delete pool_;
  pool_ = nullptr;
}

// Construction.

Picture::Picture(const char* fileName, uint32_t resolution, ColorMode mode, bool maskMode)
    : BasePicture(fileName, resolution, mode, maskMode) {
  finishConstruction();
}

Picture::Picture(const ISize& size, uint32_t resolution, ColorMode mode, bool maskMode)
    : BasePicture(size, resolution, mode, maskMode) {
  finishConstruction();
}

Picture::Picture(const CapturedBitmap& bitmap, bool maskMode) : BasePicture(bitmap.size, 120, kColorMode8, maskMode) {
  finishConstruction();
  for (int32_t y = 0; y < bitmap.size.height(); ++y) {
    const uint8_t* row = bitmap.bits + uint64_t(y) * bitmap.rowLength;
    for (int32_t x = 0; x < bitmap.size.width(); ++x, row += 3)
      setCurrentPixel(IPoint(x, y), PixelColor{row[0], row[1], row[2], 255});
  }
  madeInMemory_ = true;
  updateDisplay(IRectangle(size()), nullptr);
  currentSheet()->makeThumbnail();
}

Picture::Picture(const TW_IMAGEINFO& info, const TW_IMAGEMEMXFER& transfer, const TW_PALETTE8& palette,
                 const uint8_t* data, bool maskMode)
    : BasePicture(info, transfer, palette, data, maskMode) {
  finishConstruction();
  madeInMemory_ = true;
  updateDisplay(IRectangle(size()), nullptr);
  currentSheet()->makeThumbnail();
  setModified(true);
}

// Observers attach only once a constructor has returned, so nothing is
// notified while the picture is incomplete.
void Picture::finishConstruction() { allocMember(); }

void Picture::allocMember() {
  try {
    sheetBackup_ = new Sheet(size(), colorMode());
    selectionBackup_ = new SelectedArea(size(), colorMode());
    undoHistory_ = new UndoHistory;
    displayCache_ = new RgbaBitmap(size(), kCacheFill);
    coverage_ = new PoolBitmap(size(), 0);
  } catch (IException& e) {
    releaseMembers();
    e.addLocation(IExceptionLocation{"Picture", "Picture::allocMember()", 244});
    throw;
  }
}

void Picture::releaseMembers() {
  delete selectionBackup_;
  selectionBackup_ = nullptr;
  delete sheetBackup_;
  sheetBackup_ = nullptr;
  delete coverage_;
  coverage_ = nullptr;
  delete undoHistory_;
  undoHistory_ = nullptr;
  delete displayCache_;
  displayCache_ = nullptr;
}

Picture::~Picture() {
  stopRender();
  waitForJobs();
  notify(NotifyClosePicture);
  notify(NotifyUpdateMenu);
  delete pendingSnapshot_;
  delete coverage_;
  delete displayCache_;
  delete undoHistory_;
  delete sheetBackup_;
  delete selectionBackup_;
  notify(NotifyDeletePicture);
}

// Runs on the main thread once the picture is ready to be shown. No other
// thread touches the picture meanwhile: a load job posts its outcome after
// its last change of the picture, and the main window stays disabled while
// any job or tool worker runs.
void Picture::initDisplay() {
  setCurrentSheet(currentSheet());
  notify(NotifyUpdateMenu);
  notify(NotifyUpdateTitle);
  notify(NotifyChangeSheet);
  notify(NotifyRefresh);
  // A captured or scanned picture exists only in memory: closing it must
  // still ask to save it.
  if (!madeInMemory_) setModified(false);
}

// Loading.

void Picture::load() {
  progress(0, 1);
  notify(NotifyDisable);
  switch (FilePlugIn::getFileKind(name())) {
    case kNativeFile: loadPicture(); break;
    case kPlugInFile: loadBitmap(); break;
    default: postEvent(kEventLoadFailed); break;
  }
  notify(NotifyEnable);
}

void Picture::loadPicture() {
  setHasFileName(true);
  try {
    // The file's sheets alone fill the stack: taking the document discards
    // the blank sheet made with the picture.
    loadFile();
    checkTransferStopped();
    updateDisplay(IRectangle(size()), nullptr);
  } catch (IException&) {
    keepCurrentSheet();
    postEvent(kEventLoadFailed);
    return;
  } catch (const TransferStopped&) {
    keepCurrentSheet();
    postEvent(kEventLoadFailed);
    return;
  }
  returnFreeHeap();
  progress(0, 1);
  postEvent(kEventLoaded);
}

void Picture::checkTransferStopped() const {
  if (fileTransferStopped()) throw TransferStopped{};
}

// A failed load leaves what was read; the picture is destroyed on the
// posted failure, but until then it keeps a current sheet.
void Picture::keepCurrentSheet() {
  if (currentSheet()) return;
  try {
    if (sheetCount()) setCurrentSheet(getSheetAtIndex(sheetCount() - 1));
    else newSheet(nullptr, kRasterSheet, 0);
  } catch (IException&) {
  }
}

void Picture::getTitle(IString& out) const {
  out = hasFileName() ? getLongName(name()) : IString(name());
  IString sheetName;
  currentSheet()->getName(sheetName, false);
  out += ":";
  out += sheetName;
}

// Display cache.

void Picture::updateDisplay(const IRectangle& area, Sheet* sheet) {
  const DisplayComposite composite(*this);
  if (!composite.applies()) {
    updateDisplayTiles(*displayCache_, area, [this, sheet](int32_t x0, int32_t x1, int32_t y, uint32_t* words) {
      PixelColor c;
      for (int32_t x = x0; x < x1; ++x) {
        const IPoint p(x, y);
        if (sheet && (sheet == currentSheet() ? getCurrentAlpha(p) : sheet->getAlpha(p)) == 0) continue;
        getVisiblePixel(p, c);
        words[x - x0] = packPixel(c);
      }
    });
    return;
  }
  if (!sheet) {
    updateDisplayTiles(*displayCache_, area, [&composite](int32_t x0, int32_t x1, int32_t y, uint32_t* words) {
      composite.row(x0, x1, y, words);
    });
    return;
  }
  // Only where the sheet covers pixels.
  updateDisplayTiles(*displayCache_, area, [&](int32_t x0, int32_t x1, int32_t y, uint32_t* words) {
    uint8_t covered[64];
    for (int32_t x = x0; x < x1; ++x) {
      const IPoint p(x, y);
      covered[x - x0] = (sheet == currentSheet() ? getCurrentAlpha(p) : sheet->getAlpha(p)) != 0;
    }
    composite.row(x0, x1, y, words, covered);
  });
}

void Picture::getDisplayPixel(const IPoint& point, PixelColor& out) const {
  out = unpackPixel(displayCache_->pixel(point.x(), point.y()));
}

void Picture::getDisplayPixelFixed(const IPoint& point, PixelColor& out) const {
  out = unpackPixel(displayCache_->getPixelAt(point));
}

void Picture::refreshRect(const IRectangle& area, Sheet* sheet) {
  updateDisplay(area, sheet);
  auto remake = [this](Sheet* s) {
    if (s == currentSheet() && isSelectionFloating()) selection()->makeThumbnail();
    else s->makeThumbnail();
  };
  if (sheet) {
    remake(sheet);
  } else {
    for (uint32_t i = sheetCount(); i-- > 0;) remake(getSheetAtIndex(i));
  }
  notify(NotifyRefresh);
}

void Picture::refreshAll(Sheet* sheet) { refreshRect(IRectangle(size()), sheet); }

void Picture::beginTransform(bool on) {
  BasePicture::beginTransform(on);
  notify(NotifyRefresh);
}

// Undo.

uint8_t Picture::targetKind() const {
  const bool selecting = currentTool && currentTool->isSelectTool();
  return isSelectionFloating() || selecting || maskMode() ? 4 : 3;
}

void Picture::beginChange(uint8_t kind) {
  setChangeKind(kind);
  clearChangedRect();
  BasePicture* snapshot = new BasePicture(*this, kind);
  // A change opened twice keeps only the newer snapshot.
  delete pendingSnapshot_;
  pendingSnapshot_ = snapshot;
}

void Picture::openChange(uint8_t kind) {
  if (isSelectionFloating()) *selectionBackup_ = *selection();
  else *sheetBackup_ = *currentSheet();
  clearChangedRect();
  beginChange(kind);
  setDirty(false);
  coverage_->clear();
  dragPending_ = false;
}

void Picture::closeChange() {
  if (!pendingSnapshot_) return;
  if (changedRectValid()) pendingSnapshot_->setChangedRect(changedRect());
  else pendingSnapshot_->clearChangedRect();
  BasePicture* snapshot = pendingSnapshot_;
  pendingSnapshot_ = nullptr;
  undoHistory_->pushSnapshot(snapshot);
}

Picture::DisplayPlanes::DisplayPlanes(const ISize& size)
    : cache(std::make_unique<RgbaBitmap>(size, kCacheFill)), coverage(std::make_unique<PoolBitmap>(size, 0)) {}

void Picture::takeDisplayPlanes(DisplayPlanes& planes) {
  delete displayCache_;
  displayCache_ = planes.cache.release();
  delete coverage_;
  coverage_ = planes.coverage.release();
}

void Picture::restore(BasePicture* taken) {
  std::unique_ptr<BasePicture> snapshot(taken);
  // The snapshot's paths replace the ones the context pointed at.
  setPathContext(nullptr, -1, IPoint());
  if (snapshot->changeKind() == 1) {
    if (snapshot->size() != size()) {
      DisplayPlanes planes(snapshot->size());
      takeDisplayPlanes(planes);
    }
    BasePicture::operator=(*snapshot);
    notify(NotifySetupSheet);
    refreshAll(nullptr);
  } else {
    if (snapshot->changeKind() == 4) restoreCurrentSheetAndSelection(*snapshot);
    else restoreCurrentSheet(*snapshot);
    restoreCurrentGroup(*snapshot);
    setSelectionFloating(snapshot->isSelectionFloating());
    setModified(snapshot->isModified());
    // The resolution command records a partial snapshot.
    setResolution(snapshot->resolution());
    setChangeKind(snapshot->changeKind());
    notify(NotifySetupSheet);
    if (snapshot->changedRectValid()) {
      // The change rectangle includes its last column and row; the
      // refreshed rectangle ends before them.
      const IRectangle& changed = snapshot->changedRect();
      const int32_t right = std::min(changed.maxX(), size().width() - 1) + 1;
      const int32_t top = std::min(changed.maxY(), size().height() - 1) + 1;
      refreshRect(IRectangle(changed.minX(), changed.minY(), right, top), nullptr);
    } else {
      refreshAll(nullptr);
    }
  }
  notify(NotifyChangeSize);
}

void Picture::undo() { exchange(&UndoHistory::popUndo); }

void Picture::redo() { exchange(&UndoHistory::popRedo); }

// Undo and redo: the snapshot taken from one list is restored, between the
// disable and enable notices even when the restore raises.
void Picture::exchange(BasePicture* (UndoHistory::*pop)(const BasePicture&)) {
  notify(NotifyDisable);
  try {
    if (BasePicture* snapshot = (undoHistory_->*pop)(*this)) restore(snapshot);
  } catch (...) {
    notify(NotifyEnable);
    throw;
  }
  notify(NotifyEnable);
}
