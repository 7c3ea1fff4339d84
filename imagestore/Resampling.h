#pragma once
// The geometry shared by the resampling transforms of sheets and of the
// floating selection: the affine output block with its inverse mapping, and
// the area-averaging footprint of a reduction.
//
// Threads: plain values and functions.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "imagestore/FixedPoint.h"
#include "imagestore/PixelColor.h"
#include "platform/base/IPoint.h"

// Sample offsets inside an output pixel of the 3 x 3 smoothed transforms,
// written as the transforms have always used them.
inline constexpr double kSubSamples[3] = {0.0, 0.33333, 0.66666};

// Degrees to radians with the constant the program has always used. The
// ratio serves the channel rotation; the affine transforms and the
// perspective multiply first and divide after, which differs from it in
// the last bit for about a third of the whole-degree angles.
inline constexpr double kDegreesToRadians = 3.14159265 / 180.0;
inline double degreesToRadians(double degrees) { return degrees * 3.14159265 / 180.0; }

// floor(v) as a 32-bit integer, saturated; NaN gives 0.
int32_t floorToInt32(double v);

class AffineMapping {
public:
  // The block that the four corners (0, 0), (w, 0), (w, h), (0, h) of a
  // w x h source cover after rotation by `angle` degrees, the offsets and
  // the scales.
  AffineMapping(const ISize& source, double angle, double scaleX, double scaleY, double offsetX, double offsetY);

  // A uniform down-scale without rotation or offset, below 0.75: done by
  // area averaging instead.
  static bool isReduction(double angle, double scaleX, double scaleY, double offsetX, double offsetY) {
    return angle == 0.0 && offsetX == 0.0 && offsetY == 0.0 && scaleX == scaleY && scaleX < 0.75;
  }

  // Columns and rows of the output block; zero or less writes nothing.
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  double xmin() const { return xmin_; }
  double ymin() const { return ymin_; }

  // Source position of the sample at offsets (a, b) inside output pixel (i, j).
  void sourceAt(int32_t i, int32_t j, double a, double b, double& u, double& v) const {
    double p = i + xmin_ - offsetX_ + a;
    double q = j + ymin_ - offsetY_ + b;
    u = (c_ * p - s_ * q) / scaleX_;
    v = (s_ * p + c_ * q) / scaleY_;
  }

  // Calls `sample(position)` with the 16.16 source position of each of the
  // nine samples of output pixel (i, j), rows of samples upwards.
  template <class Sample>
  void forEachSample(int32_t i, int32_t j, Sample&& sample) const {
    for (double b : kSubSamples)
      for (double a : kSubSamples) {
        double u, v;
        sourceAt(i, j, a, b, u, v);
        sample(IPoint(toFixed16(u), toFixed16(v)));
      }
  }

private:
  double c_, s_;
  double scaleX_, scaleY_, offsetX_, offsetY_;
  double xmin_, xmax_, ymin_, ymax_;
  int32_t width_, height_;
};

// A shift by (dx, dy) pixels in 16.16 fixed point, each cut toward zero.
class SubPixelShift {
public:
  SubPixelShift(double dx, double dy) : fx_(toFixed16(dx)), fy_(toFixed16(dy)) {}

  // The whole-pixel parts, rounded down.
  int32_t wholeX() const { return fx_ >> 16; }
  int32_t wholeY() const { return fy_ >> 16; }

  // The 16.16 source position of destination pixel (x, y); false when its
  // integer part lies outside a w x h sheet or the position beyond the
  // 16.16 range.
  bool sourceOf(int32_t x, int32_t y, int32_t w, int32_t h, IPoint& at) const {
    const int64_t sx = int64_t(x) * 65536 - fx_, sy = int64_t(y) * 65536 - fy_;
    if ((sx >> 16) < 0 || (sx >> 16) >= w || (sy >> 16) < 0 || (sy >> 16) >= h) return false;
    if (sx > INT32_MAX || sy > INT32_MAX) return false;
    at = IPoint(int32_t(sx), int32_t(sy));
    return true;
  }

private:
  int32_t fx_, fy_;
};

// The source cells of output pixel (i, j) of a reduction by `scale` of a
// w x h source, with their weights: the box from i / scale to (i + 1) /
// scale + 1 (likewise for rows), partial cells weighted by their overlap.
// `cell(sx, sy, weight)` is called for each cell inside the source with a
// weight above 0; a whole cell has weight 1.0 exactly.
template <class Cell>
void forEachReductionCell(int32_t i, int32_t j, double scale, int32_t w, int32_t h, Cell&& cell) {
  const double r = 1.0 / scale;
  const double x0 = i * r, x1 = (i + 1) * r, y0 = j * r, y1 = (j + 1) * r;
  const double cx0 = std::ceil(x0), fx1 = std::floor(x1), cy0 = std::ceil(y0), fy1 = std::floor(y1);
  const double lx = cx0 - x0, rx = x1 - fx1, ty = cy0 - y0, by = y1 - fy1;
  // Cells outside the source are skipped: the loops start and end inside it.
  const int32_t firstX = floorToInt32(x0) < 0 ? 0 : floorToInt32(x0);
  const int32_t lastX = floorToInt32(std::ceil(x1)) > w - 1 ? w - 1 : floorToInt32(std::ceil(x1));
  const int32_t firstY = floorToInt32(y0) < 0 ? 0 : floorToInt32(y0);
  const int32_t lastY = floorToInt32(std::ceil(y1)) > h - 1 ? h - 1 : floorToInt32(std::ceil(y1));
  for (int32_t sy = firstY; sy <= lastY; ++sy) {
    const bool top = sy < cy0, bottom = sy > fy1;
    for (int32_t sx = firstX; sx <= lastX; ++sx) {
      const bool left = sx < cx0, right = sx > fx1;
      double weight;
      if (top && left) weight = ty * lx;
      else if (top && right) weight = ty * rx;
      else if (bottom && left) weight = by * lx;
      else if (bottom && right) weight = by * rx;
      else if (top) weight = ty;
      else if (bottom) weight = by;
      else if (left) weight = lx;
      else if (right) weight = rx;
      else weight = 1.0;
      if (weight != 0.0) cell(sx, sy, weight);
    }
  }
}

// One step of a weighted channel sum: a whole cell adds its value exactly,
// a partial one adds weight x value and the sum is cut to an integer. A sum
// beyond 32 bits stays at the largest value.
inline uint32_t addWeighted(uint32_t sum, double weight, uint32_t value) {
  if (weight == 1.0) return uint32_t(std::min<uint64_t>(uint64_t(sum) + value, UINT32_MAX));
  const double total = double(sum) + weight * double(value);
  return total >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(total);
}

// Whether every output pixel of a reduction by `scale` of a w x h source,
// whose samples reach `maxValue`, sums its cells within 32 bits: at most
// ceil(1 / scale) + 2 cells across and down, and no more than the source has.
inline bool reductionSumsFit(double scale, int32_t w, int32_t h, uint32_t maxValue) {
  if (!(scale > 0.0)) return false;
  const double span = std::ceil(1.0 / scale) + 2.0;
  return std::min(span, double(w)) * std::min(span, double(h)) * double(maxValue) <= double(UINT32_MAX);
}

// The four channel sums of a resampled pixel, in unsigned 32-bit integers.
struct ChannelSums {
  uint32_t blue = 0, green = 0, red = 0, alpha = 0;

  void add(const PixelColor& c) {
    blue += c.blue;
    green += c.green;
    red += c.red;
    alpha += c.alpha;
  }
  void addWeighted(double weight, const PixelColor& c) {
    blue = ::addWeighted(blue, weight, c.blue);
    green = ::addWeighted(green, weight, c.green);
    red = ::addWeighted(red, weight, c.red);
    alpha = ::addWeighted(alpha, weight, c.alpha);
  }
  // Each sum divided, the fraction dropped.
  PixelColor dividedBy(uint32_t n) const { return PixelColor{blue / n, green / n, red / n, alpha / n}; }
  PixelColor dividedBy(double weight) const {
    return PixelColor{uint32_t(blue / weight), uint32_t(green / weight), uint32_t(red / weight),
                      uint32_t(alpha / weight)};
  }
};
