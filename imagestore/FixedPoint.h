#pragma once
// 16.16 fixed-point positions: sample positions of the interpolated reads
// and the points of vector paths.
#include <cmath>
#include <cstdint>
#include <limits>

// A value already in 16.16 units (or any integer scale), cut toward zero.
// Values beyond the 32-bit range saturate and a NaN (from a zero divisor)
// becomes the lowest value, so that a position from a degenerate mapping
// always lies outside every sheet instead of being undefined.
template <class Real>
inline int32_t saturateToInt32(Real v) {
  if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
  if (v >= Real(2147483647.0)) return std::numeric_limits<int32_t>::max();
  if (v <= Real(-2147483648.0)) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

// 65536 x c cut toward zero, saturating as above.
inline int32_t toFixed16(double c) { return saturateToInt32(c * 65536.0); }
