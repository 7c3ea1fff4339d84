#pragma once
// Inside the layer: the Qt side of an IWindow. The bridge filters its
// widget's Qt events into framework events; a custom-painted window's
// widget keeps its backing image here.
#include <memory>

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QSet>
#include <QWidget>

#include "platform/gfx/Surface.h"
#include "platform/ui/IWindow.h"

class WindowBridge : public QObject {
public:
  WindowBridge(IWindow* window, QWidget* widget, bool customPainted);
  ~WindowBridge() override;

  IWindow* window() const { return window_; }
  QWidget* widget() const { return widget_.data(); }
  IGraphicSurface* surface() const { return surface_.get(); }
  // The presentation space on the backing image, or null.
  HPS presSpace() { return surface_ ? &space_ : nullptr; }
  // A standard control's marks: what is drawn on it outside its paint, laid
  // over its own pixels until clearMarks. Made at the first call.
  HPS marksSpace();
  // What screenPresSpace answers (ScreenDrawing.h).
  static HPS screenSpace(IWindow& window);
  void clearMarks(const QRegion& region);
  int height() const { return widget_ ? widget_->height() : 0; }

  // Framework point of a Qt widget point, and back.
  IPoint toFramework(const QPoint& p) const { return fromQt(p, height()); }
  QPoint toQt(const IPoint& p) const { return ::toQt(p, height()); }
  QRect toQt(const IRectangle& r) const { return ::toQt(r, height()); }

  void invalidate(const QRegion& region);
  // The invalid part inside `region` moves with contents scrolled there by
  // `shift`, so what was still to be painted is painted where it went.
  void scrollInvalid(const QRegion& region, const QPoint& shift);
  // Dispatches the paint events for what is invalid inside `region`.
  void paintInvalid(const QRegion& region);
  // Paints the widget from the backing image (its paintEvent).
  void paint(QPaintEvent* event);
  void resizeSurface();
  // Shows or hides the widget; a window shown keeps the rectangle it was given.
  void showWidget(bool show);
  // The window is going: events are no longer delivered.
  void detach() { window_ = nullptr; }
  // Also delivers the mouse events of `part`, a widget inside the window's
  // own (the entry of a combo box), before the part's own processing.
  void watch(QWidget* part);
  // The timers started through the window; the widget's other timers are
  // its own.
  void addTimer(int id) { timers_.insert(id); }
  bool removeTimer(int id) { return timers_.remove(id); }

  IColor background = IColor(IColor::white);
  // The position the handlers last heard of (none before the first show).
  IPoint reportedPosition;
  bool hasReportedPosition = false;
  // Depth of Qt event delivery inside this bridge; the widget is deleted
  // later while it is positive.
  int eventDepth = 0;

protected:
  bool eventFilter(QObject* object, QEvent* event) override;

private:
  bool filter(QEvent* event);
  void updateRect();
  bool mouse(QEvent* event);
  bool keyboard(QEvent* event);
  // Paints the control, then its marks over it.
  bool paintWithMarks(QPaintEvent* event);

  IWindow* window_;
  QPointer<QWidget> widget_;
  QList<QObject*> parts_;
  QSet<int> timers_;
  // The widget whose event is being filtered: the window's or a part.
  QWidget* source_ = nullptr;
  std::unique_ptr<IGraphicSurface> surface_;
  PresSpace space_;
  std::unique_ptr<IGraphicSurface> marks_;
  PresSpace marksSpace_;
  QRegion invalid_;
  Qt::MouseButton pressed_ = Qt::NoButton;
  QPoint pressedAt_;
  bool clickSuppressed_ = false;
};

// The widget of a custom-painted window: it paints from its bridge.
class CanvasWidget : public QWidget {
public:
  explicit CanvasWidget(QWidget* parent) : QWidget(parent) {}
  WindowBridge* bridge = nullptr;

protected:
  void paintEvent(QPaintEvent* event) override;
};

// The Qt cursor of a pointer handle.
QCursor pointerCursor(HPOINTER pointer);
// Desktop height, for the lower-left coordinates of top-level windows.
int desktopHeight();
// The framework's virtual key of a Qt key, and the modifiers held.
IKeyboardEvent::VirtualKey virtualKey(int qtKey);
IKeyState keyState(Qt::KeyboardModifiers modifiers);
