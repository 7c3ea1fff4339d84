// The window calls of plugins/WinCalls.h over IWindow and IFrameWindow:
// system values, positions, styles, parents, frame rectangles, mapping,
// scrolling and painting.
#include <algorithm>

#include <QApplication>
#include <QStyle>

#include "platform/ui/GuiThread.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IWindow.h"

namespace {
// Resolves handles for the calls that may name the desktop or the object window, such as a new
// parent or owner. Calls that act on one real window go through ownWindow, which answers null for
// those two.
IWindow* windowOf(HWND window) {
  if (window == HWND_DESKTOP) return IWindow::desktopWindow();
  if (window == HWND_OBJECT) return IWindow::objectWindow();
  return IWindow::windowWithHandle(IWindowHandle(window));
}

// A real window: neither the desktop nor the object window.
IWindow* ownWindow(HWND window) {
  if (window == HWND_DESKTOP || window == HWND_OBJECT) return nullptr;
  return IWindow::windowWithHandle(IWindowHandle(window));
}

// Runs on the GUI thread because it reads the application's style. Before an application object
// exists there is no style to ask, and 16 is the answer.
int32_t scrollBarExtent() {
  return callOnGuiThread([]() -> int32_t {
    QStyle* style = QApplication::instance() ? QApplication::style() : nullptr;
    return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
  });
}

// SWP lists its fields as fl, cy, cx, y, x, so height comes before width and minY before minX. A
// window with no sibling above reports HWND_TOP.
SWP positionOf(IWindow& window) {
  IRectangle r = window.rect();
  IWindow* above = window.siblingAbove();
  return SWP{0, r.height(), r.width(), r.minY(), r.minX(), above ? above->handle().asUnsigned() : HWND_TOP,
             window.handle().asUnsigned()};
}

// A frame's handlers may adjust a new position and size first.
void adjust(IWindow& window, SWP& position) {
  IEvent event(IEvent::userMessage, &window);
  // mp1 is the address of the caller's record, so handlers change it in place. The address is good
  // only during this call.
  event.setMessage(WM_ADJUSTWINDOWPOS, reinterpret_cast<MPARAM>(&position), 0);
  window.dispatch(event);
}
}  // namespace

extern "C" int32_t WinQuerySysValue(HWND, int32_t index) {
  switch (index) {
    case SV_CXSCREEN: return IWindow::desktopSize().width();
    case SV_CYSCREEN: return IWindow::desktopSize().height();
    case SV_CXVSCROLL:
    case SV_CYHSCROLL: return scrollBarExtent();
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER: return IFrameWindow::sizingBorderWidth();
    // Button width and height both answer the title bar's height, so the buttons count as square.
    case SV_CYTITLEBAR:
    case SV_CXMINMAXBUTTON:
    case SV_CYMINMAXBUTTON: return IFrameWindow::titleBarHeight();
    case SV_CXPOINTER:
    case SV_CYPOINTER: return 32;
    default: return 0;
  }
}

extern "C" int32_t WinQueryWindowPos(HWND window, SWP* position) {
  IWindow* w = ownWindow(window);
  if (!w || !position) return 0;
  return callOnGuiThread([&] {
    // Looked up again because the window may have gone before this ran on the GUI thread; w is
    // used only after this succeeds.
    if (!IWindow::windowWithHandle(IWindowHandle(window))) return 0;
    *position = positionOf(*w);
    return 1;
  });
}

extern "C" int32_t WinSetWindowPos(HWND window, HWND behind, int32_t x, int32_t y, int32_t cx, int32_t cy,
                                   uint32_t fl) {
  return callOnGuiThread([&]() -> int32_t {
    IWindow* w = ownWindow(window);
    if (!w) return 0;
    if (fl & (SWP_MOVE | SWP_SIZE)) {
      SWP old = positionOf(*w);
      // Starting from the old position keeps whatever the flags leave out: with SWP_MOVE alone, a
      // cx and cy of 0 are ignored and the size stays.
      SWP next = old;
      next.fl = fl;
      if (fl & SWP_MOVE) {
        next.x = x;
        next.y = y;
      }
      if (fl & SWP_SIZE) {
        next.cx = cx;
        next.cy = cy;
      }
      if (!(fl & SWP_NOADJUST) && dynamic_cast<IFrameWindow*>(w)) adjust(*w, next);
      // Handlers run by adjust may have destroyed the window, so w is not used again until its
      // handle still resolves. The same check follows the change message below.
      if (!IWindow::windowWithHandle(IWindowHandle(window))) return 0;
      // A negative size becomes an empty rectangle rather than an inverted one: x 10 with cx -5
      // gives left 10 and right 10.
      w->moveSizeTo(IRectangle(next.x, next.y, next.x + std::max(next.cx, 0), next.y + std::max(next.cy, 0)));
      IEvent changed(IEvent::userMessage, w);
      changed.setMessage(WM_WINDOWPOSCHANGED, reinterpret_cast<MPARAM>(&next), reinterpret_cast<MPARAM>(&old));
      w->dispatch(changed);
      if (!IWindow::windowWithHandle(IWindowHandle(window))) return 0;
    }
    // A `behind` that names no window leaves the order as it is, and the call goes on.
    if (fl & SWP_ZORDER) {
      if (behind == HWND_TOP) w->raise();
      else if (behind == HWND_BOTTOM) w->lower();
      else if (IWindow* sibling = ownWindow(behind)) w->placeBehind(sibling);
    }
    // With both flags given, hiding comes last and wins.
    if (fl & SWP_SHOW) w->show();
    if (fl & SWP_HIDE) w->hide();
    if (fl & SWP_ACTIVATE) {
      if (auto* frame = dynamic_cast<IFrameWindow*>(w)) frame->activate();
      else w->setFocus();
    }
    // Other windows ignore these three flags.
    if (auto* frame = dynamic_cast<IFrameWindow*>(w)) {
      if (fl & SWP_MINIMIZE) frame->sendSystemCommand(SC_MINIMIZE);
      if (fl & SWP_MAXIMIZE) frame->sendSystemCommand(SC_MAXIMIZE);
      if (fl & SWP_RESTORE) frame->sendSystemCommand(SC_RESTORE);
    }
    return 1;
  });
}

extern "C" uint32_t WinQueryWindowULong(HWND window, int32_t index) {
  IWindow* w = ownWindow(window);
  // 0 is also what a window with no style bits set answers, so callers cannot tell the two apart.
  if (!w || index != QWL_STYLE) return 0;
  return w->styleBits();
}

extern "C" int32_t WinSetWindowBits(HWND window, int32_t index, uint32_t data, uint32_t mask) {
  IWindow* w = ownWindow(window);
  if (!w || index != QWL_STYLE) return 0;
  w->setStyleBits(data, mask);
  return 1;
}

extern "C" int32_t WinSetParent(HWND window, HWND parent, int32_t) {
  IWindow* w = ownWindow(window);
  IWindow* p = windowOf(parent);
  // A zero parent is let through, but a nonzero one must resolve. A window cannot be its own
  // parent.
  if (!w || (parent && !p) || p == w) return 0;
  w->setParent(p);
  return 1;
}

extern "C" int32_t WinSetOwner(HWND window, HWND owner) {
  IWindow* w = ownWindow(window);
  IWindow* o = windowOf(owner);
  if (!w || (owner && !o) || o == w) return 0;
  w->setOwner(o);
  return 1;
}

extern "C" int32_t WinCalcFrameRect(HWND frame, RECTL* rect, int32_t frameToClient) {
  // The cast of a null window is null, so one test covers unknown handles and windows that are not
  // frames.
  auto* f = dynamic_cast<IFrameWindow*>(ownWindow(frame));
  if (!f || !rect) return 0;
  IRectangle given(rect->xLeft, rect->yBottom, rect->xRight, rect->yTop);
  IRectangle result = frameToClient ? f->clientRectFor(given) : f->frameRectFor(given);
  *rect = RECTL{result.minX(), result.minY(), result.maxX(), result.maxY()};
  return 1;
}

extern "C" int32_t WinMapWindowPoints(HWND from, HWND to, POINTL* points, int32_t count) {
  IWindow* source = from == HWND_DESKTOP ? nullptr : ownWindow(from);
  IWindow* target = to == HWND_DESKTOP ? nullptr : ownWindow(to);
  // Null stands for the desktop in mapPoint, so an unknown handle must be refused here or it would
  // be mapped as the desktop. Null `points` is accepted when count is 0.
  if ((from != HWND_DESKTOP && !source) || (to != HWND_DESKTOP && !target) || (count > 0 && !points)) return 0;
  for (int32_t i = 0; i < count; ++i) {
    IPoint mapped = IWindow::mapPoint(IPoint(points[i].x, points[i].y), source, target);
    points[i] = POINTL{mapped.x(), mapped.y()};
  }
  return 1;
}

extern "C" int32_t WinScrollWindow(HWND window, int32_t dx, int32_t dy, const RECTL* scroll, const RECTL* clip,
                                   void*, RECTL* update, uint32_t flags) {
  IWindow* w = ownWindow(window);
  if (!w) return 0;
  IRectangle area = scroll ? IRectangle(scroll->xLeft, scroll->yBottom, scroll->xRight, scroll->yTop) : w->clientRect();
  // Only the overlap scrolls: x from 0 to 100 clipped to 50 to 200 leaves 50 to 100.
  if (clip) area = area & IRectangle(clip->xLeft, clip->yBottom, clip->xRight, clip->yTop);
  IRectangle uncovered = w->scrollContents(dx, dy, area, flags & SW_INVALIDATERGN);
  if (update) *update = RECTL{uncovered.minX(), uncovered.minY(), uncovered.maxX(), uncovered.maxY()};
  return 1;
}

extern "C" int32_t WinUpdateWindow(HWND window) {
  // The desktop and object handles answer 0 here, like an unknown window.
  IWindow* w = ownWindow(window);
  if (!w) return 0;
  w->flushPaint();
  return 1;
}
