/*
 * Lays out two child windows side by side with a draggable bar between them, and collapses the
 * second one to the right edge. Moves of the bar end in layout, which clamps the position and
 * stores it in bar_ together with the window width it was made for; windowResize needs that pair
 * to keep the right part's width. mouseClicked captures the pointer for a drag or toggles at the
 * grip, and mouseMoved follows a captured pointer. With fewer than two children, painting and
 * mouse input are left unhandled.
 */
#include "panels/SplitWindow.h"

#include <algorithm>
#include <vector>

#include "platform/base/IException.h"

namespace {
constexpr IColor kPaleGrey(204, 204, 204);
// The grip: end pieces of 10 x 10 above and below a middle of 10 x 40.
constexpr int32_t kGripEndHeight = 10;
constexpr int32_t kGripMiddleHalf = 20;
// The bar follows the pointer at its centre.
constexpr int32_t kPointerToBar = 5;
}  // namespace

// ---------------------------------------------------------------- handlers

bool SplitWindowPaintHandler::paintWindow(IPaintEvent& event) {
  return guardHandler("SplitWindowPaintHandler::paintWindow(IPaintEvent&)", false,
                      [&] { return split_->paintWindow(event); });
}

bool SplitWindowResizeHandler::windowResize(IResizeEvent& event) {
  return guardHandler("SplitWindowResizeHandler::windowResize(IResizeEvent&)", false,
                      [&] { return split_->windowResize(event); });
}

bool SplitWindowMouseHandler::mouseClicked(IMouseClickEvent& event) {
  return guardHandler("SplitWindowMouseHandler::mouseClicked(IMouseClickEvent&)", false,
                      [&] { return split_->mouseClicked(event); });
}

bool SplitWindowMouseHandler::mouseMoved(IMouseEvent& event) {
  return guardHandler("SplitWindowMouseHandler::mouseMoved(IMouseEvent&)", false,
                      [&] { return split_->mouseMoved(event); });
}

bool SplitWindowMouseHandler::mousePointerChange(IMousePointerEvent&) { return false; }

// ---------------------------------------------------------------- the split window

SplitWindow::SplitWindow(uint32_t id, IWindow* parent, IWindow* owner)
    : ICanvas(id, parent, owner),
      barBitmap_(kBarBitmap),
      openGripEndBitmap_(kOpenGripEndBitmap),
      collapsedGripEndBitmap_(kCollapsedGripEndBitmap),
      gripMiddleBitmap_(kGripMiddleBitmap),
      paintHandler_(this),
      resizeHandler_(this),
      mouseHandler_(this) {
  setBackgroundColor(kPaleGrey);
  paintHandler_.handleEventsFor(this);
  resizeHandler_.handleEventsFor(this);
  mouseHandler_.handleEventsFor(this);
}

// The handlers are members and are destroyed before the canvas base they are attached to, so they
// are detached here.
SplitWindow::~SplitWindow() {
  mouseHandler_.stopHandlingEventsFor(this);
  resizeHandler_.stopHandlingEventsFor(this);
  paintHandler_.stopHandlingEventsFor(this);
}

bool SplitWindow::hasTwoChildren() const { return children().size() >= 2; }

bool SplitWindow::isCollapsed() const {
  // The comparison is unsigned: in a window narrower than the bar the right side wraps to a huge
  // number, and the pane counts as open.
  return uint32_t(bar_) >= uint32_t(size().width() - kBarWidth);
}

bool SplitWindow::isSplit() const { return !isCollapsed(); }

// Needs two children, which the callers check. With width 1000 and a bar 10 wide, left 700 gives
// the panes 0 to 700 and 710 to 1000. Left 995 is cut to 990, and the second pane then runs from
// 1000 to 1990, outside the window.
void SplitWindow::layout(int32_t left) {
  const ISize area = size();
  const int32_t w = area.width();
  const int32_t h = area.height();
  // Past the left edge the work area would vanish and the pane would count
  // as collapsed: the bar stops at 0.
  left = std::max(std::min(left, w - kBarWidth), 0);
  int32_t right = w - left - kBarWidth;
  // A right pane narrower than the bar goes out of sight at the right edge.
  if (right < kBarWidth) right = std::max(w - kBarWidth, 0);
  bar_ = left;
  laidOutWidth_ = w;
  const std::vector<IWindow*> panes = children();
  panes[0]->moveSizeTo(IRectangle(0, 0, left, h));
  panes[1]->moveSizeTo(IRectangle(left + kBarWidth, 0, left + kBarWidth + right, h));
  refresh(barRect());
}

void SplitWindow::setSplitPosition(int32_t x) {
  if (!hasTwoChildren() || x == bar_) return;
  layout(x);
  // Gives expand a target from the first move on. Later moves leave it alone; collapse replaces
  // it.
  if (!remembered_) remembered_ = bar_;
}

void SplitWindow::layoutDocked() {
  // setSplitPosition would return at once for an unchanged bar_, so layout is called directly.
  if (hasTwoChildren()) layout(bar_);
}

void SplitWindow::layoutUndocked() {
  const std::vector<IWindow*> panes = children();
  if (panes.size() == 1) panes[0]->moveSizeTo(IRectangle(size()));
}

void SplitWindow::collapse() {
  if (!isSplit()) return;
  // Saved before the move changes bar_; the test above keeps a second collapse from storing the
  // collapsed position.
  remembered_ = bar_;
  setSplitPosition(size().width() - kBarWidth);
}

void SplitWindow::expand() {
  if (isSplit() || !remembered_) return;
  setSplitPosition(*remembered_);
}

IRectangle SplitWindow::barRect() const { return IRectangle(bar_, 0, bar_ + kBarWidth, size().height()); }

IRectangle SplitWindow::gripRect() const {
  const int32_t m = size().height() / 2;
  return IRectangle(bar_, m - kGripHeight / 2, bar_ + kBarWidth, m + kGripHeight / 2);
}

// ---------------------------------------------------------------- events

bool SplitWindow::windowResize(IResizeEvent& event) {
  const std::vector<IWindow*> panes = children();
  if (panes.empty()) return false;
  if (panes.size() == 1) {
    panes[0]->moveSizeTo(IRectangle(event.newSize()));
    return true;
  }
  // The right pane keeps the width it had at the last layout; before the
  // first one the bar stays where it was set.
  const int32_t left = laidOutWidth_ > 0 ? event.newSize().width() - (laidOutWidth_ - bar_) : bar_;
  layout(left);
  return true;
}

bool SplitWindow::paintWindow(IPaintEvent& event) {
  if (!hasTwoChildren()) return false;
  event.clearBackground(kPaleGrey);
  const HPS ps = event.presSpaceHandle();
  const IExceptionLocation where = ILOCATION("SplitWindow", "SplitWindow::paintWindow(IPaintEvent&)");
  const int32_t h = size().height();
  const int32_t m = h / 2;
  const int32_t right = bar_ + kBarWidth - 1;
  const int32_t half = kGripHeight / 2;
  const ISize piece(kBarWidth, kGripEndHeight);
  // Drawn first, as the grip goes on top of it. At height 500 with a grip 60 high, its pieces
  // cover y 220 to 229, 230 to 269 and 270 to 279.
  drawWholeBitmap(ps, barBitmap_, ISize(kBarWidth, kBarWidth), IPoint(bar_, 0), IPoint(right, h - 1), where);
  const LoadedBitmap& end = isCollapsed() ? collapsedGripEndBitmap_ : openGripEndBitmap_;
  drawWholeBitmap(ps, end, piece, IPoint(bar_, m - half), IPoint(right, m - half + kGripEndHeight - 1), where);
  drawWholeBitmap(ps, end, piece, IPoint(bar_, m + kGripMiddleHalf), IPoint(right, m + half - 1), where);
  drawWholeBitmap(ps, gripMiddleBitmap_, ISize(kBarWidth, 2 * kGripMiddleHalf), IPoint(bar_, m - kGripMiddleHalf),
                  IPoint(right, m + kGripMiddleHalf - 1), where);
  return true;
}

bool SplitWindow::mouseClicked(IMouseClickEvent& event) {
  if (!hasTwoChildren() || event.window() != this || id() != kWindowId) return false;
  if (event.mouseButton() != IMouseClickEvent::button1) return false;
  const IPoint& p = event.mousePosition();
  // A drag ends at the release wherever the pointer is: the bar stops at
  // the edges while the pointer goes on.
  if (event.mouseAction() == IMouseClickEvent::up && hasPointerCaptured()) {
    // Returning from here keeps a drag that ends over the grip from toggling the pane.
    releasePointer();
    refresh(barRect());
    flushPaint();
    return true;
  }
  if (!barRect().contains(p)) return false;
  const bool onGrip = gripRect().contains(p);
  switch (event.mouseAction()) {
    case IMouseClickEvent::down:
      // The capture is also the mark of a running drag, which mouseMoved and the release test; a
      // press on the grip does not set it.
      if (!onGrip && !hasPointerCaptured()) capturePointer();
      break;
    case IMouseClickEvent::up:
      if (onGrip) {
        if (isSplit()) collapse();
        else expand();
      }
      break;
    default:
      break;
  }
  return true;
}

bool SplitWindow::mouseMoved(IMouseEvent& event) {
  if (!hasTwoChildren() || event.window() != this || id() != kWindowId || !hasPointerCaptured()) return false;
  // Pointer x 705 puts the bar at 700; x 2 gives -3, which layout raises to 0.
  setSplitPosition(event.mousePosition().x() - kPointerToBar);
  return true;
}
