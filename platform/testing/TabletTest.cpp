/*
 * Builds a QTabletEvent from a TabletInput and sends it straight to the window's widget, so the
 * handler has run by the time the call returns. The device it names is one of two lasting fake
 * styluses, pen or eraser.
 */
#include "platform/testing/TabletTest.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>

#include "platform/ui/GuiThread.h"
#include "platform/ui/IWindow.h"

namespace {
// The pen's two ends, made once and going with the application.
const QPointingDevice* stylus(bool eraser) {
  // QPointer turns null when the application deletes the device it owns, so a later application
  // gets a new one instead of a dangling pointer.
  static QPointer<QPointingDevice> ends[2];
  QPointer<QPointingDevice>& end = ends[eraser ? 1 : 0];
  if (!end) {
    end = new QPointingDevice(eraser ? "test stylus eraser" : "test stylus", eraser ? 902 : 901,
                              QInputDevice::DeviceType::Stylus,
                              eraser ? QPointingDevice::PointerType::Eraser : QPointingDevice::PointerType::Pen,
                              QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3,
                              QString(), QPointingDeviceUniqueId(), QCoreApplication::instance());
  }
  return end;
}

QEvent::Type typeOf(TabletInput::Kind kind) {
  switch (kind) {
    case TabletInput::enterProximity: return QEvent::TabletEnterProximity;
    case TabletInput::leaveProximity: return QEvent::TabletLeaveProximity;
    case TabletInput::press: return QEvent::TabletPress;
    case TabletInput::release: return QEvent::TabletRelease;
    case TabletInput::move: break;
  }
  return QEvent::TabletMove;
}
}  // namespace

void sendTabletEvent(IWindow& window, const TabletInput& input) {
  runOnGuiThread([&] {
    QWidget* w = window.widget();
    const QPointF local(input.at.x(), w->height() - 1 - input.at.y());
    const QPointF global = w->mapToGlobal(local);
    // The button is the one that changed, so a move has none, while the buttons below are those
    // held after the event: left for press and move, none for release. A held barrel adds the
    // middle button to any kind.
    const Qt::MouseButton button =
        input.kind == TabletInput::press || input.kind == TabletInput::release ? Qt::LeftButton : Qt::NoButton;
    Qt::MouseButtons buttons = input.kind == TabletInput::press || input.kind == TabletInput::move
                                   ? Qt::MouseButtons(Qt::LeftButton)
                                   : Qt::MouseButtons(Qt::NoButton);
    if (input.barrel) buttons |= Qt::MiddleButton;
    QTabletEvent event(typeOf(input.kind), stylus(input.eraser), local, global, input.pressure, 0, 0, 0, 0, 0,
                       Qt::NoModifier, button, buttons);
    QCoreApplication::sendEvent(w, &event);
  });
}
