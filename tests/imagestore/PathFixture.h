#pragma once
// Paths built point by point for the tests of the path model, in whole or
// fractional pixels.
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "imagestore/Path.h"

inline constexpr int32_t kPixel = 65536;

// A position in pixels, as 16.16 rounded to the nearest unit.
inline IPoint px(double x, double y) {
  return IPoint(int32_t(std::lround(x * kPixel)), int32_t(std::lround(y * kPixel)));
}

// A path holding exactly these points (a closed one repeats anchor 0 at the
// end), with its bounds recomputed.
inline std::unique_ptr<Path> makePath(const IPointArray& points, bool closed = false) {
  auto path = std::make_unique<Path>();
  path->closed = closed ? 1 : 0;
  path->points() = points;
  path->recomputeBounds();
  return path;
}

// Marks every record below `n` with its index in `pressure`, so that moved
// records can be told apart.
inline void numberRecords(Path& path, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    AnchorRecord r = path.anchorRecord(i);
    r.pressure = i;
    path.setAnchorRecord(i, r);
  }
}

inline double pixelDistance(const IPoint& a, const IPoint& b) {
  return std::hypot(double(a.x()) - b.x(), double(a.y()) - b.y()) / kPixel;
}

inline void PrintTo(const IPoint& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
