// The resampling transforms of the floating selection: pixels and coverage
// move together. The selection's pixels are read and written with the
// raster sheet's own operations, not the coverage-aware overrides, and the
// mask byte by byte or interpolated.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "imagestore/DPoint.h"
#include "imagestore/FixedPoint.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/Projection.h"
#include "imagestore/Resampling.h"
#include "imagestore/SelectedArea.h"
#include "platform/base/IException.h"

namespace {
// The error reports of the four resamplers name these methods and lines.
const IExceptionLocation kReductionAt{"SelectedArea", "SelectedArea::reduction(const ISize&,double)", 949};
const IExceptionLocation kAffineAt{"SelectedArea",
                                   "SelectedArea::affine(const ISize&,double,double,double,double,double)", 787};
const IExceptionLocation kPerspectiveAt{"SelectedArea",
                                        "SelectedArea::parspect2(const ISize&,double,double,double,double,double,"
                                        "double,double,double,double,double,const IPoint&,::Boolean)",
                                        1098};
const IExceptionLocation kTransformAt{"SelectedArea",
                                      "SelectedArea::transform(const SelectedArea&,const IPoint&,const IPoint&,"
                                      "const IPoint&,const IPoint&)",
                                      1195};

// Runs `make`, which builds a new selection; an IException on the way
// (the new selection already given back) gets the method's location.
template <class Make>
SelectedArea* withLocation(const IExceptionLocation& location, Make&& make) {
  try {
    return make();
  } catch (IException& error) {
    error.addLocation(location);
    throw;
  }
}

// A mask value cut to a byte: interpolated reads stay within 0 to 255.
uint8_t coverageByte(uint32_t value) { return uint8_t(std::min<uint32_t>(value, 255)); }

// The box of the written positions, right and top one past the last.
class WrittenBox {
public:
  void add(int32_t x, int32_t y) {
    loX_ = std::min(loX_, x), loY_ = std::min(loY_, y);
    hiX_ = std::max(hiX_, x + 1), hiY_ = std::max(hiY_, y + 1);
  }
  // Empty when nothing was written: such a selection does not float.
  IRectangle bounds() const { return hiX_ > loX_ ? IRectangle(loX_, loY_, hiX_, hiY_) : IRectangle(); }

private:
  int32_t loX_ = INT32_MAX, loY_ = INT32_MAX, hiX_ = INT32_MIN, hiY_ = INT32_MIN;
};

// The line through a and b; vertical when their x are equal.
DLine lineThrough(const DPoint& a, const DPoint& b) {
  DLine line;
  if (a.x == b.x) {
    line.vertical = 1;
  } else {
    line.slope = (b.y - a.y) / (b.x - a.x);
  }
  line.passThrough(a);
  return line;
}

DPoint pointOf(const IPoint& p) { return DPoint{double(p.x()), double(p.y()), 1}; }

// The fraction at which `point` divides the sweep line between the edges
// `near` and `far`. The sweep runs parallel to `parallel` when the edges
// `side` and `opposite` have equal slopes, else through their crossing.
double sweepFraction(const DPoint& point, const DLine& side, const DLine& opposite, const DPoint& crossing,
                     const DLine& parallel, const DLine& near, const DLine& far) {
  DLine sweep;
  if (side.slope == opposite.slope) {
    sweep = parallel;
    sweep.passThrough(point);
  } else if (crossing.x == point.x) {
    sweep.vertical = 1;
    sweep.passThrough(point);
  } else {
    sweep = lineThrough(point, crossing);
  }
  const DPoint a = sweep.intersection(near);
  const DPoint b = sweep.intersection(far);
  return a.distance(point) / a.distance(b);
}
}  // namespace

// The source sheet's size, which the geometry of move and affine uses; the
// selection's own size while it has no source.
ISize SelectedArea::sourceSize() const { return source() ? source()->size() : size(); }

void SelectedArea::putSample(const IPoint& p, const PixelColor& colour, uint32_t coverage) {
  Sheet::setPixel(p, colour);
  mask_->setValue(p.x(), p.y(), coverageByte(coverage));
}

SelectedArea* SelectedArea::move(double dx, double dy) {
  std::unique_ptr<SelectedArea> moved(new SelectedArea(size(), colorMode()));
  // The working copy keeps what the sheet part would otherwise lose.
  moved->takeLookOf(*this);

  const SubPixelShift shift(dx, dy);
  const ISize limit = sourceSize();
  const int64_t ix = shift.wholeX(), iy = shift.wholeY();
  const int64_t firstX = std::max<int64_t>(bounds().minX() + ix, 0);
  const int64_t lastX = std::min<int64_t>(bounds().maxX() + ix, limit.width() - 1);
  const int64_t firstY = std::max<int64_t>(bounds().minY() + iy, 0);
  const int64_t lastY = std::min<int64_t>(bounds().maxY() + iy, limit.height() - 1);
  const IRectangle inside(size());
  // The last column and row of the range take what a fractional offset
  // spills beyond the bounds.
  for (int64_t y = firstY; y <= lastY; ++y)
    for (int64_t x = firstX; x <= lastX; ++x) {
      const IPoint to{int32_t(x), int32_t(y)};
      IPoint at;
      if (!shift.sourceOf(to.x(), to.y(), limit.width(), limit.height(), at)) continue;
      const uint32_t m = getMaskValueAt(at);
      if (m == 0) continue;
      PixelColor c;
      Sheet::getPixelAt(at, c, false);
      if (inside.contains(to)) moved->putSample(to, c, m);
    }

  // The sheet part comes with the working copy's preserve flag, which is off.
  const bool preserve = preservesTransparency();
  Sheet::operator=(*moved);
  setPreserveTransparency(preserve);
  std::swap(mask_, moved->mask_);
  IRectangle shifted = bounds();
  setBounds(shifted.moveBy(IPoint(int32_t(ix), int32_t(iy))) & inside);
  return this;
}

SelectedArea* SelectedArea::reduction(const ISize& size, double scale) {
  const int32_t w = int32_t(width()), h = int32_t(height());
  if (!reductionSumsFit(scale, w, h, maxValue())) throwMessage<IAccessError>(31, kReductionAt);
  return withLocation(kReductionAt, [&] {
    std::unique_ptr<SelectedArea> result(new SelectedArea(size, colorMode()));
    const uint32_t transparent = minValue();
    bool written = false;
    for (int32_t j = 0; j < size.height(); ++j)
      for (int32_t i = 0; i < size.width(); ++i) {
        ChannelSums sums;
        uint32_t coverage = 0;
        double total = 0.0;
        forEachReductionCell(i, j, scale, w, h, [&](int32_t sx, int32_t sy, double weight) {
          const uint32_t m = getMaskValue(IPoint(sx, sy));
          if (m <= transparent) return;
          PixelColor c;
          Sheet::getPixel(IPoint(sx, sy), c, false);
          sums.addWeighted(weight, c);
          coverage = addWeighted(coverage, weight, m);
          total += weight;
        });
        if (total <= 0.0) continue;
        const double m = coverage / total;
        const uint32_t mask = m > 254.0 ? 255 : uint32_t(m);
        if (mask <= transparent) continue;
        result->putSample(IPoint(i, j), sums.dividedBy(total), mask);
        written = true;
      }
    result->setBounds(written ? IRectangle(size) : IRectangle());
    result->setPreserveTransparency(preservesTransparency());
    return result.release();
  });
}

SelectedArea* SelectedArea::affine(const ISize& size, double angle, double scaleX, double scaleY, double offsetX,
                                   double offsetY) {
  if (AffineMapping::isReduction(angle, scaleX, scaleY, offsetX, offsetY)) return reduction(size, scaleX);
  return withLocation(kAffineAt, [&] {
    std::unique_ptr<SelectedArea> result(new SelectedArea(size, colorMode()));
    const AffineMapping mapping(sourceSize(), angle, scaleX, scaleY, offsetX, offsetY);
    const int32_t rows = std::min(mapping.height(), size.height());
    const int32_t columns = std::min(mapping.width(), size.width());
    const uint32_t transparent = minValue();
    for (int32_t j = 0; j < rows; ++j)
      for (int32_t i = 0; i < columns; ++i) {
        double u, v;
        mapping.sourceAt(i, j, 0.0, 0.0, u, v);
        if (getMaskValueAt(IPoint(toFixed16(u), toFixed16(v))) <= transparent) continue;
        ChannelSums sums;
        uint32_t coverage = 0;
        mapping.forEachSample(i, j, [&](const IPoint& at) {
          PixelColor c;
          Sheet::getPixelAt(at, c, false);
          sums.add(c);
          coverage += getMaskValueAt(at);
        });
        result->putSample(IPoint(i, j), sums.dividedBy(9u), coverage / 9);
      }
    // The caller sets the bounds from the mask.
    result->setPreserveTransparency(preservesTransparency());
    return result.release();
  });
}

SelectedArea* SelectedArea::parspect2(const ISize& size, double scaleX, double scaleY, double shiftX, double shiftY,
                                      double shiftZ, double tiltX, double tiltY, double turn, double distance,
                                      double focal, const IPoint& origin, bool smooth) const {
  return withLocation(kPerspectiveAt, [&] {
    std::unique_ptr<SelectedArea> result(new SelectedArea(size, colorMode()));
    PerspectiveMatrix matrix;
    makePerspectiveMatrix(scaleX, scaleY, shiftX, shiftY, shiftZ, tiltX, tiltY, turn, distance, focal,
                          size.width() / 2, size.height() / 2, matrix);
    const uint32_t transparent = minValue();
    const double ox = origin.x(), oy = origin.y();
    // The 16.16 position of the mapped-back sample of (x, y).
    auto sourceOf = [&](double x, double y) {
      double X, Y;
      matrix.mapBack(x, y, X, Y);
      return IPoint(toFixed16(X + ox), toFixed16(Y + oy));
    };
    WrittenBox written;
    for (int32_t row = 0; row < size.height(); ++row)
      for (int32_t column = 0; column < size.width(); ++column) {
        // The destination relative to the origin.
        const double x = double(column) - ox, y = double(row) - oy;
        double X, Y;
        matrix.mapBack(x, y, X, Y);
        const int64_t cellX = int64_t(origin.x()) + perspectiveCell(X);
        const int64_t cellY = int64_t(origin.y()) + perspectiveCell(Y);
        if (cellX < 0 || cellX >= size.width() || cellY < 0 || cellY >= size.height()) continue;
        const IPoint first(toFixed16(X + ox), toFixed16(Y + oy));
        const uint32_t firstCoverage = getMaskValueAt(first);
        if (firstCoverage <= transparent) continue;
        PixelColor colour;
        uint32_t coverage = firstCoverage;
        if (smooth) {
          ChannelSums sums;
          coverage = 0;
          for (double b : kSubSamples)
            for (double a : kSubSamples) {
              const IPoint at = sourceOf(x + a, y + b);
              PixelColor c;
              Sheet::getPixelAt(at, c, false);
              sums.add(c);
              coverage += getMaskValueAt(at);
            }
          colour = sums.dividedBy(9u);
          coverage /= 9;
        } else {
          Sheet::getPixelAt(first, colour, false);
        }
        result->putSample(IPoint(column, row), colour, coverage);
        written.add(column, row);
      }
    result->setBounds(written.bounds());
    result->setPreserveTransparency(preservesTransparency());
    return result.release();
  });
}

SelectedArea* SelectedArea::transform(const SelectedArea& saved, const IPoint& p0, const IPoint& p1,
                                      const IPoint& p2, const IPoint& p3) const {
  return withLocation(kTransformAt, [&] {
    std::unique_ptr<SelectedArea> result(new SelectedArea(size(), colorMode()));
    const IRectangle& from = saved.bounds();
    const DPoint c0 = pointOf(p0), c1 = pointOf(p1), c2 = pointOf(p2), c3 = pointOf(p3);
    const DLine e01 = lineThrough(c0, c1), e12 = lineThrough(c1, c2);
    const DLine e23 = lineThrough(c2, c3), e30 = lineThrough(c3, c0);
    const DPoint v1 = e01.intersection(e23), v2 = e30.intersection(e12);
    // The inside test covers only the new selection: corners dragged far
    // outside cost nothing beyond it.
    const Point4D quad(p0, p1, p2, p3, size());
    const int32_t firstX = std::max(quad.xmin(), 0), lastX = std::min(quad.xmax(), int32_t(width()) - 1);
    const int32_t firstY = std::max(quad.ymin(), 0), lastY = std::min(quad.ymax(), int32_t(height()) - 1);
    const uint32_t transparent = minValue();
    for (int32_t j = firstY; j <= lastY; ++j)
      for (int32_t i = firstX; i <= lastX; ++i) {
        const IPoint to(i, j);
        if (!quad.contains(to)) continue;
        const DPoint point = pointOf(to);
        const double fy = sweepFraction(point, e01, e23, v1, e01, e12, e30);
        const double fx = sweepFraction(point, e12, e30, v2, e30, e23, e01);
        const double sx = from.minX() + fx * (from.maxX() - from.minX());
        const double sy = from.minY() + fy * (from.maxY() - from.minY());
        const IPoint at(toFixed16(sx), toFixed16(sy));
        const uint32_t m = saved.getMaskValueAt(at);
        if (m <= transparent) continue;
        PixelColor c;
        saved.Sheet::getPixelAt(at, c, false);
        result->putSample(to, c, m);
      }
    // The caller sets the bounds from the mask.
    result->setPreserveTransparency(preservesTransparency());
    return result.release();
  });
}
