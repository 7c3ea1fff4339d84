#pragma once
// The pen tablet through the outside library "TabDll.dll" of the program
// directory: it opens the device once, learns its ranges and hands out its
// packets, and converts a packet to the 16.16 pixel position and the
// 24-bit pressure of a FixedLocation. The library is loaded by its absolute
// path only, and only when no one but the user and root can have changed
// it or a folder above it. Without it, when it is refused, when the device
// does not open or reports no ranges, the driver stays closed: every query
// answers 10 and the program works with the mouse alone.
//
// Threads: main thread only.
#include <cstdint>
#include <memory>

#include "platform/base/IDynamicLinkLibrary.h"
#include "platform/base/IPoint.h"
#include "platform/base/IString.h"
#include "tools/TabletSource.h"

// 180 bytes of little-endian 32-bit fields, zeroed by the driver and filled
// by the library.
struct TabletDeviceSpec {
  uint8_t unused0[12] = {};
  // Device units.
  int32_t maxX = 0;
  int32_t maxY = 0;
  int32_t maxPressure = 0;
  uint8_t unused1[156] = {};
};
static_assert(sizeof(TabletDeviceSpec) == 180);

class TabletDriver : public TabletSource {
public:
  // The library's file name in the program directory.
  static constexpr const char* kLibraryName = "TabDll.dll";
  // The answer of every query while the driver is closed.
  static constexpr int32_t kClosed = 10;

  // The library of the program directory, the desktop's size.
  TabletDriver();
  // The library `libraryFile` (an absolute path) and a desktop of
  // `desktop` pixels.
  TabletDriver(const IString& libraryFile, const ISize& desktop);
  // Closes the device (whether or not it was opened) and unloads the
  // library.
  ~TabletDriver() override;
  TabletDriver(const TabletDriver&) = delete;
  TabletDriver& operator=(const TabletDriver&) = delete;

  // While open, the library's answer (0 with a packet written); else 10,
  // the packet untouched.
  int32_t query(TabletPacket* packet) override;
  // The pen relative to `origin` (desktop pixels) on the 16.16 scale; the
  // pressure on the 24-bit scale, held to 0 .. 16777215.
  void toFixedLocation(FixedLocation& location, const TabletPacket& packet, const IPoint& origin) const override;

  bool isOpen() const { return opened_ != 0; }
  bool isLoaded() const { return library_ != nullptr; }
  uint32_t xScale() const { return xScale_; }
  uint32_t yScale() const { return yScale_; }
  uint32_t pressureScale() const { return pressureScale_; }

private:
  using QueryEntry = int32_t (*)(TabletPacket*);

  void open(const IString& libraryFile, const ISize& desktop);

  int32_t opened_ = 0;
  uint32_t xScale_ = 0;
  uint32_t yScale_ = 0;
  uint32_t pressureScale_ = 0;
  std::unique_ptr<IDynamicLinkLibrary> library_;
  QueryEntry tabQuery_ = nullptr;
};

// The one driver while it lives (the closed one included); null otherwise.
extern TabletDriver* theTabletDriver;
