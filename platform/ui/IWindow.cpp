/*
 * Implements windows as an IWindow, which holds the framework's state, joined to a WindowBridge,
 * which filters the events of a Qt widget. The bridge turns Qt events into framework events and
 * calls dispatch, which tries the handlers newest first and then defaultProcessing, where commands
 * and pop-up requests move on to the owner or parent. Rectangles count upwards from the parent's
 * lower edge, so placeWidget and updateRect flip them against its height. Widget work belongs on
 * the GUI thread, while surfaces carry a lock because other threads may draw. The shared alive_
 * flag tells running code that a handler destroyed its window.
 */
#include "platform/ui/IWindow.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>

#include "platform/base/IException.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/system/DosMessage.h"
#include "platform/system/WinError.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/MenuModel.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ScreenDrawing.h"
#include "platform/ui/WinClass.h"
#include "platform/ui/WindowBridge.h"

namespace {
std::mutex registryLock;
// Holds the addresses of living windows and is read and changed under registryLock. Being a local
// static, the set exists as soon as the first window registers, even during static initialisation.
std::set<const IWindow*>& registry() {
  static std::set<const IWindow*> windows;
  return windows;
}

HandlerExceptionReporter reporter = nullptr;
}  // namespace

IKeyState keyState(Qt::KeyboardModifiers m) {
  return IKeyState{(m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0, (m & Qt::AltModifier) != 0};
}

namespace {

IMouseClickEvent::MouseButton frameworkButton(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton: return IMouseClickEvent::button2;
    case Qt::MiddleButton: return IMouseClickEvent::button3;
    // Any further mouse button, such as back or forward, counts as button1.
    default: return IMouseClickEvent::button1;
  }
}

}  // namespace

IKeyboardEvent::VirtualKey virtualKey(int key) {
  switch (key) {
    case Qt::Key_Escape: return IKeyboardEvent::esc;
    case Qt::Key_Enter: return IKeyboardEvent::enter;
    case Qt::Key_Return: return IKeyboardEvent::newLine;
    case Qt::Key_Backspace: return IKeyboardEvent::backSpace;
    case Qt::Key_Tab: return IKeyboardEvent::tab;
    case Qt::Key_Backtab: return IKeyboardEvent::backTab;
    case Qt::Key_Space: return IKeyboardEvent::space;
    case Qt::Key_Left: return IKeyboardEvent::left;
    case Qt::Key_Right: return IKeyboardEvent::right;
    case Qt::Key_Up: return IKeyboardEvent::up;
    case Qt::Key_Down: return IKeyboardEvent::down;
    case Qt::Key_PageUp: return IKeyboardEvent::pageUp;
    case Qt::Key_PageDown: return IKeyboardEvent::pageDown;
    case Qt::Key_Home: return IKeyboardEvent::home;
    case Qt::Key_End: return IKeyboardEvent::end;
    case Qt::Key_Insert: return IKeyboardEvent::insert;
    case Qt::Key_Delete: return IKeyboardEvent::deleteKey;
    case Qt::Key_Shift: return IKeyboardEvent::shift;
    case Qt::Key_Control: return IKeyboardEvent::ctrl;
    case Qt::Key_Alt: return IKeyboardEvent::alt;
    default:
      // Relies on twelve consecutive values in both enumerations: F3 is Key_F1 + 2 and becomes f1
      // + 2.
      if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<IKeyboardEvent::VirtualKey>(IKeyboardEvent::f1 + (key - Qt::Key_F1));
      return IKeyboardEvent::noVirtualKey;
  }
}

namespace {

Qt::CursorShape cursorShape(IPointer pointer) {
  switch (pointer) {
    case IPointer::wait: return Qt::WaitCursor;
    case IPointer::text: return Qt::IBeamCursor;
    case IPointer::cross: return Qt::CrossCursor;
    case IPointer::move: return Qt::SizeAllCursor;
    case IPointer::sizeAll: return Qt::SizeAllCursor;
    case IPointer::hand: return Qt::OpenHandCursor;
    case IPointer::forbidden: return Qt::ForbiddenCursor;
    case IPointer::sizeHorizontal: return Qt::SizeHorCursor;
    case IPointer::sizeVertical: return Qt::SizeVerCursor;
    case IPointer::sizeDiagonal: return Qt::SizeFDiagCursor;
    default: return Qt::ArrowCursor;
  }
}

// Runs `work` with the window's widget on the GUI thread, when it has one.
template <class F>
void onWidget(const IWindow& window, F&& work) {
  runOnGuiThread([&] {
    if (QWidget* w = window.widget()) work(w);
  });
}

// A question to the widget; false without one.
template <class F>
bool widgetAnswers(const IWindow& window, F&& question) {
  return callOnGuiThread([&] {
    QWidget* w = window.widget();
    return w && question(w);
  });
}

// Counts a bridge's nested Qt event deliveries.
struct EventScope {
  explicit EventScope(WindowBridge* b) : bridge(b) { ++bridge->eventDepth; }
  // The bridge must still exist here. That is why the window's destructor, on seeing a depth above
  // zero, leaves the bridge to deleteLater instead of deleting it at once.
  ~EventScope() { --bridge->eventDepth; }
  WindowBridge* bridge;
};
}  // namespace

int desktopHeight() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 0;
}

// ---------------------------------------------------------------- guard

void setHandlerExceptionReporter(HandlerExceptionReporter r) { reporter = r; }
HandlerExceptionReporter handlerExceptionReporter() { return reporter; }

// Runs one piece of work and turns an exception into a report and the answer answerOnError. The
// name is added to the error first, so the report tells which call failed. dispatch asks for true
// on error, so a handler that throws ends the event as if it had processed it.
bool guardHandlerCall(const char* name, bool answerOnError, bool (*work)(void*), void* context) {
  auto report = [&](IException& error) {
    error.addText(name);
    if (reporter) {
      try {
        reporter(error);
      } catch (...) {
        // The reporter must not raise; nothing may cross the event loop.
      }
    }
  };
  try {
    return work(context);
  } catch (IException& error) {
    report(error);
  } catch (const std::exception& error) {
    IException wrapped(error.what());
    report(wrapped);
  } catch (...) {
    IException wrapped("An unknown exception was raised.");
    report(wrapped);
  }
  return answerOnError;
}

// ---------------------------------------------------------------- bridge

WindowBridge::WindowBridge(IWindow* window, QWidget* widget, bool customPainted)
    : window_(window), widget_(widget) {
  widget->installEventFilter(this);
  if (customPainted) {
    surface_ = std::make_unique<IGraphicSurface>();
    space_.surface = surface_.get();
    space_.window = true;
    // Drawing may happen on any thread; the screen follows on the GUI thread.
    surface_->onChange = [this](const QRect& rect) {
      // The posted update may run after the bridge has been deleted; the QPointer is null by then
      // and the update is dropped.
      QPointer<WindowBridge> self(this);
      postToGuiThread([self, rect] {
        if (self && self->widget_) self->widget_->update(rect);
      });
    };
    resizeSurface();
  }
}

WindowBridge::~WindowBridge() {
  if (widget_) widget_->removeEventFilter(this);
}

// Fits the off-screen picture to the widget. An unchanged size keeps the picture and the pending
// region. Otherwise the picture starts again in the background colour and all of it becomes
// invalid, so the next paint has the handlers redraw it. The size is at least 1 by 1, because a
// QImage of no size cannot be painted on.
void WindowBridge::resizeSurface() {
  if (!surface_ || !widget_) return;
  std::lock_guard<std::mutex> guard(surface_->lock);
  QSize size = widget_->size().expandedTo(QSize(1, 1));
  if (surface_->image.size() == size) return;
  surface_->image = QImage(size, QImage::Format_RGB32);
  surface_->image.fill(QColor(background.redMix(), background.greenMix(), background.blueMix()));
  invalid_ = QRegion(QRect(QPoint(0, 0), size));
}

// Gives a widget that Qt paints a transparent layer for drawing on top of it. The layer is made at
// the first request, so windows that nobody draws on do without it.
HPS WindowBridge::marksSpace() {
  if (!marks_) {
    marks_ = std::make_unique<IGraphicSurface>();
    marksSpace_.surface = marks_.get();
    marksSpace_.window = true;
    marks_->onChange = [this](const QRect& rect) {
      QPointer<WindowBridge> self(this);
      postToGuiThread([self, rect] {
        if (self && self->widget_) self->widget_->update(rect);
      });
    };
    // The new layer has no image yet, so the size comparison in clearMarks fails and creates a
    // transparent one.
    clearMarks(QRegion());
  }
  return &marksSpace_;
}

// Erases the marks within the region. When the widget's size has changed the whole layer is
// replaced and the region does not matter; with an unchanged size an empty region erases nothing.
void WindowBridge::clearMarks(const QRegion& region) {
  if (!marks_ || !widget_) return;
  std::lock_guard<std::mutex> guard(marks_->lock);
  QSize size = widget_->size().expandedTo(QSize(1, 1));
  if (marks_->image.size() != size) {
    marks_->image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    marks_->image.fill(Qt::transparent);
    return;
  }
  QPainter painter(&marks_->image);
  // Under the default composition mode, painting with a transparent colour would leave the marks
  // as they are; Clear really removes them.
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  for (const QRect& rect : region) painter.fillRect(rect, Qt::transparent);
}

// Paints the control first and the marks over it. Calling event() directly goes round the event
// filters, so this filter is not entered again. The answer true keeps Qt from painting the control
// a second time over the marks; false leaves the painting to Qt.
bool WindowBridge::paintWithMarks(QPaintEvent* event) {
  if (!marks_ || surface_ || source_ != widget_) return false;
  static_cast<QObject*>(widget_.data())->event(event);
  if (!widget_) return true;
  QPainter painter(widget_);
  std::lock_guard<std::mutex> guard(marks_->lock);
  painter.drawImage(event->rect(), marks_->image, event->rect());
  return true;
}

// Only notes what has to be redrawn and asks Qt for a paint; the handlers run later, in
// paintInvalid. Marks on the region are erased now, since what lay under them is about to change.
void WindowBridge::invalidate(const QRegion& region) {
  if (!widget_) return;
  clearMarks(region);
  invalid_ += region & QRect(QPoint(0, 0), widget_->size());
  widget_->update(region);
}

// Areas still waiting for a repaint have to travel with the pixels being scrolled. With a region
// of rows 0 to 99 and a shift of -20, pending rows 50 to 59 become 30 to 39, while pending rows 10
// to 15 leave the region and are forgotten.
void WindowBridge::scrollInvalid(const QRegion& region, const QPoint& shift) {
  const QRegion inside = invalid_ & region;
  if (inside.isEmpty()) return;
  invalid_ -= inside;
  invalid_ += inside.translated(shift) & region;
}

void WindowBridge::paintInvalid(const QRegion& region) {
  if (!surface_ || !widget_ || !window_) return;
  QRegion due = invalid_ & region;
  if (due.isEmpty()) return;
  // Taken off before the handlers run, so that an area a handler invalidates while painting stays
  // pending for the next paint.
  invalid_ -= due;
  // The handlers draw only what is to be painted; the paint that follows
  // copies it to the screen.
  PresSpace space;
  space.surface = surface_.get();
  space.window = true;
  space.quiet = true;
  space.clipped = true;
  space.clip = due;
  int height;
  {
    // The lock is held just long enough to read the height. std::mutex is not recursive, so
    // keeping it during dispatch would deadlock with drawing on this thread that takes it too.
    std::lock_guard<std::mutex> guard(surface_->lock);
    height = surface_->image.height();
  }
  // The event carries the bounding rectangle, the clip the exact region. Two small invalid corners
  // at opposite ends of the window give a rectangle over all of it, yet only the corners can be
  // drawn on.
  IPaintEvent event(window_, fromQt(due.boundingRect(), height), &space);
  window_->dispatch(event);
}

void WindowBridge::paint(QPaintEvent* event) {
  if (!surface_ || !window_) return;
  EventScope scope(this);
  paintInvalid(event->region());
  // A handler may have destroyed the window during paintInvalid; then there is no widget left to
  // copy to.
  if (!widget_) return;
  QPainter painter(widget_);
  std::lock_guard<std::mutex> guard(surface_->lock);
  painter.drawImage(event->rect(), surface_->image, event->rect());
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
  // The handlers run inside their guard; nothing else may cross Qt's
  // event dispatch either.
  try {
    if (bridge) bridge->paint(event);
  } catch (...) {
  }
}

// Makes mouse events on an inner widget of a control count as the window's own. Events of other
// kinds on that widget are left alone by eventFilter.
void WindowBridge::watch(QWidget* part) {
  parts_.append(part);
  part->installEventFilter(this);
  QObject::connect(part, &QObject::destroyed, this, [this, part] { parts_.removeAll(part); });
}

bool WindowBridge::eventFilter(QObject* object, QEvent* event) {
  bool isPart = object != widget_;
  if (isPart && !parts_.contains(object)) return false;
  if (isPart) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        break;
      default:
        return false;
    }
  }
  EventScope scope(this);
  // Remembered so that mouse() can convert positions from the inner widget's coordinates to the
  // window's.
  source_ = static_cast<QWidget*>(object);
  try {
    return filter(event);
  } catch (...) {
    // Exceptions never cross Qt's event dispatch.
    return false;
  }
}

void WindowBridge::showWidget(bool show) {
  // Hiding, child widgets and windows already on the screen need no correction of their place.
  if (!show || !widget_->isWindow() || widget_->isVisible()) {
    widget_->setVisible(show);
    return;
  }
  // A platform may push a window it makes at its first show inside the
  // screen; the rectangle set stands, and the window goes there now.
  IRectangle placed = window_->rect_;
  widget_->setVisible(true);
  // Showing delivers move and resize events at once, and updateRect answers them by overwriting
  // rect_ with wherever the platform put the window.
  window_->rect_ = placed;
  QWindow* native = widget_->windowHandle();
  if (!native) return;
  QRect g = native->geometry();
  int desktop = desktopHeight();
  if (IRectangle(g.left(), desktop - g.top() - g.height(), g.left() + g.width(), desktop - g.top()) == placed) return;
  window_->placeWidget();
  // Noting the corner as reported keeps the Move event for this correction from being announced to
  // the handlers as a move.
  hasReportedPosition = true;
  reportedPosition = placed.bottomLeft();
}

// Reads the window's rectangle back from Qt, the reverse of placeWidget. In a parent 400 high, a
// widget at y 30 with height 50 has its bottom at 400 - 30 - 50 = 320 and its top at 370.
void WindowBridge::updateRect() {
  int parentHeight = widget_->isWindow() || !widget_->parentWidget() ? desktopHeight() : widget_->parentWidget()->height();
  QRect g = widget_->geometry();
  window_->rect_ = IRectangle(g.left(), parentHeight - g.top() - g.height(), g.left() + g.width(), parentHeight - g.top());
}

bool WindowBridge::filter(QEvent* event) {
  if (!window_ || !widget_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return mouse(event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return keyboard(event);
    case QEvent::Paint:
      return paintWithMarks(static_cast<QPaintEvent*>(event));
    case QEvent::Resize: {
      auto* resize = static_cast<QResizeEvent*>(event);
      // Rectangle, surface and children are brought up to date before the event goes out, so
      // handlers see the finished layout. Nothing touches the window after dispatch, which may
      // have destroyed it.
      updateRect();
      resizeSurface();
      clearMarks(QRegion());
      window_->layoutChildren();
      ISize oldSize(resize->oldSize().width(), resize->oldSize().height());
      // Qt reports an old size of -1 by -1 when there was none before; handlers get an empty size
      // instead.
      if (oldSize.width() < 0) oldSize = ISize();
      IResizeEvent frameworkEvent(window_, oldSize, window_->rect_.size());
      window_->dispatch(frameworkEvent);
      return false;
    }
    case QEvent::Move: {
      updateRect();
      // Qt also reports the place a widget is first shown at, and moves
      // that keep the lower-left corner where it was.
      IPoint now = window_->rect_.bottomLeft();
      bool first = !hasReportedPosition;
      if (!first && now == reportedPosition) return false;
      hasReportedPosition = true;
      reportedPosition = now;
      if (first) return false;
      IEvent moved(IEvent::move, window_);
      window_->dispatch(moved);
      return false;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
      // Qt sends activation to the widgets inside a window as well; the top-level one alone turns
      // it into a frame event.
      if (!widget_->isWindow()) return false;
      IFrameEvent frameworkEvent(window_, event->type() == QEvent::WindowActivate ? IFrameEvent::activated
                                                                                   : IFrameEvent::deactivated);
      window_->dispatch(frameworkEvent);
      return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      IFocusEvent frameworkEvent(window_, event->type() == QEvent::FocusIn);
      window_->dispatch(frameworkEvent);
      return false;
    }
    case QEvent::Timer: {
      // Only the window's own timers: a control's internal ones (an item
      // view's delayed layout) must reach the control, or they never stop.
      const int id = static_cast<QTimerEvent*>(event)->timerId();
      if (!timers_.contains(id)) return false;
      ITimerEvent frameworkEvent(window_, static_cast<uint32_t>(id));
      window_->dispatch(frameworkEvent);
      return true;
    }
    case QEvent::ContextMenu: {
      auto* request = static_cast<QContextMenuEvent*>(event);
      IMenuEvent frameworkEvent(window_, IMenuEvent::popUpRequest, toFramework(request->pos()));
      window_->dispatch(frameworkEvent);
      // Consumed here because defaultProcessing already carries the request to the owner or
      // parent; Qt must not offer it to the surrounding widgets again.
      return true;
    }
    case QEvent::Close: {
      // Closing is the system command's default processing.
      event->ignore();
      window_->sendSystemCommand(SC_CLOSE);
      return true;
    }
    default:
      return false;
  }
}

bool WindowBridge::mouse(QEvent* event) {
  auto* m = static_cast<QMouseEvent*>(event);
  // Rounding down keeps a fractional position within its pixel on both sides of zero: 7.9 is pixel
  // 7, and -0.5 is -1, outside the widget, where truncation would give 0.
  QPoint qtPoint(static_cast<int>(std::floor(m->position().x())), static_cast<int>(std::floor(m->position().y())));
  if (source_ && source_ != widget_) qtPoint = source_->mapTo(widget_, qtPoint);
  IPoint at = toFramework(qtPoint);
  IKeyState keys = keyState(m->modifiers());
  // This copy outlives the window, so it can be asked after each dispatch whether a handler has
  // destroyed the window. In that case the answer is true and no member is touched any more.
  std::shared_ptr<bool> alive = window_->alive_;
  if (event->type() == QEvent::MouseMove) {
    // The request comes by way of the window's owner first, then from the
    // window itself.
    IMousePointerEvent pointer(window_, at, keys);
    IWindow* owner = window_->owner_;
    bool chosen = false;
    if (owner && owner != window_) {
      pointer.setRoute(window_->id_, owner);
      // The owner has chosen when a handler took the event or a pointer was set on it. The window
      // itself is asked only if neither happened.
      chosen = window_->dispatch(pointer) || pointer.hasMousePointer();
      if (!*alive) return true;
    }
    if (!chosen) {
      pointer.setRoute(window_->id_, window_);
      window_->dispatch(pointer);
      if (!*alive) return true;
    }
    if (pointer.hasMousePointer() && widget_) {
      if (pointer.mousePointerHandle()) widget_->setCursor(pointerCursor(pointer.mousePointerHandle()));
      else widget_->setCursor(cursorShape(pointer.mousePointer()));
    }
    IMouseEvent move(IEvent::mouseMove, window_, at, keys);
    return window_->dispatch(move);
  }
  IMouseClickEvent::MouseButton button = frameworkButton(m->button());
  if (event->type() == QEvent::MouseButtonPress) {
    // The window and its ancestors hear of the press from the inside out, before any handler gets
    // the down event.
    for (IWindow* w = window_; w && *alive; w = w->parent_) w->buttonPressedWithin();
    if (!*alive || !window_) return true;
    pressed_ = m->button();
    pressedAt_ = qtPoint;
    clickSuppressed_ = false;
    IMouseClickEvent down(window_, at, keys, button, IMouseClickEvent::down);
    return window_->dispatch(down);
  }
  // Qt delivers press, release, double click, release. The handlers therefore get down, up, click,
  // doubleClick and a last up.
  if (event->type() == QEvent::MouseButtonDblClick) {
    // The release that follows a double click makes no click of its own.
    pressed_ = m->button();
    pressedAt_ = qtPoint;
    clickSuppressed_ = true;
    IMouseClickEvent twice(window_, at, keys, button, IMouseClickEvent::doubleClick);
    return window_->dispatch(twice);
  }
  IMouseClickEvent up(window_, at, keys, button, IMouseClickEvent::up);
  bool handled = window_->dispatch(up);
  if (!*alive) return true;
  // A click needs the same button released on the very pixel where it was pressed; after a drag of
  // one pixel there is just the up event.
  bool inPlace = pressed_ == m->button() && pressedAt_ == qtPoint && !clickSuppressed_;
  pressed_ = Qt::NoButton;
  if (inPlace) {
    IMouseClickEvent click(window_, at, keys, button, IMouseClickEvent::click);
    // dispatch stands first in the expression so that the click is delivered even when the up
    // event was already handled.
    handled = window_->dispatch(click) || handled;
  }
  return handled;
}

// Sends a key as both a virtual key and a character. Control characters become 0: Return arrives
// as newLine with no character, and so does a Ctrl combination whose text is a control code.
// Decoding to UCS-4 keeps characters beyond 16 bits whole; of a longer text only the first
// character is passed.
bool WindowBridge::keyboard(QEvent* event) {
  auto* k = static_cast<QKeyEvent*>(event);
  uint32_t character = 0;
  QString text = k->text();
  if (!text.isEmpty()) {
    char32_t c = text.toUcs4().value(0);
    if (c >= 0x20 && c != 0x7f) character = c;
  }
  IKeyboardEvent frameworkEvent(window_, virtualKey(k->key()), character, event->type() == QEvent::KeyRelease,
                                keyState(k->modifiers()));
  return window_->dispatch(frameworkEvent);
}

// ---------------------------------------------------------------- window

IWindow::IWindow() : alive_(std::make_shared<bool>(true)) {
  std::lock_guard<std::mutex> guard(registryLock);
  registry().insert(this);
}

// Takes the window apart in an order that later steps rely on. Clearing alive_ stops event loops
// further up the stack, and leaving the registry makes windowWithHandle refuse the handle. Links
// from owned windows, menus, queued messages and handlers are cut next, then the children go, and
// the widget comes last.
IWindow::~IWindow() {
  runOnGuiThread([this] {
    *alive_ = false;
    {
      std::lock_guard<std::mutex> guard(registryLock);
      registry().erase(this);
      for (const IWindow* w : registry())
        if (w->owner_ == this) const_cast<IWindow*>(w)->owner_ = nullptr;
    }
    detachMenusOf(this);
    discardWindowMessages(handle().asUnsigned());
    traceHandler(HandlerTraceEvent::windowDestroyed, nullptr, this);
    for (IHandler* h : handlers_) std::erase(h->windows_, this);
    handlers_.clear();
    // Works on a copy, because a deleted child removes itself from children_ through
    // detachFromParent.
    std::vector<IWindow*> children = children_;
    for (IWindow* child : children) {
      if (child->autoDelete_) {
        delete child;
      } else {
        // A child that is not deleted with its parent lives on as an object without a parent,
        // though its Qt widget is destroyed along with the parent's widget.
        child->parent_ = nullptr;
      }
    }
    children_.clear();
    detachFromParent();
    if (bridge_) {
      QWidget* widget = bridge_->widget();
      // The widget may outlive the bridge until deleteLater takes effect, and a paint arriving
      // then must not reach the bridge.
      if (auto* canvas = dynamic_cast<CanvasWidget*>(widget)) canvas->bridge = nullptr;
      if (bridge_->eventDepth > 0) {
        // Destroyed by one of its own handlers: Qt is still delivering an
        // event to the widget and the bridge, so both go when it returns.
        bridge_->detach();
        bridge_.release()->deleteLater();
        if (widget) {
          widget->hide();
          widget->deleteLater();
        }
      } else {
        bridge_.reset();
        delete widget;
      }
    }
  });
}

// Makes a window that paints itself by way of its handlers. An unregistered class name raises a
// system error before anything is built. The desktop may be given as the parent; having no widget,
// it leaves the canvas a top-level window.
void IWindow::create(uint32_t id, const char* className, IWindow* parent, IWindow* owner, const IRectangle& rect,
                     const Style& style) {
  if (!isWindowClassRegistered(className)) {
    WinSetLastError(0x1003);  // no such class
    throwSystemError("WinCreateWindow", WinGetLastError(), ILOCATION("IWindow", "IWindow::create"));
  }
  runOnGuiThread([&] {
    auto* canvas = new CanvasWidget(parent ? parent->widget() : nullptr);
    canvas->setFocusPolicy(Qt::StrongFocus);
    // With tracking on, moves arrive without a button held down, so handlers can choose the mouse
    // pointer as it passes over.
    canvas->setMouseTracking(true);
    // The paint copies the surface over the whole exposed area, so Qt need not clear it
    // beforehand, which could flicker.
    canvas->setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent == desktopWindow()) {
      // On the desktop: a bare window above the others that never takes the
      // focus (a pop-up preview).
      canvas->setWindowFlags(Qt::ToolTip | Qt::WindowDoesNotAcceptFocus);
      canvas->setAttribute(Qt::WA_ShowWithoutActivating);
      canvas->setFocusPolicy(Qt::NoFocus);
    }
    id_ = id;
    className_ = className;
    parent_ = parent;
    owner_ = owner;
    // Style bits are split here: those common to all windows go to style_, the rest, whose meaning
    // depends on the class, to classBits_. styleBits joins them again.
    style_ = style & commonStyles;
    classBits_ = (style & ~commonStyles).asUnsignedLong();
    rect_ = rect;
    // The bridge has to exist before attachToParent and placeWidget, since widget() answers null
    // without it. Showing comes last, so that the window appears in its final place and state.
    bridge_ = std::make_unique<WindowBridge>(this, canvas, true);
    canvas->bridge = bridge_.get();
    attachToParent();
    placeWidget();
    bridge_->resizeSurface();
    canvas->setEnabled(!style.has(disabled));
    bridge_->showWidget(style.has(visible));
  });
}

// Takes over a control that the caller has just made, instead of building a canvas. The bridge
// gets no surface, so Qt goes on painting the control and marksSpace serves drawing on top of it.
// Must be called on the GUI thread.
void IWindow::adopt(QWidget* widget, const char* className, uint32_t id, IWindow* parent, IWindow* owner,
                    const IRectangle& rect, const Style& style) {
  checkGuiThread("IWindow::adopt");
  id_ = id;
  className_ = className;
  parent_ = parent;
  owner_ = owner;
  style_ = style & commonStyles;
  classBits_ = (style & ~commonStyles).asUnsignedLong();
  rect_ = rect;
  if (parent && widget->parentWidget() != parent->widget()) widget->setParent(parent->widget());
  bridge_ = std::make_unique<WindowBridge>(this, widget, false);
  attachToParent();
  placeWidget();
  widget->setEnabled(!style.has(disabled));
  bridge_->showWidget(style.has(visible));
}

void IWindow::attachToParent() {
  if (parent_) {
    parent_->children_.push_back(this);
    parent_->childAdded(this);
  } else {
    keepAboveOwner();
  }
}

void IWindow::keepAboveOwner() {
  // A top-level window stays above its owner, and is disabled with it.
  QWidget* w = widget();
  if (!w || !owner_ || !owner_->widget()) return;
  QWidget* above = owner_->widget()->window();
  // Stops when the owner lies within this very window, which would make the widget its own parent,
  // or when the tie already exists.
  if (above == w || w->parentWidget() == above) return;
  Qt::WindowFlags flags = w->windowFlags() | Qt::Window;
  // setParent hides the widget, so the callers go on to showWidget afterwards.
  w->setParent(above, flags);
}

void IWindow::detachFromParent() {
  if (parent_) {
    std::erase(parent_->children_, this);
    parent_->childRemoved(this);
  }
  parent_ = nullptr;
}

// Answers null before the window is created and after Qt has destroyed the widget, so callers have
// to check it.
QWidget* IWindow::widget() const {
  checkGuiThread("IWindow::widget");
  return bridge_ ? bridge_->widget() : nullptr;
}

void IWindow::watchMouseOf(QWidget* part) {
  if (bridge_ && part) bridge_->watch(part);
}

HPS IWindow::presSpace() const { return bridge_ ? bridge_->presSpace() : nullptr; }

// Picks what drawing from outside a paint event goes to: the window's own surface when it has one,
// otherwise the transparent layer over a control.
HPS WindowBridge::screenSpace(IWindow& window) {
  return callOnGuiThread([&]() -> HPS {
    WindowBridge* bridge = window.bridge_.get();
    if (!bridge || !bridge->widget()) return nullptr;
    if (HPS ps = bridge->presSpace()) return ps;
    return bridge->marksSpace();
  });
}

HPS screenPresSpace(IWindow& window) { return WindowBridge::screenSpace(window); }

// Puts the widget where rect_ says. The top edge is flipped against the parent's height: in a
// parent 400 high, a rectangle whose top is at 370 starts at Qt's y 30. Top-level widgets are
// measured against the desktop.
void IWindow::placeWidget() {
  QWidget* w = widget();
  if (!w) return;
  int parentHeight = (w->isWindow() || !w->parentWidget()) ? desktopHeight() : w->parentWidget()->height();
  QPoint topLeft(rect_.minX(), parentHeight - rect_.maxY());
  QWindow* native = w->isWindow() ? w->windowHandle() : nullptr;
  if (native && native->handle()) {
    // A made window is placed by the corner of its system frame, so that its
    // contents land where they are asked for: placed by its contents, a
    // platform may push it inside the screen by the frame's margins
    // (offscreen does at the left edge). The resize is heard at once, with
    // the old corner, and the move may come later: the rectangle set stands
    // meanwhile. A window not yet made is placed again when shown.
    IRectangle placed = rect_;
    w->resize(rect_.width(), rect_.height());
    QMargins frame = native->frameMargins();
    native->setFramePosition(topLeft - QPoint(frame.left(), frame.top()));
    rect_ = placed;
  } else {
    w->setGeometry(QRect(topLeft, QSize(rect_.width(), rect_.height())));
  }
  // A hidden widget hears of its new size only when shown.
  if (!w->isVisible()) layoutChildren();
}

// Children are placed from the parent's lower edge, so a new parent height moves them in Qt's
// terms though their rect_ stays the same: when 400 grows to 500, a child at y 30 goes to y 130.
// Widgets in windows of their own or moved into another widget are passed over.
void IWindow::layoutChildren() {
  QWidget* own = widget();
  for (IWindow* child : children_) {
    QWidget* w = child->widget();
    if (w && !w->isWindow() && w->parentWidget() == own) child->placeWidget();
  }
}

IWindow* IWindow::windowWithHandle(IWindowHandle handle) {
  // The handle is the window's address. It is only compared with the registry here and not
  // followed, so a stale handle gives null instead of a crash.
  auto* window = reinterpret_cast<const IWindow*>(handle.asUnsigned());
  std::lock_guard<std::mutex> guard(registryLock);
  return registry().count(window) ? const_cast<IWindow*>(window) : nullptr;
}

IWindow& IWindow::setOwner(IWindow* owner) {
  runOnGuiThread([&] {
    if (owner == desktopWindow()) owner = nullptr;
    owner_ = owner;
    QWidget* w = widget();
    // Only a window without a parent is tied to its owner in Qt as well; for a child the owner
    // merely decides where its events go.
    if (!parent_ && w && w->isWindow()) {
      if (owner) keepAboveOwner();
      else if (w->parentWidget()) w->setParent(nullptr, w->windowFlags() | Qt::Window);
      bridge_->showWidget(style_.has(visible));
    }
  });
  return *this;
}

IWindow& IWindow::setParent(IWindow* parent) {
  runOnGuiThread([&] {
    if (parent == desktopWindow()) parent = nullptr;
    detachFromParent();
    parent_ = parent;
    if (QWidget* w = widget()) {
      // The window keeps its own visibility: under the object window it is
      // off the screen, and it shows again under a visible parent.
      bool shown = style_.has(visible);
      if (parent) {
        w->setParent(parent->widget());
      } else {
        w->setParent(nullptr, w->windowFlags() | Qt::Window);
        keepAboveOwner();
      }
      // Placed before it shows: showing delivers the move that is pending.
      placeWidget();
      bridge_->showWidget(shown);
    }
    if (parent) parent->children_.push_back(this);
    placeWidget();
    // The parent is told last, when the child is in its list and its widget in place, so that an
    // override such as the view port's can take the widget over.
    if (parent) parent->childAdded(this);
  });
  return *this;
}

std::vector<IWindow*> IWindow::children() const {
  // Hands out a copy, which the caller can walk while children come and go.
  return callOnGuiThread([&] { return children_; });
}

// Looks at direct children and not further down. When ids repeat, the child added first is found.
IWindow* IWindow::childWithId(uint32_t id) const {
  return callOnGuiThread([&]() -> IWindow* {
    for (IWindow* child : children_)
      if (child->id_ == id) return child;
    return nullptr;
  });
}

IRectangle IWindow::rect() const {
  return callOnGuiThread([&] { return rect_; });
}

IWindow& IWindow::moveSizeTo(const IRectangle& rect) {
  runOnGuiThread([&] {
    rect_ = rect;
    placeWidget();
  });
  return *this;
}

IWindow& IWindow::setMinimumSize(const ISize& size) {
  runOnGuiThread([&] {
    minimumSize_ = size;
    hasMinimumSize_ = true;
    // Canvases and view ports place their children by it.
    if (parent_) parent_->layoutChildren();
  });
  return *this;
}

ISize IWindow::minimumSize() const {
  return callOnGuiThread([&] { return hasMinimumSize_ ? minimumSize_ : calcMinimumSize(); });
}

// Takes the larger of Qt's two size hints in each direction. A widget with no opinion gives an
// invalid hint, which becomes an empty size.
ISize IWindow::calcMinimumSize() const {
  QWidget* w = widget();
  QSize hint = w ? w->sizeHint().expandedTo(w->minimumSizeHint()) : QSize();
  return hint.isValid() ? ISize(hint.width(), hint.height()) : ISize();
}

bool IWindow::hasMinimumSize() const {
  return callOnGuiThread([&] { return hasMinimumSize_; });
}

IWindow& IWindow::moveTo(const IPoint& position) {
  return moveSizeTo(IRectangle(position, size()));
}

IWindow& IWindow::sizeTo(const ISize& size) {
  return moveSizeTo(IRectangle(position(), size));
}

// Converts by way of Qt's global coordinates. A null window, or one without a widget, stands for
// the desktop. Points name pixels, hence the extra 1: on a desktop 1080 high, y 0 is Qt's row
// 1079. Rectangles name edges and are flipped without it.
IPoint IWindow::mapPoint(const IPoint& point, const IWindow* from, const IWindow* to) {
  return callOnGuiThread([&] {
    int desktop = desktopHeight();
    QPoint global;
    if (from && from->bridge_ && from->widget())
      global = from->widget()->mapToGlobal(from->bridge_->toQt(point));
    else
      global = QPoint(point.x(), desktop - 1 - point.y());
    if (to && to->bridge_ && to->widget()) return to->bridge_->toFramework(to->widget()->mapFromGlobal(global));
    return IPoint(global.x(), desktop - 1 - global.y());
  });
}

IPoint IWindow::pointerPosition() {
  return callOnGuiThread([] {
    QPoint p = QCursor::pos();
    return IPoint(p.x(), desktopHeight() - 1 - p.y());
  });
}

ISize IWindow::desktopSize() {
  return callOnGuiThread([] {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? ISize(screen->geometry().width(), screen->geometry().height()) : ISize();
  });
}

IWindow& IWindow::show(bool show) {
  runOnGuiThread([&] {
    style_ = show ? (style_ | visible) : (style_ & ~visible);
    if (QWidget* w = widget()) {
      // Marks drawn over a control would otherwise still be there when it is shown again.
      if (!show) bridge_->clearMarks(QRegion(w->rect()));
      bridge_->showWidget(show);
    }
  });
  return *this;
}

bool IWindow::isVisible() const {
  // This is Qt's view: a window shown by its style still answers false while a window around it is
  // hidden.
  return widgetAnswers(*this, [](QWidget* w) { return w->isVisible(); });
}

IWindow& IWindow::enable(bool enable) {
  runOnGuiThread([&] {
    // Worked out before style_ is updated: a disabled window being enabled counts as a change, an
    // enabled one being enabled does not.
    const bool changed = style_.has(disabled) == enable;
    style_ = enable ? (style_ & ~disabled) : (style_ | disabled);
    if (QWidget* w = widget()) {
      w->setEnabled(enable);
      // A window that paints itself may show its state: it paints anew.
      if (changed && bridge_->surface()) bridge_->invalidate(QRegion(w->rect()));
    }
  });
  return *this;
}

bool IWindow::isEnabled() const {
  return widgetAnswers(*this, [](QWidget* w) { return w->isEnabled(); });
}

IWindow& IWindow::setFocus() {
  runOnGuiThread([&] {
    if (QWidget* w = widget()) {
      if (w->isWindow()) w->activateWindow();
      w->setFocus(Qt::OtherFocusReason);
      std::shared_ptr<bool> alive = alive_;
      // The windows around are told as well, from the inside out, until one of the calls destroys
      // this window.
      for (IWindow* around = this; around && *alive; around = around->parent_) around->focusGivenWithin();
    }
  });
  return *this;
}

bool IWindow::hasFocus() const {
  return widgetAnswers(*this, [](QWidget* w) { return w->hasFocus(); });
}

IWindow& IWindow::capturePointer(bool capture) {
  runOnGuiThread([&] {
    if (QWidget* w = widget()) {
      if (capture) w->grabMouse();
      else if (QWidget::mouseGrabber() == w) w->releaseMouse();
    }
  });
  return *this;
}

bool IWindow::hasPointerCaptured() const {
  return widgetAnswers(*this, [](QWidget* w) { return QWidget::mouseGrabber() == w; });
}

IWindow& IWindow::setMousePointer(IPointer pointer) {
  onWidget(*this, [&](QWidget* w) { w->setCursor(cursorShape(pointer)); });
  return *this;
}

IWindow& IWindow::raise() {
  onWidget(*this, [&](QWidget* w) {
    w->raise();
    raiseTopMostSiblings();
  });
  return *this;
}

IWindow& IWindow::refresh() {
  onWidget(*this, [&](QWidget* w) { bridge_->invalidate(QRegion(w->rect())); });
  return *this;
}

IWindow& IWindow::refresh(const IRectangle& rect) {
  runOnGuiThread([&] {
    if (widget()) bridge_->invalidate(QRegion(bridge_->toQt(rect)));
  });
  return *this;
}

// Runs the paint handlers now instead of at the next paint event; just the copy to the screen
// waits for Qt. A window without a surface is simply asked to repaint.
IWindow& IWindow::flushPaint() {
  runOnGuiThread([&] {
    if (QWidget* w = widget()) {
      bridge_->paintInvalid(QRegion(w->rect()));
      w->update();
    }
  });
  return *this;
}

IWindow& IWindow::setBackgroundColor(const IColor& color) {
  runOnGuiThread([&] {
    if (!bridge_) return;
    bridge_->background = color;
    // A window with a surface only stores the colour, which shows the next time its background is
    // cleared. A control is painted by Qt and needs it in its palette.
    if (QWidget* w = widget(); w && !bridge_->surface()) {
      QPalette palette = w->palette();
      palette.setColor(QPalette::Window, QColor(color.redMix(), color.greenMix(), color.blueMix()));
      w->setPalette(palette);
      w->setAutoFillBackground(true);
    }
  });
  return *this;
}

IColor IWindow::backgroundColor() const {
  return callOnGuiThread([&] { return bridge_ ? bridge_->background : IColor(IColor::white); });
}

IWindow& IWindow::setFont(const IFont& font) {
  runOnGuiThread([&] {
    if (QWidget* w = widget()) {
      // Qt takes -1 as a request for its default size.
      QFont f(QString::fromUtf8(font.name().c_str()), font.pointSize() > 0 ? font.pointSize() : -1);
      f.setBold(font.isBold());
      if (font.isOutline()) f.setStyleStrategy(QFont::ForceOutline);
      w->setFont(f);
    }
  });
  return *this;
}

IFont IWindow::font() const {
  return callOnGuiThread([&] {
    QWidget* w = widget();
    if (!w) return IFont();
    QFont f = w->font();
    IFont result(IString(f.family().toStdString()), f.pointSize());
    result.setBold(f.bold());
    result.setOutline(f.styleStrategy() & QFont::ForceOutline);
    return result;
  });
}

IWindow& IWindow::setText(const IString& text) {
  onWidget(*this, [&](QWidget* w) { w->setWindowTitle(QString::fromUtf8(text.c_str())); });
  return *this;
}

IString IWindow::text() const {
  return callOnGuiThread([&] {
    QWidget* w = widget();
    return w ? IString(w->windowTitle().toStdString()) : IString();
  });
}

uint32_t IWindow::startTimer(uint32_t milliseconds) {
  return callOnGuiThread([&]() -> uint32_t {
    QWidget* w = widget();
    if (!w || !bridge_) return 0u;
    const int id = w->startTimer(static_cast<int>(milliseconds));
    // Recorded so that the bridge can tell this timer from the control's internal ones and raise
    // an event for it. A result of 0 means that no timer was started.
    if (id > 0) bridge_->addTimer(id);
    return static_cast<uint32_t>(id > 0 ? id : 0);
  });
}

IWindow& IWindow::stopTimer(uint32_t timerId) {
  onWidget(*this, [&](QWidget* w) {
    // An id that startTimer did not hand out for this window is refused, so a control's internal
    // timers cannot be stopped from here.
    if (!bridge_ || !bridge_->removeTimer(static_cast<int>(timerId))) return;
    w->killTimer(static_cast<int>(timerId));
  });
  return *this;
}

IWindow& IWindow::sendCommand(uint32_t commandId, ICommandEvent::Source source) {
  runOnGuiThread([&] {
    ICommandEvent event(this, commandId, false, source);
    dispatch(event);
  });
  return *this;
}

IWindow& IWindow::postCommand(uint32_t commandId, ICommandEvent::Source source) {
  // The window may be gone when the posted command runs. The weak pointer no longer locks once the
  // flag is freed, and if a running dispatch still holds the flag, its value is false.
  std::weak_ptr<bool> alive = alive_;
  postToGuiThread([this, alive, commandId, source] {
    auto living = alive.lock();
    if (living && *living) sendCommand(commandId, source);
  });
  return *this;
}

IWindow& IWindow::sendSystemCommand(uint32_t commandId) {
  runOnGuiThread([&] {
    ICommandEvent event(this, commandId, true);
    dispatch(event);
  });
  return *this;
}

void IWindow::addHandler(IHandler* handler) {
  runOnGuiThread([&] {
    // Adding a handler twice has no effect and leaves its place in the order, which matters
    // because dispatch asks the newest first.
    if (std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end()) return;
    handlers_.push_back(handler);
    handler->windows_.push_back(this);
    traceHandler(HandlerTraceEvent::attached, handler, this);
  });
}

void IWindow::removeHandler(IHandler* handler) {
  runOnGuiThread([&] {
    if (std::erase(handlers_, handler) != 0) traceHandler(HandlerTraceEvent::detached, handler, this);
    std::erase(handler->windows_, this);
  });
}

// Offers an event to the handlers and then to the default processing. The first handler to answer
// true ends it. The loop walks a copy of the list, so a handler attached meanwhile waits for the
// next event. The answer is also true when the window died on the way, so callers treat the event
// as finished.
bool IWindow::dispatch(IEvent& event) {
  checkGuiThread("IWindow::dispatch");
  std::shared_ptr<bool> alive = alive_;
  std::vector<IHandler*> handlers = handlers_;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    IHandler* handler = *it;
    // A handler may detach or destroy handlers and windows while it runs.
    if (!*alive) return true;
    // Compares addresses before the handler is touched, since one removed by an earlier handler
    // may already have been deleted.
    if (std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end()) continue;
    if (!handler->isEnabled()) continue;
    if (guardHandler("IHandler::dispatchHandlerEvent(IEvent&)", true,
                     [&] { return handler->dispatchHandlerEvent(event); }))
      return true;
  }
  if (!*alive) return true;
  const bool used =
      guardHandler("IWindow::defaultProcessing(IEvent&)", true, [&] { return defaultProcessing(event); });
  // A key that the default processing used ends here: it does not travel on
  // to the windows around (a container's Enter is no frame's Enter).
  return used && event.kind() == IEvent::key;
}

bool IWindow::defaultProcessing(IEvent& event) {
  switch (event.kind()) {
    case IEvent::command:
    case IEvent::control: {
      // A control's commands and notices go on to its owner.
      IWindow* next = owner_ ? owner_ : parent_;
      // A window that is its own owner would otherwise pass the event to itself without end.
      if (!next || next == this) return false;
      event.setWindow(next);
      return next->dispatch(event);
    }
    case IEvent::menu: {
      // A request for a pop-up menu goes on to the owner, in its
      // coordinates; the window where it arose stays the control window.
      auto& request = static_cast<IMenuEvent&>(event);
      IWindow* next = owner_ ? owner_ : parent_;
      if (request.reason() != IMenuEvent::popUpRequest || !next || next == this) return false;
      // A new event is needed because the position changes from window to window; the control
      // window is carried over so that the receiver still knows where the request arose.
      IMenuEvent passed(next, IMenuEvent::popUpRequest, mapPoint(request.mousePosition(), this, next));
      passed.setControlWindow(request.controlWindow());
      return next->dispatch(passed);
    }
    case IEvent::paint: {
      auto& paint = static_cast<IPaintEvent&>(event);
      if (paint.presSpaceHandle()) paint.clearBackground(bridge_ ? bridge_->background : IColor(IColor::white));
      return true;
    }
    default:
      return false;
  }
}

IPaintEvent& IPaintEvent::clearBackground(const IColor& color) { return clearBackground(rect_, color); }

IPaintEvent& IPaintEvent::clearBackground(const IRectangle& rect, const IColor& color) {
  IGraphicContext context(ps_);
  context.setFillColor(color).setDrawOperation(IGraphicContext::fill).drawRectangle(rect);
  return *this;
}

// ---------------------------------------------------------------- parents, styles, order

namespace {
// The desktop has no widget of its own; the object window holds its
// children in a widget that is never shown. Both live as long as the
// process.
class SpecialWindow : public IWindow {
public:
  explicit SpecialWindow(bool holder) {
    if (!holder) return;
    runOnGuiThread([&] {
      auto* widget = new QWidget(nullptr, Qt::Window);
      widget->setAttribute(Qt::WA_DontShowOnScreen);
      ISize desktop = desktopSize();
      adopt(widget, "IObjectWindow", 0, nullptr, nullptr, IRectangle(0, 0, desktop.width(), desktop.height()), noStyle);
    });
  }
  // The generic show would make the holder's widget visible, and with it the children parked
  // there.
  IWindow& show(bool) override { return *this; }
};
}  // namespace

IWindow* IWindow::desktopWindow() {
  static IWindow* desktop = new SpecialWindow(false);
  return desktop;
}

IWindow* IWindow::objectWindow() {
  static IWindow* holder = new SpecialWindow(true);
  return holder;
}

uint32_t IWindow::styleBits() const {
  return callOnGuiThread([&] { return style_.asUnsignedLong() | classBits_; });
}

IWindow& IWindow::setStyleBits(uint32_t bits, uint32_t mask) {
  runOnGuiThread([&] {
    uint32_t common = commonStyles.asUnsignedLong();
    uint32_t now = style_.asUnsignedLong() | classBits_;
    // Bits outside the mask survive: with 0110 now, bits 1001 and mask 0011, the outcome is 0100 |
    // 0001 = 0101.
    uint32_t next = (now & ~mask) | (bits & mask);
    classBits_ = next & ~common;
    style_ = Style(next & common);
    if (widget()) {
      if (mask & WS_VISIBLE) bridge_->showWidget(style_.has(visible));
      if (mask & WS_DISABLED) enable(!style_.has(disabled));
    }
    if (mask & WS_TOPMOST) raiseTopMostSiblings();
  });
  return *this;
}

void IWindow::raiseTopMostSiblings() {
  if (!parent_) return;
  // Top-most siblings keep their order among themselves.
  for (IWindow* sibling : parent_->children_)
    if ((sibling->classBits_ & WS_TOPMOST) && sibling->widget()) sibling->widget()->raise();
}

IWindow& IWindow::lower() {
  onWidget(*this, [&](QWidget* w) {
    w->lower();
    raiseTopMostSiblings();
  });
  return *this;
}

IWindow& IWindow::placeBehind(IWindow* sibling) {
  runOnGuiThread([&] {
    QWidget* w = widget();
    QWidget* other = sibling ? sibling->widget() : nullptr;
    // Stacking is defined among widgets of one parent, so any other pair is left as it is.
    if (!w || !other || other->parentWidget() != w->parentWidget()) return;
    w->stackUnder(other);
    raiseTopMostSiblings();
  });
  return *this;
}

IWindow* IWindow::siblingAbove() const {
  return callOnGuiThread([&]() -> IWindow* {
    QWidget* w = widget();
    if (!w || !w->parentWidget() || !parent_) return nullptr;
    // Qt keeps the children of a widget bottom first.
    const QObjectList& order = w->parentWidget()->children();
    bool passed = false;
    for (QObject* object : order) {
      if (object == w) {
        passed = true;
        continue;
      }
      // Objects before this widget lie below it. The first later widget that belongs to a sibling
      // is the one directly above; widgets that belong to no sibling are skipped.
      if (!passed || !object->isWidgetType()) continue;
      for (IWindow* sibling : parent_->children_)
        if (sibling != this && sibling->widget() == object) return sibling;
    }
    return nullptr;
  });
}

// Moves the pixels within an area and answers the bounding rectangle of what they left uncovered.
// In an area 50 high, dy 10 moves the contents up: Qt's shift is -10, rows 0 to 39 are filled from
// below and rows 40 to 49 are uncovered.
IRectangle IWindow::scrollContents(int32_t dx, int32_t dy, const IRectangle& area, bool invalidate) {
  return callOnGuiThread([&]() -> IRectangle {
    QWidget* w = widget();
    if (!w) return IRectangle();
    QRect region = bridge_->toQt(area) & w->rect();
    if (region.isEmpty()) return IRectangle();
    // Qt's rows run downwards.
    QPoint shift(dx, -dy);
    QRegion uncovered = QRegion(region) - QRegion(region.translated(shift) & region);
    // Has to precede the invalidation of the uncovered strip, which would otherwise be shifted
    // along with the older pending areas.
    bridge_->scrollInvalid(region, shift);
    if (IGraphicSurface* surface = bridge_->surface()) {
      {
        std::lock_guard<std::mutex> guard(surface->lock);
        // Source and target overlap in the same image, so the pixels are copied out before they
        // are drawn at their new place.
        QImage moved = surface->image.copy(region);
        QPainter painter(&surface->image);
        painter.setClipRect(region);
        painter.drawImage(region.topLeft() + shift, moved);
      }
      w->update(region);
    } else {
      w->scroll(shift.x(), shift.y(), region);
    }
    if (invalidate) bridge_->invalidate(uncovered);
    return fromQt(uncovered.boundingRect(), w->height());
  });
}

IWindow& IWindow::setMousePointer(HPOINTER pointer) {
  onWidget(*this, [&](QWidget* w) {
    if (pointer) w->setCursor(pointerCursor(pointer));
    else w->unsetCursor();
  });
  return *this;
}
