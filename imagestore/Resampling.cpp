/*
 * Finds the block that a rotated, scaled and shifted source covers from the bounds of its four
 * mapped corners, cut to whole pixels with a floor that saturates instead of overflowing.
 */
#include "imagestore/Resampling.h"

#include <algorithm>

int32_t floorToInt32(double v) {
  if (std::isnan(v)) return 0;
  double f = std::floor(v);
  if (f >= 2147483647.0) return INT32_MAX;
  if (f <= -2147483648.0) return INT32_MIN;
  return int32_t(f);
}

AffineMapping::AffineMapping(const ISize& source, double angle, double scaleX, double scaleY, double offsetX,
                             double offsetY)
    : c_(std::cos(degreesToRadians(angle))),
      s_(std::sin(degreesToRadians(angle))),
      scaleX_(scaleX),
      scaleY_(scaleY),
      offsetX_(offsetX),
      offsetY_(offsetY) {
  const double w = source.width(), h = source.height();
  const double cornersX[4] = {0.0, w, w, 0.0};
  const double cornersY[4] = {0.0, 0.0, h, h};
  for (int k = 0; k < 4; ++k) {
    const double X = cornersX[k] + offsetX, Y = cornersY[k] + offsetY;
    const double x = scaleX * (c_ * X + s_ * Y);
    const double y = scaleY * (-s_ * X + c_ * Y);
    xmin_ = k == 0 ? x : std::min(xmin_, x);
    xmax_ = k == 0 ? x : std::max(xmax_, x);
    ymin_ = k == 0 ? y : std::min(ymin_, y);
    ymax_ = k == 0 ? y : std::max(ymax_, y);
  }
  // Each bound is floored before the subtraction, so -0.5 and 9.5 give 9 - (-1) = 10. The
  // difference is taken in 64 bits because two saturated bounds can lie further apart than 32 bits
  // hold.
  width_ = int32_t(std::clamp<int64_t>(int64_t(floorToInt32(xmax_)) - floorToInt32(xmin_), INT32_MIN, INT32_MAX));
  height_ = int32_t(std::clamp<int64_t>(int64_t(floorToInt32(ymax_)) - floorToInt32(ymin_), INT32_MIN, INT32_MAX));
}
