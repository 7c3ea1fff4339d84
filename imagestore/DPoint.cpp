#include "imagestore/DPoint.h"

#include <algorithm>
#include <cmath>

namespace {
// Exact arithmetic on corner coordinates: differences of 32-bit values need
// 33 bits, their products 66, the comparisons of two crossings 100.
using Wide = __int128;

Wide floorDiv(Wide num, Wide den) {  // den > 0
  Wide q = num / den;
  return (num % den != 0 && num < 0) ? q - 1 : q;
}
Wide ceilDiv(Wide num, Wide den) { return -floorDiv(-num, den); }

// x = num / den with den > 0.
struct Crossing {
  Wide num;
  Wide den;
  friend bool operator<(const Crossing& a, const Crossing& b) { return a.num * b.den < b.num * a.den; }
};

int32_t clampTo(Wide v, int32_t lo, int32_t hi) { return int32_t(std::clamp<Wide>(v, lo, hi)); }
}  // namespace

double DPoint::distance(const DPoint& other) const {
  double dx = x - other.x;
  double dy = y - other.y;
  return std::sqrt(dx * dx + dy * dy);
}

void DLine::passThrough(const DPoint& p) { intercept = vertical ? p.x : p.y - slope * p.x; }

DPoint DLine::intersection(const DLine& other) const {
  if (vertical && other.vertical) return DPoint{0.0, 0.0, 0};
  if (vertical) {
    double x = intercept;
    return DPoint{x, x * other.slope + other.intercept, 1};
  }
  if (other.vertical) {
    double x = other.intercept;
    return DPoint{x, x * slope + intercept, 1};
  }
  if (slope == other.slope) return DPoint{0.0, 0.0, 0};
  double x = (other.intercept - intercept) / (slope - other.slope);
  return DPoint{x, x * slope + intercept, 1};
}

Point4D::Point4D(const IPoint& c0, const IPoint& c1, const IPoint& c2, const IPoint& c3, const ISize& limit)
    : corners_{c0, c1, c2, c3} {
  xmin_ = std::min({c0.x(), c1.x(), c2.x(), c3.x()});
  xmax_ = std::max({c0.x(), c1.x(), c2.x(), c3.x()});
  ymin_ = std::min({c0.y(), c1.y(), c2.y(), c3.y()});
  ymax_ = std::max({c0.y(), c1.y(), c2.y(), c3.y()});
  // A box wholly left of or below the origin, or an empty limit, leaves no
  // mask at all: nothing is inside.
  if (xmax_ >= 0 && ymax_ >= 0 && limit.width() > 0 && limit.height() > 0) {
    maskWidth_ = std::min(xmax_, limit.width() - 1) + 1;
    maskHeight_ = std::min(ymax_, limit.height() - 1) + 1;
    bytesPerRow_ = (uint32_t(maskWidth_) + 7) / 8;
    mask_.assign(std::size_t(bytesPerRow_) * std::size_t(maskHeight_), 0);
    fill();
  }
}

bool Point4D::contains(const IPoint& p) const {
  if (p.x() < xmin_ || p.y() < ymin_ || p.x() > xmax_ || p.y() > ymax_) return false;
  if (p.x() < 0 || p.y() < 0 || p.x() >= maskWidth_ || p.y() >= maskHeight_) return false;
  return (mask_[std::size_t(p.y()) * bytesPerRow_ + uint32_t(p.x()) / 8] >> (7 - p.x() % 8)) & 1;
}

void Point4D::setBit(int32_t x, int32_t y) {
  mask_[std::size_t(y) * bytesPerRow_ + uint32_t(x) / 8] |= uint8_t(0x80u >> (x % 8));
}

void Point4D::setSpan(int32_t x0, int32_t x1, int32_t y) {
  for (int32_t x = x0; x <= x1; ++x) setBit(x, y);
}

void Point4D::fill() {
  int32_t firstRow = std::max(ymin_, 0);
  for (int32_t y = firstRow; y < maskHeight_; ++y) fillRow(y);
  for (int i = 0; i < 4; ++i) drawEdge(corners_[i], corners_[(i + 1) % 4]);
}

// Even-odd rule at the pixel positions of row y: an edge counts for the
// rows from its lower end up to, not including, its upper end, so a vertex
// shared by two edges is crossed once; horizontal edges come from the outline.
void Point4D::fillRow(int32_t y) {
  Crossing crossings[4];
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    IPoint a = corners_[i];
    IPoint b = corners_[(i + 1) % 4];
    if (a.y() == b.y()) continue;
    if (a.y() > b.y()) std::swap(a, b);
    if (y < a.y() || y >= b.y()) continue;
    Wide den = Wide(b.y()) - a.y();
    crossings[count++] = {Wide(a.x()) * den + (Wide(y) - a.y()) * (Wide(b.x()) - a.x()), den};
  }
  // At most four crossings: an insertion sort.
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && crossings[j] < crossings[j - 1]; --j) std::swap(crossings[j], crossings[j - 1]);
  for (int i = 0; i + 1 < count; i += 2) {
    Wide left = std::max<Wide>(ceilDiv(crossings[i].num, crossings[i].den), 0);
    Wide right = std::min<Wide>(floorDiv(crossings[i + 1].num, crossings[i + 1].den), maskWidth_ - 1);
    if (left <= right) setSpan(int32_t(left), int32_t(right), y);
  }
}

// The outline from a to b, one pixel for every step along the longer axis,
// the other coordinate rounded half up (the same in either direction).
void Point4D::drawEdge(const IPoint& a, const IPoint& b) {
  Wide dx = Wide(b.x()) - a.x();
  Wide dy = Wide(b.y()) - a.y();
  bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  if (xMajor) {
    int32_t from = clampTo(std::min(a.x(), b.x()), 0, maskWidth_);
    int32_t to = clampTo(std::max(a.x(), b.x()), -1, maskWidth_ - 1);
    for (int32_t x = from; x <= to; ++x) {
      // y = a.y + (x - a.x) * dy / dx, rounded; dx = 0 only for a single point.
      Wide y = a.y();
      if (dx != 0) {
        Wide den = dx < 0 ? -dx : dx;
        Wide num = (Wide(x) - a.x()) * (dx < 0 ? -dy : dy);
        y += floorDiv(2 * num + den, 2 * den);
      }
      if (y >= 0 && y < maskHeight_) setBit(x, int32_t(y));
    }
  } else {
    int32_t from = clampTo(std::min(a.y(), b.y()), 0, maskHeight_);
    int32_t to = clampTo(std::max(a.y(), b.y()), -1, maskHeight_ - 1);
    for (int32_t y = from; y <= to; ++y) {
      Wide den = dy < 0 ? -dy : dy;
      Wide num = (Wide(y) - a.y()) * (dy < 0 ? -dx : dx);
      Wide x = a.x() + floorDiv(2 * num + den, 2 * den);
      if (x >= 0 && x < maskWidth_) setBit(int32_t(x), y);
    }
  }
}
