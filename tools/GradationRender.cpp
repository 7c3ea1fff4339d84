#include "tools/GradationRender.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "imagestore/ParallelTiles.h"
#include "picture/Picture.h"

namespace {

// A channel value truncated towards zero and kept within 0 .. max.
uint32_t channel(double value, uint32_t max) {
  const double whole = std::trunc(value);
  if (!(whole > 0)) return 0;
  return whole >= double(max) ? max : uint32_t(whole);
}

// v parts of p and 1 - v parts of q; p's part is truncated first. Alpha m.
PixelColor mix(double v, const PixelColor& p, const PixelColor& q, uint32_t m) {
  const auto one = [&](uint32_t a, uint32_t b) { return channel(std::trunc(v * a) + (1 - v) * b, m); };
  return {one(p.blue, q.blue), one(p.green, q.green), one(p.red, q.red), m};
}

// The same with the sum truncated once.
PixelColor mixOnce(double v, const PixelColor& p, const PixelColor& q, uint32_t m) {
  const auto one = [&](uint32_t a, uint32_t b) { return channel(v * a + (1 - v) * b, m); };
  return {one(p.blue, q.blue), one(p.green, q.green), one(p.red, q.red), m};
}

double length(double x, double y) { return std::sqrt(x * x + y * y); }

// The nine sub-samples of a pixel added up.
struct SampleSums {
  void add(const PixelColor& c) {
    blue += c.blue;
    green += c.green;
    red += c.red;
    alpha += c.alpha;
    ++count;
  }
  // Each channel the mean of the counted samples, the alpha a ninth of
  // their alphas.
  PixelColor meanOfCounted() const {
    return {blue / count, green / count, red / count, alpha / 9};
  }
  // Every channel and the alpha a ninth of the sums.
  PixelColor ninth() const { return {blue / 9, green / 9, red / 9, alpha / 9}; }

  uint32_t blue = 0, green = 0, red = 0, alpha = 0, count = 0;
};

// The corners of the geometry's rectangle.
struct Box {
  explicit Box(const GradationRender& r)
      : minX(std::min(r.x0, r.x1)), minY(std::min(r.y0, r.y1)), maxX(std::max(r.x0, r.x1)),
        maxY(std::max(r.y0, r.y1)) {}
  // mn .. mx with mx excluded.
  bool inside(int32_t x, int32_t y) const { return x >= minX && x < maxX && y >= minY && y < maxY; }

  int32_t minX, minY, maxX, maxY;
};

// The outline of a rectangle `width` pixels wide: (width - 1) / 2 outwards
// (none when negative) and width / 2 inwards of each edge, both ends of a
// band included.
class OutlineBands {
public:
  OutlineBands(const Box& box, int32_t width)
      : box_(box), out_(std::max<int64_t>((int64_t(width) - 1) / 2, 0)), in_(int64_t(width) / 2) {}

  bool contains(int32_t x, int32_t y) const {
    const bool row = inBand(y, box_.minY, box_.maxY), column = inBand(x, box_.minX, box_.maxX);
    return (row && x >= box_.minX - out_ && x <= box_.maxX + out_) ||
           (column && y >= box_.minY - out_ && y <= box_.maxY + out_);
  }

private:
  bool inBand(int64_t v, int64_t low, int64_t high) const {
    return (v >= low - out_ && v <= low + in_) || (v >= high - in_ && v <= high + out_);
  }

  Box box_;
  int64_t out_;
  int64_t in_;
};

// The ellipse inscribed in a rectangle: its value is 0 at the centre and 1
// on the ellipse; the radial distance of a point to it is measured along
// the line from the centre.
class EllipseMeasure {
public:
  EllipseMeasure(double minX, double minY, double maxX, double maxY)
      : halfWidth_((maxX - minX) / 2), halfHeight_((maxY - minY) / 2), centreX_(minX + halfWidth_),
        centreY_(minY + halfHeight_) {}

  double value(double x, double y) const {
    const double ex = (x - centreX_) / halfWidth_, ey = (y - centreY_) / halfHeight_;
    return std::sqrt(ex * ex + ey * ey);
  }
  // Whether the point lies within `halfBand` of the ellipse; never the
  // centre, which has no distance.
  bool onOutline(double x, double y, double halfBand) const {
    const double ex = x - centreX_, ey = y - centreY_;
    double distance;
    if (ex == 0 && ey == 0) return false;
    if (ex == 0) distance = std::fabs(ey) - halfHeight_;
    else if (ey == 0) distance = std::fabs(ex) - halfWidth_;
    else {
      const double r = length(ex, ey);
      distance = r - r / value(x, y);
    }
    return std::fabs(distance) <= halfBand;
  }

private:
  double halfWidth_, halfHeight_, centreX_, centreY_;
};

// Where a point lies against a gradient's range from s (the start) to u
// (the end): -1 beyond the start, 1 beyond the end, 0 inside (both
// included).
int placeIn(double k, double s, double u) {
  if (s < u) return k < s ? -1 : k > u ? 1 : 0;
  return k > s ? -1 : k < u ? 1 : 0;
}

// The sub-sample offsets of a pixel, in thirds.
constexpr int32_t kThirds[3] = {-1, 0, 1};

// Paints the pixels of columns left .. right and rows bottom .. top (both
// included) for which colourAt(x, y, colour) answers true, row by row from
// the bottom and each row from the left, as one pass would. The colours of
// a block of rows are worked out on every core first, then painted on this
// thread; colourAt reads only the render's input and pixels not painted
// yet. False when the picture asked the render to stop.
template <class ColourAt>
bool paintRegion(Picture& picture, const GradationRender& render, int32_t left, int32_t right, int32_t bottom,
                 int32_t top, ColourAt colourAt) {
  if (left > right || bottom > top) return true;
  const std::size_t width = std::size_t(right - left) + 1;
  const int32_t blockRows = int32_t(std::clamp<std::size_t>((std::size_t(1) << 18) / width, 1, 256));
  std::vector<PixelColor> colours(width * std::size_t(blockRows));
  std::vector<char> painted(colours.size());
  for (int32_t first = bottom; first <= top; first += blockRows) {
    if (picture.renderStopRequested()) return false;
    const int32_t rows = std::min(blockRows, top - first + 1);
    forEachIndexInParallel(uint32_t(rows), [&](uint32_t row) {
      const std::size_t at = std::size_t(row) * width;
      for (std::size_t i = 0; i < width; ++i)
        painted[at + i] = colourAt(left + int32_t(i), first + int32_t(row), colours[at + i]);
    });
    for (int32_t row = 0; row < rows; ++row) {
      if (picture.renderStopRequested()) return false;
      const std::size_t at = std::size_t(row) * width;
      for (std::size_t i = 0; i < width; ++i)
        if (painted[at + i])
          picture.paintPixel(IPoint(left + int32_t(i), first + row), colours[at + i], render.drawType,
                             render.strength);
    }
  }
  return true;
}

}  // namespace

bool GradationRender::linear(Picture& picture) const {
  if (x0 == x1 && y0 == y1) return true;
  const int32_t width = picture.size().width(), height = picture.size().height();
  const uint32_t m = strength;

  if (x0 == x1 || y0 == y1) {
    // One colour a column (a drag along x) or a row (along y), in whole
    // steps: k steps from the end give k parts of F and n - k of B.
    const bool alongX = y0 == y1;
    const int64_t i0 = alongX ? x0 : y0, i1 = alongX ? x1 : y1, n = std::abs(i0 - i1);
    const int32_t count = alongX ? width : height;
    std::vector<PixelColor> colours(std::size_t(std::max(count, 0)));
    std::vector<char> painted(colours.size());
    for (int32_t i = 0; i < count; ++i) {
      const int side = i1 > i0 ? (i < i0 ? -1 : i > i1 ? 1 : 0) : (i > i0 ? -1 : i < i1 ? 1 : 0);
      PixelColor& c = colours[std::size_t(i)];
      if (side != 0) {
        painted[std::size_t(i)] = fillOutRange;
        c = side < 0 ? fore : back;
        continue;
      }
      const int64_t k = std::abs(i - i1);
      const auto one = [&](uint32_t f, uint32_t b) {
        return uint32_t(std::min<int64_t>(k * f / n + (n - k) * b / n, m));
      };
      c = {one(fore.blue, back.blue), one(fore.green, back.green), one(fore.red, back.red), m};
      painted[std::size_t(i)] = 1;
    }
    for (int32_t y = 0; y < height; ++y) {
      if (picture.renderStopRequested()) return false;
      for (int32_t x = 0; x < width; ++x) {
        const std::size_t i = std::size_t(alongX ? x : y);
        if (painted[i]) picture.paintPixel(IPoint(x, y), colours[i], drawType, m);
      }
    }
    return true;
  }

  // The value of a point is its distance from the line through g1 at right
  // angles to the drag, over the drag's length. k(x, y) = y - e x places a
  // point among those lines; the foot point O lies on the g1 line.
  const double dx = double(x1) - x0, dy = double(y1) - y0;
  const double a = dy / dx, e = -dx / dy, dragLength = length(dx, dy);
  if (!antiAlias) {
    const double s = y0 - e * x0, u = y1 - e * x1;
    return paintRegion(picture, *this, 0, width - 1, 0, height - 1, [&](int32_t x, int32_t y, PixelColor& out) {
      const int side = placeIn(y - e * x, s, u);
      if (side != 0) {
        out = side < 0 ? fore : back;
        return fillOutRange;
      }
      const double ox = (u - (y - a * x)) / (a - e), oy = u + e * ox;
      out = mix(length(ox - x, oy - y) / dragLength, fore, back, m);
      return true;
    });
  }

  // In thirds of a pixel. Every sample is measured to the foot point of
  // the pixel's centre; samples beyond the start count as 2, beyond the
  // end as -2.
  const double s = 3.0 * y0 - e * 3.0 * x0, u = 3.0 * y1 - e * 3.0 * x1, length3 = 3 * dragLength;
  return paintRegion(picture, *this, 0, width - 1, 0, height - 1, [&](int32_t x, int32_t y, PixelColor& out) {
    const double ox = (u - (3.0 * y - 3.0 * x * a)) / (a - e), oy = u + e * ox;
    double values[9];
    bool anyInside = false;
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 3; ++c) {
        const double px = 3.0 * x + kThirds[c], py = 3.0 * y + kThirds[r];
        const int side = placeIn(py - e * px, s, u);
        anyInside = anyInside || side == 0;
        values[r * 3 + c] = side < 0 ? 2 : side > 0 ? -2 : length(ox - px, oy - py) / length3;
      }
    if (!anyInside && !fillOutRange) return false;
    SampleSums sums;
    PixelColor present;
    bool presentRead = false;
    for (double v : values) {
      if (v >= 0 && v <= 1) sums.add(mix(v, fore, back, m));
      else if (fillOutRange) sums.add(v > 0 ? fore : back);
      else {
        // The pixel as it is, laid over white.
        if (!presentRead) {
          picture.getCurrentPixel(IPoint(x, y), present, false);
          presentRead = true;
        }
        const uint32_t over = m - present.alpha;
        sums.add({over + present.blue * present.alpha / m, over + present.green * present.alpha / m,
                  over + present.red * present.alpha / m, present.alpha});
      }
    }
    out = sums.ninth();
    return out.alpha > 0;
  });
}

bool GradationRender::rectangular(Picture& picture) const {
  if (x0 == x1 && y0 == y1) return true;
  const Box box(*this);
  const OutlineBands bands(box, outLineWidth);
  const double spanX = double(box.maxX) - box.minX, spanY = double(box.maxY) - box.minY;
  return paintRegion(picture, *this, 0, picture.size().width() - 1, 0, picture.size().height() - 1,
                     [&](int32_t x, int32_t y, PixelColor& out) {
                       if (outLine && bands.contains(x, y)) out = third;
                       else if (box.inside(x, y)) {
                         const double d = std::max(std::fabs(2 * (y - box.minY) / spanY - 1),
                                                   std::fabs(2 * (x - box.minX) / spanX - 1));
                         out = mix(d, back, fore, strength);
                       } else if (fillOutRange) out = back;
                       else return false;
                       return true;
                     });
}

bool GradationRender::elliptical(Picture& picture) const {
  if (x0 == x1 || y0 == y1) return true;
  const Box box(*this);
  const int64_t w = outLineWidth;
  // The work box: the geometry's rectangle grown by the outline width,
  // its upper ends excluded.
  const int64_t left = box.minX - w, right = box.maxX + w, bottom = box.minY - w, top = box.maxY + w;
  const EllipseMeasure plain(box.minX, box.minY, box.maxX, box.maxY);
  const EllipseMeasure thirds(3.0 * box.minX, 3.0 * box.minY, 3.0 * box.maxX, 3.0 * box.maxY);
  return paintRegion(picture, *this, 0, picture.size().width() - 1, 0, picture.size().height() - 1,
                     [&](int32_t x, int32_t y, PixelColor& out) {
                       if (y < bottom || y >= top || x < left || x >= right) {
                         out = back;
                         return fillOutRange;
                       }
                       if (!antiAlias) {
                         if (outLine && plain.onOutline(x, y, double(w) / 2)) {
                           out = third;
                           return true;
                         }
                         const double v = plain.value(x, y);
                         if (v <= 1) out = mix(v, back, fore, strength);
                         else out = back;
                         return v <= 1 || fillOutRange;
                       }
                       SampleSums sums;
                       for (int32_t r : kThirds)
                         for (int32_t c : kThirds) {
                           const double px = 3.0 * x + c, py = 3.0 * y + r;
                           if (outLine && thirds.onOutline(px, py, 3.0 * double(w) / 2)) {
                             sums.add(third);
                             continue;
                           }
                           const double v = thirds.value(px, py);
                           if (v <= 1) sums.add(mixOnce(v, back, fore, strength));
                           else if (fillOutRange) sums.add(back);
                         }
                       if (sums.count == 0) return false;
                       out = sums.meanOfCounted();
                       return out.alpha > 0;
                     });
}

bool GradationRender::rectangle(Picture& picture) const {
  if (x0 == x1 && y0 == y1) return true;
  const Box box(*this);
  const OutlineBands bands(box, outLineWidth);
  return paintRegion(picture, *this, 0, picture.size().width() - 1, 0, picture.size().height() - 1,
                     [&](int32_t x, int32_t y, PixelColor& out) {
                       if (outLine && bands.contains(x, y)) out = third;
                       else if (fill && box.inside(x, y)) out = fore;
                       else return false;
                       return true;
                     });
}

bool GradationRender::ellipse(Picture& picture) const {
  if (x0 == x1 || y0 == y1) return true;
  const Box box(*this);
  const int64_t w = outLineWidth;
  // The geometry's rectangle grown by the width, both ends included, inside
  // the picture.
  const int64_t left = std::max<int64_t>(box.minX - w, 0),
                right = std::min<int64_t>(box.maxX + w, picture.size().width() - 1),
                bottom = std::max<int64_t>(box.minY - w, 0),
                top = std::min<int64_t>(box.maxY + w, picture.size().height() - 1);
  if (left > right || bottom > top) return true;
  const EllipseMeasure plain(box.minX, box.minY, box.maxX, box.maxY);
  const EllipseMeasure thirds(3.0 * box.minX, 3.0 * box.minY, 3.0 * box.maxX, 3.0 * box.maxY);
  return paintRegion(picture, *this, int32_t(left), int32_t(right), int32_t(bottom), int32_t(top),
                     [&](int32_t x, int32_t y, PixelColor& out) {
                       if (!antiAlias) {
                         if (outLine && plain.onOutline(x, y, double(w) / 2)) out = third;
                         else if (fill && plain.value(x, y) <= 1) out = fore;
                         else return false;
                         return true;
                       }
                       SampleSums sums;
                       for (int32_t r : kThirds)
                         for (int32_t c : kThirds) {
                           const double px = 3.0 * x + c, py = 3.0 * y + r;
                           if (outLine && thirds.onOutline(px, py, 3.0 * double(w) / 2)) sums.add(third);
                           else if (fill && thirds.value(px, py) <= 1) sums.add(fore);
                         }
                       if (sums.count == 0) return false;
                       out = sums.meanOfCounted();
                       return out.alpha > 0;
                     });
}
