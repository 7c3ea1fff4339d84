/*
 * Loads the tablet library, asks it for the device's ranges and turns them into fixed-point
 * factors that toFixedLocation multiplies packets by. A refused open, a zero range or an
 * IException leaves opened_ at 0, and query then answers without calling the library. The object
 * registers itself in theTabletDriver even when closed.
 */
#include "tools/TabletDriver.h"

#include <algorithm>

#include "app/AppModel.h"
#include "platform/base/IException.h"
#include "platform/ui/IWindow.h"
#include "tools/BrushContainer.h"

TabletDriver* theTabletDriver = nullptr;

namespace {
using OpenEntry = int32_t (*)();
using DeviceSpecEntry = int32_t (*)(TabletDeviceSpec*);
using CloseEntry = int32_t (*)();

// The entry, or null when the library lacks it.
template <class Fn>
Fn entryOrNull(const IDynamicLinkLibrary& library, const char* name) {
  PFN function = nullptr;
  if (DosQueryProcAddr(library.handle(), 0, name, &function) != 0) return nullptr;
  return reinterpret_cast<Fn>(function);
}
}  // namespace

// Without the application model no program directory is known: the
// driver stays closed.
TabletDriver::TabletDriver()
    : TabletDriver(theAppModel ? theAppModel->programDirectory() + kLibraryName : IString(), IWindow::desktopSize()) {}

TabletDriver::TabletDriver(const IString& libraryFile, const ISize& desktop) {
  try {
    if (!libraryFile.isEmpty()) open(libraryFile, desktop);
  } catch (const IException&) {
    opened_ = 0;
  }
  theTabletDriver = this;
}

void TabletDriver::open(const IString& libraryFile, const ISize& desktop) {
  library_ = std::make_unique<IDynamicLinkLibrary>(libraryFile, true);
  // A library without an open entry needs no opening.
  if (OpenEntry tabOpen = entryOrNull<OpenEntry>(*library_, "TabOpen"); tabOpen && tabOpen() != 0) return;
  // Unlike TabOpen and TabClose this entry is not optional: query calls it with no null test.
  tabQuery_ = library_->entryPoint<QueryEntry>("TabQuery");
  opened_ = 1;
  TabletDeviceSpec spec;
  const auto tabQueryDeviceSpec = library_->entryPoint<DeviceSpecEntry>("TabQueryDeviceSpec");
  // A zero range would divide by zero in the scales below.
  if (tabQueryDeviceSpec(&spec) != 0 || spec.maxX == 0 || spec.maxY == 0 || spec.maxPressure == 0) {
    opened_ = 0;
    return;
  }
  // A 1024 pixel desktop and maxX 10000 give 6710, so x 5000 lands at 33550000, just under pixel
  // 512.
  xScale_ = uint32_t(desktop.width()) * 65536u / uint32_t(spec.maxX);
  yScale_ = uint32_t(desktop.height()) * 65536u / uint32_t(spec.maxY);
  pressureScale_ = 16777216u / uint32_t(spec.maxPressure);
}

TabletDriver::~TabletDriver() {
  if (library_) {
    // TabClose lives in the library, so it has to run before the reset below.
    if (CloseEntry tabClose = entryOrNull<CloseEntry>(*library_, "TabClose")) tabClose();
    library_.reset();
  }
  opened_ = 0;
  // A later driver may have taken the pointer over and then keeps it.
  if (theTabletDriver == this) theTabletDriver = nullptr;
}

int32_t TabletDriver::query(TabletPacket* packet) { return opened_ == 1 ? tabQuery_(packet) : kClosed; }

void TabletDriver::toFixedLocation(FixedLocation& location, const TabletPacket& packet, const IPoint& origin) const {
  // 32-bit two's complement, as the positions wrap on the device's scale.
  location.x = int32_t(xScale_ * uint32_t(packet.x) - uint32_t(origin.x()) * 65536u);
  location.y = int32_t(yScale_ * uint32_t(packet.y) - uint32_t(origin.y()) * 65536u);
  // With maxPressure 1024 the scale is 16384 and a full press gives 16777216, one more than the
  // clamp below lets through.
  const int64_t pressure =
      packet.cursorKind == 8 ? int64_t(packet.value) * 16384 : int64_t(pressureScale_) * packet.pressure;
  location.pressure = int32_t(std::clamp<int64_t>(pressure, 0, BrushContainer::kMaxPressure));
}
