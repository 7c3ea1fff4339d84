#pragma once
// 16.16 fixed-point sample positions of the interpolated reads.
#include <cmath>
#include <cstdint>
#include <limits>

// 65536 x c cut toward zero. Values beyond the 32-bit range saturate and a
// NaN (from a zero divisor) becomes the lowest value, so that a position
// from a degenerate mapping always lies outside every sheet instead of
// being undefined.
inline int32_t toFixed16(double c) {
  double v = c * 65536.0;
  if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}
