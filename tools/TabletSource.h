#pragma once
// The pen tablet as the document windows read it: the packet record of the
// tablet library and the source that hands packets out. Until a driver is
// installed the source is closed: every query answers 10 and leaves the
// packet alone, so all input comes from the mouse.
//
// Threads: main thread only.
#include <cstdint>

#include "platform/base/IPoint.h"
#include "tools/FixedLocation.h"

// 64 bytes of little-endian 32-bit fields, as the tablet library writes them.
struct TabletPacket {
  uint8_t unused0[12] = {};
  // Device units; y grows upwards.
  int32_t x = 0;
  int32_t y = 0;
  int32_t pressure = 0;
  // The pressure of cursor kind 8, a 10-bit value.
  int32_t value = 0;
  uint8_t unused1[12] = {};
  // Bit 0: the tip is pressed; bit 2: the pen's second button.
  uint32_t buttons = 0;
  uint8_t unused2[12] = {};
  // 1 the pen, 4 its eraser end, 8 a cursor whose pressure is in value.
  uint32_t cursorKind = 0;
  // 1 while the cursor is in proximity of the tablet.
  uint32_t proximity = 0;
};
static_assert(sizeof(TabletPacket) == 64);

class TabletSource {
public:
  virtual ~TabletSource() = default;
  // 0 when a packet was written; anything else: no packet.
  virtual int32_t query(TabletPacket* packet) = 0;
  // Writes the position (16.16 pixels from `origin`, a desktop point) and
  // the pressure (24-bit scale) of `location`; its other fields are the
  // caller's.
  virtual void toFixedLocation(FixedLocation& location, const TabletPacket& packet, const IPoint& origin) const = 0;
};

// The installed source, else the closed one.
TabletSource& tabletSource();
// Installs `source` (null: the closed one again); the caller keeps it.
void setTabletSource(TabletSource* source);

// Installs a source for its own life; the closed one again after it.
class ScopedTabletSource {
public:
  explicit ScopedTabletSource(TabletSource* source) { setTabletSource(source); }
  ~ScopedTabletSource() { setTabletSource(nullptr); }
  ScopedTabletSource(const ScopedTabletSource&) = delete;
  ScopedTabletSource& operator=(const ScopedTabletSource&) = delete;
};
