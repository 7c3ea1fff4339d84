// Pointer input of the image frames: one undoable action a button press,
// handed to the current tool, and the drag of the floating selection with
// the second button.
#include "picture/Picture.h"

#include "platform/base/Clock.h"
#include "tools/Tool.h"

namespace {
// Pointer moves this soon after the press do not start a selection drag.
constexpr uint32_t kDragDelayMs = 300;

IPoint pixelOf(const FixedLocation& location) { return IPoint(location.x >> 16, location.y >> 16); }
}  // namespace

bool Picture::acceptsToolInput() const { return editTarget() == 0 && currentTool; }

bool Picture::acceptsSelectionDrag() const {
  return editTarget() == 0 && !(currentTool && currentTool->isPathTool());
}

void Picture::growChangedRect() {
  setChangedRect(changedRectValid() ? (changedRect() | dirtyRect()) : dirtyRect());
}

void Picture::mergeDirtyRect() {
  growChangedRect();
  notify(NotifyDraw);
}

int32_t Picture::toolButtonDown(const FixedLocation& location) {
  if (!acceptsToolInput()) return 0;
  openChange(targetKind());
  strokeActive_ = true;
  const int32_t result = currentTool->buttonDown(location, *this);
  if (result) mergeDirtyRect();
  return result;
}

int32_t Picture::toolMouseMove(const FixedLocation& location) {
  if (!acceptsToolInput()) return 0;
  const int32_t result = currentTool->mouseMove(location, *this);
  if (result) mergeDirtyRect();
  return result;
}

int32_t Picture::toolButtonRepeat(const FixedLocation& location) {
  if (!acceptsToolInput() || currentTool->isPathTool()) return 0;
  const int32_t result = currentTool->buttonRepeat(location, *this);
  if (result) mergeDirtyRect();
  return result;
}

int32_t Picture::toolButtonUp(const FixedLocation& location) {
  if (!acceptsToolInput()) return 0;
  strokeActive_ = false;
  const int32_t result = currentTool->buttonUp(location, *this);
  // What the tool changes on the release belongs to the action's area too,
  // or undo would redraw too little of it.
  if (result) growChangedRect();
  if (isDirty()) paintTarget()->makeThumbnail();
  closeChange();
  if (result) notify(NotifyDraw);
  notify(NotifyDrawComp);
  return result;
}

int32_t Picture::beginSelectionDrag(const FixedLocation& location) {
  if (!acceptsSelectionDrag()) return 0;
  dragPending_ = true;
  dragFirstMove_ = true;
  dragStart_ = location;
  selection()->setOrigin(pixelOf(location));
  setDirtyRect(IRectangle(size()));
  setDirty(false);
  dragStartTime_ = msCount();
  return 1;
}

int32_t Picture::moveSelectionDrag(const FixedLocation& location) {
  if (!acceptsSelectionDrag()) return 0;
  // The counter wraps at 2^32; the difference of two readings does not.
  if (uint32_t(msCount() - dragStartTime_) <= kDragDelayMs) return 0;
  if (!isSelectionFloating() || transforming()) return 0;
  if (dragFirstMove_) {
    openChange(targetKind());
    dragFirstMove_ = false;
  }
  SelectedArea* area = selection();
  const IPoint before = area->dragOffset();
  IRectangle old = area->bounds();
  old.moveBy(before);
  area->moveTo(pixelOf(location));
  const IPoint after = area->dragOffset();
  IRectangle now = area->bounds();
  now.moveBy(after);
  setDirtyRect(old | now);
  setDirty(true);
  moveTransformCorners(after - before);
  setModified(true);
  notify(NotifyDraw);
  return 1;
}

int32_t Picture::endSelectionDrag(const FixedLocation& location) {
  if (editTarget() != 0) return 0;
  dragPending_ = false;
  if (!acceptsSelectionDrag()) return 0;
  if (!isSelectionFloating() || transforming()) return 0;
  SelectedArea* area = selection();
  if (pixelOf(location) == pixelOf(dragStart_)) {
    // A click without movement opened nothing. A drag that came back to
    // where it started has opened the change: the selection returns to its
    // place and the change is closed.
    if (dragFirstMove_ || !pendingSnapshot()) return 0;
    IRectangle old = area->bounds();
    old.moveBy(area->dragOffset());
    area->moveTo(pixelOf(location));
    setDirtyRect(old | area->bounds());
    setDirty(true);
    closeChange();
    notify(NotifyDraw);
    notify(NotifyDrawComp);
    return 1;
  }
  if (location.flags == 2) {
    // Ctrl alone: a copy stays behind at the old place.
    area->fixOffset(true);
    area->makeEdgeMap();
    updateDisplay(area->bounds(), nullptr);
    setDirtyRect(area->bounds());
  } else {
    const IRectangle old = area->bounds();
    area->fixOffset(false);
    area->makeEdgeMap();
    const IRectangle both = old | area->bounds();
    updateDisplay(both, nullptr);
    setDirtyRect(both);
  }
  setDirty(true);
  area->makeThumbnail();
  closeChange();
  notify(NotifyDraw);
  notify(NotifyDrawComp);
  return 1;
}

int32_t Picture::cancelToolAction() {
  if (editTarget() != 0) return 0;
  if (dragPending_) {
    selection()->setOrigin(IPoint(0, 0));
    notify(NotifyRefresh);
  } else if (strokeActive_) {
    notify(NotifyRefresh);
  }
  dragPending_ = false;
  strokeActive_ = false;
  restoreBackup();
  return 1;
}

void Picture::restoreBackup() {
  if (!pendingSnapshot_) return;
  BasePicture* snapshot = pendingSnapshot_;
  pendingSnapshot_ = nullptr;
  restore(snapshot);
}
