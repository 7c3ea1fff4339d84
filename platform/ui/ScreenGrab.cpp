/*
 * Finds, raises and reads top-level windows, and waits for one click anywhere on the screen,
 * through xcb where Qt runs on X11 and through Qt alone elsewhere. Work that touches Qt or X is
 * handed to the GUI thread, so the one click filter and its armed window need no lock. A capture
 * takes the window's own pointer capture first and then the root grab; the first press ends the
 * root grab and is queued to the window as a click. A grab goes from a Qt image to bottom-up
 * 24-bit rows.
 */
#include "platform/ui/ScreenGrab.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <limits>

#include "platform/gfx/Gpi.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/WindowBridge.h"

namespace {

// The X server's connection and root window, when the program runs on X11.
struct X11Screen {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = XCB_NONE;
  explicit operator bool() const { return connection && root != XCB_NONE; }
};

// Tests false unless Qt's platform is xcb and a root was found, which is how callers choose their
// fallback. The root is that of the setup's first screen.
X11Screen x11Screen() {
  X11Screen x;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return x;
  auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!native || !native->connection()) return x;
  x.connection = native->connection();
  const xcb_setup_t* setup = xcb_get_setup(x.connection);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (screens.rem > 0) x.root = screens.data->root;
  return x;
}

// The first button press on the screen while the root window's pointer
// grab is held goes to the armed window as a click. Only touched on the
// GUI thread.
class RootClickFilter : public QAbstractNativeEventFilter {
public:
  // Answering true keeps the event from Qt, false lets it through. The mask 0x7F drops the bit
  // that marks events sent by another client.
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (!armed_.isValid() || type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // A button still down when the grab began may be let go now; that release is swallowed and the
    // filter stays armed for a press.
    if ((event->response_type & 0x7F) == XCB_BUTTON_RELEASE) return true;
    if ((event->response_type & 0x7F) != XCB_BUTTON_PRESS) return false;
    const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
    // Copied first, because disarm() clears `armed_`.
    const IWindowHandle target = armed_;
    disarm();
    // X counts rows from the top, the desktop from the bottom: with a height of 1080, root_y 0
    // becomes 1079.
    const IPoint onDesktop(press->root_x, desktopHeight() - 1 - press->root_y);
    // Delivered from the event loop, not from inside the X event's own
    // processing: the grab that follows runs a loop of its own.
    QMetaObject::invokeMethod(
        qApp,
        [target, onDesktop] {
          // Looked up again by handle, since the window may have gone while the call was queued.
          IWindow* window = IWindow::windowWithHandle(target);
          if (!window) return;
          IMouseClickEvent click(window, IWindow::mapPoint(onDesktop, nullptr, window), IKeyState{},
                                 IMouseClickEvent::button1, IMouseClickEvent::down);
          window->dispatch(click);
        },
        Qt::QueuedConnection);
    return true;
  }

  // Arms only once the server has granted the grab; on failure `armed_` keeps its former value.
  // The filter is installed once and stays, idle while nothing is armed.
  bool arm(IWindowHandle window) {
    const X11Screen x = x11Screen();
    if (!x) return false;
    xcb_grab_pointer_cookie_t cookie =
        xcb_grab_pointer(x.connection, 0, x.root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(x.connection, cookie, nullptr);
    const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    if (!grabbed) return false;
    if (!installed_) {
      qApp->installNativeEventFilter(this);
      installed_ = true;
    }
    armed_ = window;
    return true;
  }

  void disarm() {
    if (!armed_.isValid()) return;
    armed_ = IWindowHandle();
    if (const X11Screen x = x11Screen()) {
      // No reply is awaited here, so the flush is what sends the request at once.
      xcb_ungrab_pointer(x.connection, XCB_CURRENT_TIME);
      xcb_flush(x.connection);
    }
  }

  IWindowHandle armed() const { return armed_; }

private:
  IWindowHandle armed_;
  bool installed_ = false;
};

// One filter serves all windows, so a later arm() replaces the window armed before.
RootClickFilter& rootClicks() {
  static RootClickFilter filter;
  return filter;
}

}  // namespace

ScreenWindow topLevelWindowAt(const IPoint& point) {
  return callOnGuiThread([&]() -> ScreenWindow {
    if (const X11Screen x = x11Screen()) {
      xcb_query_pointer_reply_t* reply =
          xcb_query_pointer_reply(x.connection, xcb_query_pointer(x.connection, x.root), nullptr);
      // Over the bare root the child is 0, the same answer as a failed query.
      const ScreenWindow child = reply ? reply->child : 0;
      std::free(reply);
      return child;
    }
    QWidget* top = QApplication::topLevelAt(QPoint(point.x(), desktopHeight() - 1 - point.y()));
    return top ? static_cast<ScreenWindow>(top->winId()) : 0;
  });
}

void bringScreenWindowForward(ScreenWindow window) {
  if (!window) return;
  runOnGuiThread([&] {
    // Finds only this program's widgets; another program's window needs the X requests below.
    if (QWidget* own = QWidget::find(static_cast<WId>(window))) {
      own->window()->raise();
      own->window()->activateWindow();
    } else if (const X11Screen x = x11Screen()) {
      const uint32_t above = XCB_STACK_MODE_ABOVE;
      xcb_configure_window(x.connection, static_cast<xcb_window_t>(window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
      xcb_set_input_focus(x.connection, XCB_INPUT_FOCUS_POINTER_ROOT, static_cast<xcb_window_t>(window),
                          XCB_CURRENT_TIME);
      xcb_flush(x.connection);
    }
  });
}

bool grabScreenWindow(ScreenWindow window, ScreenGrab& grab) {
  QImage image = callOnGuiThread([&] {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(static_cast<WId>(window)).toImage() : QImage();
  });
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;
  BITMAPINFO2 info{};
  info.cbFix = sizeof info;
  info.cx = static_cast<uint32_t>(image.width());
  info.cy = static_cast<uint32_t>(image.height());
  info.cPlanes = 1;
  info.cBitCount = 24;
  const uint64_t stride = bitmapStride(24, info.cx);
  const uint64_t bytes = stride * info.cy;
  // Keeps the narrowing to size_t below from cutting the byte count. Rows are padded: 5 pixels
  // take 15 bytes, stored as 16.
  if (bytes > std::numeric_limits<std::size_t>::max() / 2) return false;
  try {
    grab.bits.assign(static_cast<std::size_t>(bytes), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Size and row length are set only after every row is converted; on failure `bits` may already
  // be overwritten.
  if (imageToBits(image, 0, image.height(), grab.bits.data(), &info) != image.height()) return false;
  grab.size = ISize(image.width(), image.height());
  grab.rowLength = static_cast<uint32_t>(stride);
  return true;
}

void waitAnsweringPaint(uint32_t milliseconds) {
  runOnGuiThread([&] {
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(milliseconds), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  });
}

void captureScreenPointer(IWindow& window) {
  window.capturePointer();
  // Where the root grab is refused or there is no X11, the window's own capture remains.
  runOnGuiThread([&] { rootClicks().arm(window.handle()); });
}

void releaseScreenPointer(IWindow& window) {
  runOnGuiThread([&] {
    // A root grab armed for another window is left alone.
    if (rootClicks().armed() == window.handle()) rootClicks().disarm();
  });
  window.releasePointer();
}

bool holdsScreenPointer(const IWindow& window) {
  return callOnGuiThread([&] { return rootClicks().armed() == window.handle(); }) || window.hasPointerCaptured();
}
