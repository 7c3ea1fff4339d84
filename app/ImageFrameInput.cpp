// The document window's input: clicks, moves, the pointer shapes, the keys
// and the timer tick of its image window, title bar and size grip.
#include "app/ImageFrame.h"

#include "app/MainWindow.h"
#include "app/WorkArea.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"

namespace {
// Highest valid zoom index: the '+' key stops here, so it never passes setZoom a step beyond the
// tables.
constexpr uint8_t kLastZoomStep = kZoomSteps - 1;
}  // namespace

// Each input event gets a fresh snapshot, so input_ works with the zoom and scroll offsets of that
// moment. An index outside the tables falls back to one-to-one, which keeps both array reads in
// bounds.
ImageView ImageFrame::view() const {
  const uint8_t step = zoomIndex_ < kZoomSteps ? zoomIndex_ : uint8_t(kZoomOneToOne);
  return ImageView{static_cast<int32_t>(zoomNumerator[step]), static_cast<int32_t>(zoomDenominator[step]),
                   zoomStep16(step), scrollX_, scrollY_};
}

bool ImageFrame::mouseClicked(IMouseClickEvent& event) {
  const uint32_t id = event.window()->id();
  // While maximized, title-bar clicks are answered true and go no further; only a double click is
  // passed on, as are all clicks when not maximized.
  if (id == FID_TITLEBAR) return maximized_ && event.mouseAction() != IMouseClickEvent::doubleClick;
  if (id == kSizeGripId) {
    if (maximized_) return false;
    if (event.mouseAction() == IMouseClickEvent::down && !sizeGrip_.hasPointerCaptured()) {
      sizeGrip_.capturePointer();
      // The start point is mapped out of the grip's own coordinates because the grip travels with
      // the frame during the drag.
      gripStart_ = IWindow::mapPoint(event.mousePosition(), &sizeGrip_, nullptr);
      gripStartRect_ = rect();
    } else if (event.mouseAction() == IMouseClickEvent::up && sizeGrip_.hasPointerCaptured()) {
      sizeGrip_.releasePointer();
    }
    return false;
  }
  if (id != kImageWindowId || !picture_) return false;
  return input_.clicked(event, *picture_, view());
}

bool ImageFrame::mouseMoved(IMouseEvent& event) {
  const uint32_t id = event.window()->id();
  if (id == kSizeGripId) {
    if (!sizeGrip_.hasPointerCaptured()) return true;
    const IPoint at = IWindow::mapPoint(event.mousePosition(), &sizeGrip_, nullptr);
    const IPoint delta(at.x() - gripStart_.x(), at.y() - gripStart_.y());
    const IRectangle before = rect();
    // Sized from the rectangle at the press plus the whole pointer travel, not from the previous
    // move, so limiting errors cannot add up. A press at (300, 200) with the pointer now at (320,
    // 190) gives delta (20, -10) on gripStartRect_.
    const IRectangle after = sizeGripRect(gripStartRect_, delta, workArea_->size());
    moveSizeTo(after);
    // The union covers the strip a shrinking frame leaves behind as well as the area a growing one
    // takes.
    workArea_->refresh(before | after);
    return true;
  }
  if (id != kImageWindowId) return false;
  if (picture_) input_.moved(event, *picture_, view());
  return true;
}

bool ImageFrame::mousePointerChange(IMousePointerEvent& event) {
  chooseFramePointer(event, toolPointer_);
  return true;
}

bool ImageFrame::virtualKeyPress(IKeyboardEvent& event) {
  if (event.isUpTransition()) return false;
  // Focus moves before the key is examined, so even keys answered false bring it to the image
  // window.
  imageWindow_.setFocus();
  if (event.virtualKey() == IKeyboardEvent::esc) {
    if (picture_) input_.cancel(*picture_);
    return true;
  }
  if (event.isShiftDown()) return false;
  // The keys count as handled whatever the scroll answers.
  const bool ctrl = event.isCtrlDown();
  switch (event.virtualKey()) {
    case IKeyboardEvent::home:
      // The box moves first, and the position read back from the bar drives the view, so the two
      // agree.
      if (ctrl) trackVertical(verticalScrollBar_.moveScrollBoxTo(0).scrollBoxPosition());
      else trackHorizontal(horizontalScrollBar_.moveScrollBoxTo(0).scrollBoxPosition());
      return true;
    case IKeyboardEvent::end:
      if (ctrl) trackVertical(verticalScrollBar_.moveScrollBoxTo(verticalScrollBar_.highEnd()).scrollBoxPosition());
      else trackHorizontal(horizontalScrollBar_.moveScrollBoxTo(horizontalScrollBar_.highEnd()).scrollBoxPosition());
      return true;
    case IKeyboardEvent::pageUp: ctrl ? pageLeft() : pageUp(); return true;
    case IKeyboardEvent::pageDown: ctrl ? pageRight() : pageDown(); return true;
    case IKeyboardEvent::left: lineLeft(); return true;
    case IKeyboardEvent::right: lineRight(); return true;
    case IKeyboardEvent::up: lineUp(); return true;
    case IKeyboardEvent::down: lineDown(); return true;
    default: return false;
  }
}

bool ImageFrame::characterKeyPress(IKeyboardEvent& event) {
  if (event.isUpTransition()) return false;
  switch (event.character()) {
    case '+':
      if (zoomIndex_ < kLastZoomStep) setZoom(uint8_t(zoomIndex_ + 1), false);
      return true;
    case '-':
      // Without the test, step 0 would wrap to 255 in uint8_t.
      if (zoomIndex_ > 0) setZoom(uint8_t(zoomIndex_ - 1), false);
      return true;
    case '=':
      if (zoomIndex_ != kZoomOneToOne) setZoom(uint8_t(kZoomOneToOne), false);
      return true;
    default:
      return false;
  }
}

bool ImageFrame::tick(ITimerEvent&) {
  if (!picture_) return false;
  return input_.tick(*picture_, view());
}

bool ImageFrame::ImageTimerHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::timer || !theMainWindow) return false;
  auto& timer = static_cast<ITimerEvent&>(event);
  const uint32_t mainTimer = theMainWindow->timerId();
  // Only the low 16 bits are compared, so 0x10007 matches 0x0007; a main timer id of zero matches
  // nothing.
  if (!mainTimer || (timer.timerId() & 0xFFFF) != (mainTimer & 0xFFFF)) return false;
  static const char* const name = "ImageTimerHandler::tick(ITimerEvent&)";
  return guardHandler(name, true, [&] { return owner_->tick(timer); });
}
