/*
 * Keeps one small bitmap button's state in step with the mouse. The handlers attached in the
 * constructor pass paints, clicks and moves in; a click changes pressed_ as kind_ demands, asks
 * for a repaint and posts the command. Pointer capture doubles as the mark that the pointer is
 * over the button: the first move takes it, and a later move found outside gives it up. Grouped
 * buttons share one static pointer to the pressed one, through which press() releases its
 * predecessor.
 */
#include "printing/PrintPreviewButton.h"

#include "app/AppModel.h"
#include "imagestore/Vore.h"
#include "platform/base/Clock.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/gfx/GuiError.h"
#include "platform/ui/ScreenDrawing.h"

namespace {
constexpr int32_t kReleasedCell = 0;
constexpr int32_t kPressedCell = 1;
constexpr int32_t kHighlightedCell = 2;
// Without an application model the model's default delay holds.
constexpr uint32_t kDefaultBubbleDelay = 300;
}  // namespace

PrintPreviewButton::PrintPreviewButton(uint32_t id, IWindow* parent, IWindow* owner, uint8_t kind, bool pressed)
    : ICanvas(id, parent, owner, IRectangle(0, 0, kCellSize, kCellSize)),
      kind_(kind),
      bubble_(id, this),
      pressed_(pressed ? 1 : 0),
      paintHandler_(this),
      mouseHandler_(this) {
  setMinimumSize(ISize(kCellSize, kCellSize));
  paintHandler_.handleEventsFor(this);
  mouseHandler_.handleEventsFor(this);
}

PrintPreviewButton::~PrintPreviewButton() {
  // The shared pointer must not outlive the button, or the next press() in the group would write
  // to a destroyed one.
  if (groupPressed_ == this) groupPressed_ = nullptr;
  mouseHandler_.stopHandlingEventsFor(this);
  paintHandler_.stopHandlingEventsFor(this);
  if (hasPointerCaptured()) releasePointer();
}

void PrintPreviewButton::press() {
  if (pressed_) return;
  pressed_ = 1;
  refresh();
  if (kind_ != kGrouped) return;
  // The former button changes state and repaints but posts no command, so the owner hears just of
  // the new choice.
  if (groupPressed_ && groupPressed_ != this) {
    groupPressed_->pressed_ = 0;
    groupPressed_->refresh();
  }
  groupPressed_ = this;
}

void PrintPreviewButton::drawCell(HPS ps, int32_t cell) const {
  const HBITMAP strip = loadBitmap(id());
  // Target corners are inclusive, source corners exclusive: cell 1 copies (24, 0) to (48, 24) onto
  // (0, 0) to (23, 23).
  const POINTL points[4] = {{0, 0}, {kCellSize - 1, kCellSize - 1}, {cell * kCellSize, 0},
                            {(cell + 1) * kCellSize, kCellSize}};
  const int32_t drawn = GpiWCBitBlt(ps, strip, 4, points, ROP_SRCCOPY, BBO_IGNORE);
  // Deleted before the result is tested, so that the throw below does not leak the bitmap.
  GpiDeleteBitmap(strip);
  if (drawn != GPI_OK)
    throwGuiError("GpiWCBitBlt", ILOCATION("PrintPreviewButton", "PrintPreviewButton::drawCell(HPS,int32_t)"));
}

void PrintPreviewButton::drawCellNow(int32_t cell) {
  // Draws at once, outside a paint event. The highlight is not stored, so the next paintWindow
  // shows the released or pressed cell again.
  if (HPS ps = screenPresSpace(*this)) drawCell(ps, cell);
}

bool PrintPreviewButton::paintWindow(IPaintEvent& event) {
  drawCell(event.presSpaceHandle(), pressed_ ? kPressedCell : kReleasedCell);
  return true;
}

void PrintPreviewButton::postCommand() {
  if (IWindow* target = owner()) target->postCommand(id(), ICommandEvent::unknownSource);
}

bool PrintPreviewButton::mouseClicked(IMouseClickEvent& event) {
  if (event.mouseButton() != IMouseClickEvent::button1) return false;
  const IMouseClickEvent::MouseAction action = event.mouseAction();
  switch (kind_) {
    case kToggle:
      if (action != IMouseClickEvent::down) return false;
      pressed_ = pressed_ ? 0 : 1;
      refresh();
      postCommand();
      return true;
    case kGrouped:
      if (action != IMouseClickEvent::down) return false;
      // The pressed one posts nothing.
      if (pressed_) return true;
      press();
      postCommand();
      return true;
    default:
      if (action == IMouseClickEvent::down) {
        pressed_ = 1;
        refresh();
        capturePointer();
        return true;
      }
      // A push button posts on the button's release, and not after mouseMoved has given up the
      // capture.
      if (action != IMouseClickEvent::up || !hasPointerCaptured()) return false;
      pressed_ = 0;
      releasePointer();
      refresh();
      postCommand();
      return true;
  }
}

bool PrintPreviewButton::mouseMoved(IMouseEvent&) {
  // Without the capture, moves outside the button would not arrive here and leaving it would go
  // unnoticed.
  if (!hasPointerCaptured()) {
    capturePointer();
    if (!pressed_) drawCellNow(kHighlightedCell);
    bubbleShown_ = false;
    hoverStart_ = msCount();
    return false;
  }
  if (!isPointerOverWindow(handle())) {
    releasePointer();
    if (pressed_ && kind_ != kToggle && kind_ != kGrouped) {
      // A push abandoned off the button: no command follows.
      pressed_ = 0;
      refresh();
    } else if (!pressed_) {
      drawCellNow(kReleasedCell);
    }
    bubble_.hide();
    bubbleShown_ = false;
    return false;
  }
  const uint32_t delay = theAppModel ? theAppModel->bubbleHelpDelay() : kDefaultBubbleDelay;
  // The time counts from the pointer's entry and is tested only on a move: with a delay of 300, a
  // move at 300 ms shows nothing, one at 301 does.
  if (!bubbleShown_ && msCount() - hoverStart_ > delay) {
    bubbleShown_ = true;
    bubble_.moveTo(mapPoint(IPoint(kCellSize, kCellSize), this, nullptr));
    bubble_.raise();
    bubble_.show();
  }
  return false;
}
