// The tablet library over Qt's tablet events. TabOpen puts an event filter
// on the application object that keeps the latest state of the pen from
// its proximity, press, move and release events; it never accepts them, so
// Qt still makes mouse events of them and the program reads the packet on
// each. Positions are in sixteenths of a desktop pixel from the desktop's
// lower-left corner, the pressure in 1024 steps.
//
// Threads: the application's thread, the one that delivers the events.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPointingDevice>
#include <QScreen>
#include <QTabletEvent>

#define TABDLL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr int32_t kSubPixels = 16;
constexpr int32_t kMaxPressure = 1023;
constexpr uint32_t kTip = 1;
constexpr uint32_t kBarrel = 4;
constexpr uint32_t kPen = 1;
constexpr uint32_t kEraser = 4;

// The records the program exchanges with the library: little-endian 32-bit
// fields at these offsets.
struct Packet {
  uint8_t unused0[12];
  int32_t x;
  int32_t y;
  int32_t pressure;
  int32_t value;
  uint8_t unused1[12];
  uint32_t buttons;
  uint8_t unused2[12];
  uint32_t cursorKind;
  uint32_t proximity;
};
static_assert(sizeof(Packet) == 64);

struct DeviceSpec {
  uint8_t unused0[12];
  int32_t maxX;
  int32_t maxY;
  int32_t maxPressure;
  uint8_t unused1[156];
};
static_assert(sizeof(DeviceSpec) == 180);

QSize desktopSize() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize();
}

uint32_t kindOf(const QPointingDevice* device) {
  return device && device->pointerType() == QPointingDevice::PointerType::Eraser ? kEraser : kPen;
}

class TabletWatch : public QObject {
public:
  bool near = false;
  Packet packet{};

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::TabletEnterProximity:
        near = true;
        packet.proximity = 1;
        packet.buttons = 0;
        packet.cursorKind = kindOf(static_cast<QTabletEvent*>(event)->pointingDevice());
        break;
      case QEvent::TabletLeaveProximity:
        near = false;
        packet.proximity = 0;
        packet.buttons = 0;
        break;
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease: take(*static_cast<QTabletEvent*>(event)); break;
      default: break;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  // A pen that moves is near, whether or not the system told its
  // proximity first.
  void take(const QTabletEvent& e) {
    near = true;
    packet.proximity = 1;
    packet.cursorKind = kindOf(e.pointingDevice());
    const QPointF at = e.globalPosition();
    packet.x = int32_t(std::lround(at.x() * kSubPixels));
    packet.y = int32_t(std::lround((desktopSize().height() - 1 - at.y()) * kSubPixels));
    packet.pressure = int32_t(std::lround(std::clamp(e.pressure(), 0.0, 1.0) * kMaxPressure));
    packet.value = packet.pressure;
    uint32_t buttons = packet.buttons & kTip;
    if (e.type() == QEvent::TabletPress) buttons = kTip;
    if (e.type() == QEvent::TabletRelease) buttons = 0;
    if (e.buttons() & (Qt::MiddleButton | Qt::RightButton)) buttons |= kBarrel;
    packet.buttons = buttons;
  }
};

TabletWatch* watch = nullptr;
}  // namespace

// 0 when the filter is in place; 1 without an application to watch.
TABDLL_EXPORT int32_t TabOpen() {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return 1;
  if (!watch) {
    watch = new TabletWatch;
    application->installEventFilter(watch);
  }
  return 0;
}

// 0 with the latest packet while a pen is near; 2 (no packet) otherwise.
TABDLL_EXPORT int32_t TabQuery(void* packet) {
  if (!watch || !watch->near || !packet) return 2;
  std::memcpy(packet, &watch->packet, sizeof(Packet));
  return 0;
}

// The desktop in sixteenths of a pixel and 1023 pressure steps.
TABDLL_EXPORT int32_t TabQueryDeviceSpec(void* record) {
  if (!record) return 1;
  const QSize desktop = desktopSize();
  if (desktop.isEmpty()) return 1;
  DeviceSpec spec{};
  std::memcpy(&spec, record, sizeof spec);
  spec.maxX = desktop.width() * kSubPixels;
  spec.maxY = desktop.height() * kSubPixels;
  spec.maxPressure = kMaxPressure;
  std::memcpy(record, &spec, sizeof spec);
  return 0;
}

TABDLL_EXPORT int32_t TabClose() {
  if (watch) {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(watch);
    delete watch;
    watch = nullptr;
  }
  return 0;
}
