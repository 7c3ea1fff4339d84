#pragma once
// The tone curve of the tone-curve dialog: nine control points at fixed x
// in a 256 x 256 area (origin at the lower left), moved only in y, joined
// by eight cubic Bézier segments whose handles are 8 pixels long. The curve
// is drawn into a one-bit work bitmap and read back column by column into a
// 256-entry table: entry x is the lowest black row of column x.
//
// Threads: used by its dialog on the main thread.
#include <array>
#include <cstdint>

#include "platform/base/IPoint.h"

class Bitmap;
class LookupTable;

class ToneCurve {
public:
  static constexpr int32_t kPointCount = 9;
  static constexpr int32_t kSide = 256;
  // A point is hit within 4 pixels of it in both directions.
  static constexpr int32_t kHitReach = 4;
  static constexpr int32_t kHandleLength = 8;

  // The straight curve: point k at (32k, 32k), the last at (255, 255).
  ToneCurve();
  void reset();

  const IPoint& point(int32_t index) const { return points_[static_cast<std::size_t>(index)]; }
  // The index of the first point whose 9 x 9 square holds `at`, or -1.
  int32_t pointAt(const IPoint& at) const;
  // Point `index` to height `y`, held to 0 .. 255.
  void setHeight(int32_t index, int32_t y);

  // The handles of interior point j (1 to 7): directed along arctan q, q the
  // integer quotient of its neighbours' rises, each coordinate truncated
  // and the heights held to 0 .. 255.
  struct Handles {
    IPoint incoming;
    IPoint outgoing;
  };
  Handles handlesOf(int32_t j) const;

  // The eight cubics from point 0 to point 8, each from its start through
  // two control points to its end: (P0, P0, in1, P1), then (Pj-1, out j-1,
  // in j, Pj) up to j = 7, and (P7, out7, P8, P8).
  struct Segment {
    IPoint from, first, second, to;
    friend bool operator==(const Segment&, const Segment&) = default;
  };
  static constexpr int32_t kSegmentCount = kPointCount - 1;
  std::array<Segment, kSegmentCount> segments() const;

  // Draws the curve into a one-bit work bitmap and reads the table back
  // from it. Raises IAccessError naming the failed call ("GpiQueryBitmapBits"
  // among them); `table` is then unchanged.
  void rasterize(LookupTable& table) const;

  // Table entry x from column x of the one-bit bitmap `bits` (256 x 256,
  // bit clear for black): the first black row scanned from y = 0 up. A
  // column without black keeps its entry.
  static void readColumns(const Bitmap& bits, LookupTable& table);

private:
  std::array<IPoint, kPointCount> points_;
};
