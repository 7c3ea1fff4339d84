// The selection and clipboard commands of a picture, and their jobs.
#include <algorithm>
#include <memory>
#include <vector>

#include "imagestore/Clipboard.h"
#include "imagestore/PathSheet.h"
#include "picture/CompositeReads.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "tools/Tool.h"

namespace {

constexpr uint32_t kFull = SelectedArea::kFullCoverage;

// A value of 0 to `maxValue` as a mask byte.
uint8_t maskByte(uint32_t value, uint32_t maxValue) {
  return uint8_t(maxValue == kFull ? value : uint64_t(value) * kFull / maxValue);
}

// The brightness of a colour: mode 1 of the pixels with any alpha, mode 2
// weighted by the alpha.
uint32_t maskBrightness(const PixelColor& c, uint32_t alpha, uint8_t mode) {
  const uint64_t sum = uint64_t(c.red) + c.green + c.blue;
  if (mode == 1) return alpha ? uint32_t(sum / 3) : 0;
  return uint32_t(uint64_t(alpha) * sum / 765);
}

}  // namespace

bool Picture::selectionHasArea() const {
  const IRectangle& b = selection()->bounds();
  return isSelectionFloating() && b.width() > 0 && b.height() > 0;
}

void Picture::selectAll() {
  // The snapshot holds the selection objects even where none floats, so
  // that the undo gives back the empty mask and not the full one.
  openChange(4);
  dropSelection();
  setSelectionFloating(true);
  selection()->selectAll();
  updateSelectionOutline();
  refreshAll(nullptr);
  closeChange();
}

void Picture::selectNone() {
  if (!isSelectionFloating()) return;
  openChange(4);
  dropSelection();
  clearSelectionMask();
  setSelectionFloating(false);
  currentSheet()->makeThumbnail();
  refreshRect(selection()->bounds(), nullptr);
  closeChange();
}

void Picture::invertSelection() {
  openChange(targetKind());
  const IRectangle before = isSelectionFloating() ? selection()->bounds() : IRectangle();
  dropSelection();
  setSelectionFloating(true);
  if (selection()->invertMask()) {
    updateSelectionOutline();
    refreshAll(nullptr);
    setModified(true);
  } else {
    // The whole sheet was selected: nothing is left.
    clearSelectionMask();
    setSelectionFloating(false);
    currentSheet()->makeThumbnail();
    refreshRect(before, nullptr);
  }
  closeChange();
}

void Picture::selectChannel(const Channel& channel) {
  if (isSelectionFloating()) {
    const IRectangle old = selection()->bounds();
    dropSelection();
    updateDisplay(old, nullptr);
  }
  // Channels keep their bounds in more than one convention: every covered
  // pixel is lifted and the bounds are found from the mask; an empty
  // channel floats nothing.
  selection()->select(channel.plane(), IRectangle(size()));
  setSelectionFloating(selection()->updateBounds());
  updateSelectionOutline();
  refreshRect(selection()->bounds(), nullptr);
}

void Picture::loadSelectionFromChannel(int32_t index) {
  const Channel& channel = *getChannelAtIndex(uint32_t(index));
  openChange(1);
  selectChannel(channel);
  closeChange();
}

void Picture::selectByAlpha(uint8_t mode) {
  if (editTarget() == 2 && !currentGroup()) return;
  openChange(1);
  dropSelection();
  clearSelectionMask();
  setSelectionFloating(true);

  const Group* set = editTarget() == 2 ? currentGroup()
                     : editTarget() == 0 && linkedGroup()->contains(currentSheet(), true) ? linkedGroup()
                                                                                          : nullptr;
  const uint32_t M = maxValue();
  const int32_t W = size().width(), H = size().height();
  const int32_t top = int32_t(sheetCount()) - 1;
  std::vector<bool> member(sheetCount());
  for (uint32_t i = 0; set && i < sheetCount(); ++i) member[i] = set->contains(getSheetAtIndex(i), true);
  IPoint lower(W, H), upper(0, 0);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      const IPoint p(x, y);
      uint32_t v = 0;
      if (set) {
        // Every member counts, hidden ones too.
        const uint32_t A = linkedCoverage(M, top, [&](int32_t i, uint32_t& a) {
          if (!member[uint32_t(i)]) return false;
          a = getSheetAtIndex(uint32_t(i))->getAlpha(p);
          return true;
        });
        if (mode == 0) {
          v = A;
        } else {
          PixelColor c;
          getLinkedPixel(p, c);
          v = maskBrightness(c, A, mode);
        }
      } else {
        PixelColor c;
        currentSheet()->getPixel(p, c, false);
        v = mode == 0 ? c.alpha : maskBrightness(c, c.alpha, mode);
      }
      setMaskValue(p, maskByte(v, M));
      if (v == 0) continue;
      lower = IPoint(std::min(lower.x(), x), std::min(lower.y(), y));
      upper = IPoint(std::max(upper.x(), x), std::max(upper.y(), y));
    }

  if (lower.x() > upper.x()) {
    // No pixel was covered: no selection is left.
    setSelectionFloating(false);
    selection()->setBounds(IRectangle());
    updateSelectionOutline();
    setDirtyRect(IRectangle(size()));
  } else {
    setSelectionBounds(lower, upper + IPoint(1, 1));
    updateSelectionOutline();
    setDirtyRect(selection()->bounds());
  }
  setDirty(true);
  refreshRect(dirtyRect(), nullptr);
  setModified(true);
  closeChange();
}

void Picture::crop() {
  if (!selectionHasArea()) return;
  openChange(1);
  const IRectangle area = selection()->bounds();
  const IPoint offset = area.minXMinY();
  PictureContent content{area.size(), {}, {}, nullptr, nullptr};
  for (uint32_t i = 0; i < sheetCount(); ++i) {
    // A path sheet becomes a raster sheet with its rendered pixels.
    auto replacement = std::make_unique<Sheet>(area.size(), colorMode());
    replacement->copyFrom(*getSheetAtIndex(i), offset);
    content.sheets.push_back(std::move(replacement));
  }
  for (uint32_t i = 0; i < channelCount(); ++i) {
    auto replacement = std::make_unique<Channel>(area.size(), uint8_t(0));
    replacement->copyArea(*getChannelAtIndex(i), offset);
    content.channels.push_back(std::move(replacement));
  }
  content.selection = std::make_unique<SelectedArea>(area.size(), colorMode());
  content.selection->setSourceSheet(content.sheets[getCurrentSheetIndex()].get());
  content.selection->copyFrom(*selection(), offset);
  content.transformSource = std::make_unique<SelectedArea>(area.size(), colorMode());
  exchangeContent(content);

  recalcSelectionBounds();
  updateSelectionOutline();
  updateDisplay(IRectangle(size()), nullptr);
  setDirtyRect(IRectangle(size()));
  setDirty(true);
  refreshAll(nullptr);
  notify(NotifyChangeSize);
  setModified(true);
  closeChange();
}

// Clipboard.

void Picture::copySelectionBlock() {
  // Built before the old content goes, so that a failure keeps it.
  unsigned long bytes = 0;
  ClipBlock* block = selection()->makeBlock(bytes);
  theClipboard->setBlock(block);
}

namespace {
void destroyPaths(PathContainer* paths) { delete paths; }
}  // namespace

bool Picture::copySelectedPaths() {
  const PathContainer& paths = static_cast<PathSheet&>(*currentSheet()).paths();
  if (!paths.hasSelectedPath()) return false;
  auto copied = std::make_unique<PathContainer>();
  for (uint32_t i = 0; i < paths.count(); ++i)
    if (const Path* path = paths.getPathAtIndex(i); path->selected) {
      auto copy = std::make_unique<Path>(*path);
      copied->addPath(copy.get());
      copy.release();
    }
  theClipboard->setPaths(copied.release(), destroyPaths);
  return true;
}

void Picture::copy() {
  if (currentSheet()->getType() == kPathSheet) {
    if (copySelectedPaths()) setModified(true);
  } else if (selectionHasArea()) {
    copySelectionBlock();
  }
}

void Picture::cutInto(bool clearArea) {
  if (currentSheet()->getType() == kPathSheet) {
    // The selected paths go to the clipboard and leave the sheet; with
    // none the step is still recorded, and nothing else changes.
    if (!static_cast<PathSheet&>(*currentSheet()).paths().hasSelectedPath()) {
      openChange(1);
      closeChange();
      return;
    }
    changePaths(1, [this](PathSheet& sheet) {
      copySelectedPaths();
      PathContainer& paths = sheet.paths();
      for (uint32_t i = paths.count(); i-- > 0;)
        if (paths.getPathAtIndex(i)->selected) delete paths.removePathAtIndex(i);
    });
    return;
  }
  if (!selectionHasArea()) return;
  openChange(1);
  copySelectionBlock();
  if (clearArea) {
    selection()->clear();
    dropSelection();
  }
  clearSelectionMask();
  setSelectionFloating(false);
  selection()->setSource(*currentSheet());
  refreshAll(nullptr);
  setModified(true);
  closeChange();
}

void Picture::cutSelection() { cutInto(false); }
void Picture::cut() { cutInto(true); }

void Picture::paste() {
  // Copied paths go onto a path sheet, as the only selected ones; a block
  // never goes onto a path sheet.
  if (currentSheet()->getType() == kPathSheet) {
    const PathContainer* copied = theClipboard->pathContainer();
    if (!copied) return;
    PathContainer added(*copied);
    changePaths(1, [&added](PathSheet& sheet) {
      PathContainer& paths = sheet.paths();
      paths.deselectAll();
      while (added.count()) paths.addPath(added.removePathAtIndex(0));
    });
    return;
  }
  const ClipBlock* block = theClipboard->block();
  if (!block) return;
  openChange(1);
  dropSelection();
  clearSelectionMask();
  setSelectionFloating(true);
  // Large enough for the block at its own place, even beyond the picture.
  const ISize room(int32_t(std::max<int64_t>(size().width(), int64_t(block->x) + block->width)),
                   int32_t(std::max<int64_t>(size().height(), int64_t(block->y) + block->height)));
  auto pasted = std::make_unique<SelectedArea>(room, colorMode());
  Sheet& sheet = *currentSheet();
  pasted->setSourceSheet(&sheet);
  pasted->takeLookOf(sheet);
  pasted->setPreserveTransparency(sheet.preservesTransparency());
  pasted->pasteBlock(*block);
  setSelection(pasted.release());
  updateSelectionOutline();
  selection()->makeThumbnail();
  refreshAll(nullptr);
  setModified(true);
  closeChange();
}

void Picture::clear() {
  if (currentTool && currentTool->isPathTool()) return;
  openChange(targetKind());
  Sheet* target = paintTarget();
  target->clear();
  target->makeThumbnail();
  refreshAll(nullptr);
  setModified(true);
  closeChange();
}

// Jobs.

void CopyJob::execute() { picture()->copy(); }
void CutSelectionJob::execute() { picture()->cutSelection(); }
void CutJob::execute() { picture()->cut(); }
void PasteJob::execute() { picture()->paste(); }
void ClearJob::execute() { picture()->clear(); }
void SelectAllJob::execute() { picture()->selectAll(); }
void SelectNoneJob::execute() { picture()->selectNone(); }
void InvertSelectionJob::execute() { picture()->invertSelection(); }
void CropJob::execute() { picture()->crop(); }
void AlphaSelectJob::execute() { picture()->selectByAlpha(mode_); }
void LoadChannelJob::execute() { picture()->loadSelectionFromChannel(index_); }
