// Rendering a path into pixels and testing whether the pointer touches it.
// Fills rasterise the outline into planes of twice the picture's size; the
// stroke lays brush dabs at equal arc length. Every pixel goes through the
// painter with mode 0 and strength 256. All scratch state is local, since
// sheets are rendered on job threads too.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "imagestore/BrushMaskSource.h"
#include "imagestore/GrayScaleBitmap.h"
#include "imagestore/Path.h"
#include "imagestore/PixelPainter.h"
#include "imagestore/PoolBitmap.h"

namespace {
constexpr uint8_t kNormalMode = 0;
constexpr uint32_t kFullStrength = 256;
constexpr int64_t kUnit = 65536;
// The outline takes 24 points inside each segment, at k / 25 of it.
constexpr int32_t kFlattenSteps = 24;
// The top of the 24-bit pressure scale that the brushes read (level 255).
constexpr double kTopPressure = 16711680.0;
// Gradient dabs: the next one 5 % of the diameter on (3277 / 65536), at
// least two plane pixels.
constexpr int64_t kDabSpacing = 3277;
constexpr int64_t kLeastDabStep = 0x20000;
// The dab record holds the diameter as a signed 16-bit number.
constexpr int64_t kLargestDab = 32767;

// A 16.16 picture coordinate doubled (in 64 bits: the double of a position
// at or beyond 16384 pixels leaves 32 bits) and rounded to a plane pixel.
int32_t planePixel(int32_t v) { return int32_t((2 * int64_t{v} + 32768) >> 16); }
IPoint planeVertex(const IPoint& p) { return IPoint(planePixel(p.x()), planePixel(p.y())); }

bool fitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

PixelColor withAlpha(PixelColor c, uint32_t alpha) {
  c.alpha = alpha;
  return c;
}

// Every picture pixel whose 2 x 2 plane samples lie in the plane box.
template <class Visit>
void forEachPixelOf(const IRectangle& box, Visit visit) {
  for (int32_t j = box.minY() / 2; j < box.maxY() / 2; ++j)
    for (int32_t i = box.minX() / 2; i < box.maxX() / 2; ++i) visit(i, j);
}

// The box halved: the picture pixels that a fill painted.
IRectangle halved(const IRectangle& box) {
  return IRectangle(box.minX() / 2, box.minY() / 2, box.maxX() / 2, box.maxY() / 2);
}

ISize planeSize(const PixelPainter& painter) {
  const ISize size = painter.paintSize();
  return ISize(2 * size.width(), 2 * size.height());
}
}  // namespace

uint32_t Path::segmentCount() const { return points_.size() < 4 ? 0 : uint32_t(points_.size() - 1) / 3; }

BezierSegment Path::segment(uint32_t s) const {
  const uint32_t first = 3 * s;
  const bool closing = closed != 0 && s + 1 == segmentCount();
  return BezierSegment(points_[first], points_[first + 1], points_[first + 2],
                       closing ? points_[0] : points_[first + 3]);
}

uint32_t Path::segmentEndAnchor(uint32_t s) const { return closed != 0 && s + 1 == segmentCount() ? 0 : s + 1; }

AnchorRecord Path::recordOf(uint32_t i) const { return i < records_.size() ? records_[i] : AnchorRecord(); }

bool Path::render(PixelPainter& painter) {
  if (visible == 0) return false;
  bool result = false;
  if (closed == 1 && fillOn != 0) {
    IRectangle painted;
    result = fillKind == 0 ? fillFlat(painter, painted) : fillGradient(painter, painted);
    if (result) drawnBounds = painted;
  }
  if (strokeOn != 0) {
    IRectangle painted;
    result = drawStroke(painter, painted);
    if (result) drawnBounds = painted;
  }
  return result;
}

bool Path::flatten(PoolBitmap& plane, IRectangle& box) const {
  IPointArray outline;
  bool appended = false;
  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  auto grow = [&](const IPoint& p) {
    minX = std::min(minX, p.x());
    minY = std::min(minY, p.y());
    maxX = std::max(maxX, p.x());
    maxY = std::max(maxY, p.y());
  };
  const uint32_t segments = segmentCount();
  for (uint32_t s = 0; s < segments; ++s) {
    const BezierSegment curve = segment(s);
    IPoint previous = planeVertex(points_[3 * s]);
    outline.push_back(previous);
    for (int32_t k = 1; k <= kFlattenSteps; ++k) {
      const IPoint vertex = planeVertex(curve.pointAt(k * 65536 / (kFlattenSteps + 1)));
      if (vertex == previous) continue;
      if (!appended) {
        minX = maxX = previous.x();
        minY = maxY = previous.y();
        appended = true;
      }
      grow(previous);
      grow(vertex);
      outline.push_back(vertex);
      previous = vertex;
    }
  }
  plane.fillPolygon(outline);
  if (!appended) return false;
  box = IRectangle(minX, minY, maxX, maxY) & IRectangle(0, 0, int32_t(plane.width()), int32_t(plane.height()));
  return true;
}

bool Path::fillFlat(PixelPainter& painter, IRectangle& painted) const {
  PoolBitmap plane(planeSize(painter), 0);
  IRectangle box;
  if (!flatten(plane, box)) return false;
  bool any = false;
  forEachPixelOf(box, [&](int32_t i, int32_t j) {
    const uint32_t coverage = plane.getAverage2x2(IPoint(2 * i, 2 * j));
    if (coverage != 0 && painter.paintPixel(IPoint(i, j), withAlpha(fillColor, coverage), kNormalMode, kFullStrength))
      any = true;
  });
  if (any) painted = halved(box);
  return any;
}

void Path::drawGradientDabs(PoolBitmap& plane, const IRectangle& box) const {
  // The carried distance runs on from segment to segment, in 16.16 plane
  // units; the plane curve is the picture curve doubled.
  uint64_t c = 0;
  const uint32_t segments = segmentCount();
  for (uint32_t s = 0; s < segments; ++s) {
    BezierSegment curve = segment(s);
    const int64_t ws = 2 * int64_t{recordOf(s).gradientWidth};
    const int64_t we = 2 * int64_t{recordOf(segmentEndAnchor(s)).gradientWidth};
    const uint64_t length = 2 * uint64_t{curve.length()};
    while (c < length) {
      const double t = double(c) / double(length);
      const IPoint centre = curve.pointAtLength(uint32_t(c / 2));
      const int64_t x = 2 * int64_t{centre.x()};
      const int64_t y = 2 * int64_t{centre.y()};
      const int64_t d = std::min(int64_t(double(we - ws) * t + double(ws)), kLargestDab);
      // A centre beyond the 16.16 range lies beyond every plane the dab
      // record can address.
      if (d != 0 && fitsInt32(x) && fitsInt32(y))
        plane.drawGradientDab(GradientDab{int32_t(x), int32_t(y), int32_t(d << 16)}, box);
      c += uint64_t(std::max(d * kDabSpacing, kLeastDabStep));
    }
    c -= length;
  }
}

bool Path::fillGradient(PixelPainter& painter, IRectangle& painted) const {
  PoolBitmap ramp(planeSize(painter), 0);
  IRectangle box;
  if (!flatten(ramp, box)) return false;
  bool any = false;
  if (twoColor != 0) {
    // The coverage before the ramp: it weighs the samples and gives alpha.
    const PoolBitmap coverage(ramp);
    drawGradientDabs(ramp, box);
    forEachPixelOf(box, [&](int32_t i, int32_t j) {
      const IPoint at(2 * i, 2 * j);
      uint32_t q[4];
      coverage.get2x2(at, q);
      if ((q[0] | q[1] | q[2] | q[3]) == 0) return;
      uint32_t p[4];
      ramp.get2x2(at, p);
      uint64_t n = 0, blue = 0, green = 0, red = 0;
      for (int32_t k = 0; k < 4; ++k) {
        if (q[k] == 0) continue;
        ++n;
        blue += uint64_t{p[k]} * fillColor.blue + uint64_t{255 - p[k]} * gradientColor.blue;
        green += uint64_t{p[k]} * fillColor.green + uint64_t{255 - p[k]} * gradientColor.green;
        red += uint64_t{p[k]} * fillColor.red + uint64_t{255 - p[k]} * gradientColor.red;
      }
      const PixelColor c{uint32_t(blue / (n * 255)), uint32_t(green / (n * 255)), uint32_t(red / (n * 255)),
                         (q[0] + q[1] + q[2] + q[3]) >> 2};
      if (painter.paintPixel(IPoint(i, j), c, kNormalMode, kFullStrength)) any = true;
    });
  } else {
    drawGradientDabs(ramp, box);
    forEachPixelOf(box, [&](int32_t i, int32_t j) {
      const uint32_t a = ramp.getAverage2x2(IPoint(2 * i, 2 * j));
      if (a != 0 && painter.paintPixel(IPoint(i, j), withAlpha(fillColor, a), kNormalMode, kFullStrength)) any = true;
    });
  }
  if (any) painted = halved(box);
  return any;
}

bool Path::drawStroke(PixelPainter& painter, IRectangle& painted) const {
  const BrushMaskSource* masks = brushMaskSource();
  if (!masks) return false;
  bool any = false;
  // The carried distance in 16.16 runs on across anchors; 64 bits, so that
  // no step can wrap it.
  uint64_t c = 0;
  const uint32_t segments = segmentCount();
  for (uint32_t s = 0; s < segments; ++s) {
    const AnchorRecord start = recordOf(s);
    const AnchorRecord end = recordOf(segmentEndAnchor(s));
    const PixelColor from = start.ownColor != 0 ? start.color : strokeColor;
    const PixelColor to = end.ownColor != 0 ? end.color : strokeColor;
    BezierSegment curve = segment(s);
    const uint64_t length = curve.length();
    while (c < length) {
      const double t = std::min(double(c) / double(length), 1.0);
      const IPoint centre = curve.pointAtLength(uint32_t(c));
      const double p = double(start.pressure) * kUnit + (double(end.pressure) - double(start.pressure)) * t * kUnit;
      const int32_t pressure = int32_t(std::clamp(p, 0.0, kTopPressure));
      auto blend = [t](uint32_t a, uint32_t b) { return uint32_t(std::min((1.0 - t) * a + t * b, 255.0)); };
      const PixelColor color{blend(from.blue, to.blue), blend(from.green, to.green), blend(from.red, to.red), 0};
      IRectangle dab;
      if (stampDab(centre, pressure, color, painter, dab)) {
        painted = any ? painted | dab : dab;
        any = true;
      }
      const GrayScaleBitmap* brush = masks->getBrush(brushType, uint32_t(brushIndex), pressure >> 16, false);
      // A brush without a mask draws no stroke.
      if (!brush) return any;
      // brushWidth x drawInterval percent in 16.16: 64 bits and held to at
      // least one pixel and at most the 16.16 range, whatever a stored
      // document holds.
      const int64_t step = int64_t{brush->width()} * drawInterval * kUnit / 100;
      c += uint64_t(std::clamp<int64_t>(step, kUnit, std::numeric_limits<int32_t>::max()));
    }
    c -= length;
  }
  return any;
}

bool Path::stampDab(const IPoint& centre, int32_t pressure, const PixelColor& color, PixelPainter& painter,
                    IRectangle& dabBounds) const {
  if (pressure == 0) return false;
  const BrushMaskSource* masks = brushMaskSource();
  if (!masks) return false;
  const int32_t level = pressure >> 16;
  const GrayScaleBitmap* a = masks->getBrush(brushType, uint32_t(brushIndex), level, false);
  if (!a) return false;
  // The weight of the next larger mask; that mask is only read where it
  // has weight.
  int64_t f = std::clamp<int64_t>(masks->maskFraction(uint32_t(brushIndex), pressure), 0, kUnit);
  const GrayScaleBitmap* b = f != 0 ? masks->getBrush(brushType, uint32_t(brushIndex), level, true) : nullptr;
  if (!b) f = 0;

  const ISize size = painter.paintSize();
  const int64_t w = a->width(), h = a->height();
  // Brush column 0 lies on picture column startX; k0 and r0 count the first
  // brush column and row used from 1, past the left and bottom edges.
  const int64_t xi = centre.x() >> 16, yi = centre.y() >> 16;
  const int64_t startX = xi - w / 2 + 1, startY = yi - h / 2 + 1;
  const int64_t x0 = std::max<int64_t>(startX, 0), y0 = std::max<int64_t>(startY, 0);
  const int64_t k0 = x0 - startX + 1, r0 = y0 - startY + 1;
  if (k0 > w || r0 > h) return false;
  // The last brush index, short of the picture's right and top edges.
  const int64_t lastColumn = std::min<int64_t>(w - 1, size.width() - startX);
  const int64_t lastRow = std::min<int64_t>(h - 1, size.height() - startY);
  // Sub-pixel phase: floor(x) - x + 1, half a pixel less for an even size.
  const int64_t fx = (xi << 16) - centre.x() + kUnit - (w % 2 == 0 ? kUnit / 2 : 0);
  const int64_t fy = (yi << 16) - centre.y() + kUnit - (h % 2 == 0 ? kUnit / 2 : 0);

  bool any = false;
  int64_t row = y0;
  for (int64_t v = (r0 - 1) * kUnit + fy; v < lastRow * kUnit; v += kUnit, ++row) {
    if (v < 0) continue;
    int64_t column = x0;
    for (int64_t u = (k0 - 1) * kUnit + fx; u < lastColumn * kUnit; u += kUnit, ++column) {
      if (u < 0) continue;
      const uint32_t sampleA = a->getPixelAt(IPoint(int32_t(u), int32_t(v)));
      const uint32_t sampleB = f != 0 ? b->getPixelAt(IPoint(int32_t(u + kUnit / 2), int32_t(v + kUnit / 2))) : 0;
      const uint32_t alpha = uint32_t(((kUnit - f) * sampleA + f * sampleB) >> 16);
      if (alpha == 0 || column >= size.width() || row >= size.height()) continue;
      if (painter.paintPixel(IPoint(int32_t(column), int32_t(row)), withAlpha(color, alpha), kNormalMode,
                             kFullStrength))
        any = true;
    }
  }
  if (any)
    dabBounds = IRectangle(int32_t(x0), int32_t(y0), int32_t(x0 + lastColumn - k0 + 1), int32_t(y0 + lastRow - r0 + 1));
  return any;
}

bool Path::isHit(const FixedLocation& location) const {
  const int64_t r = hitTolerance(location);
  const int64_t left = int64_t{location.x} - r, right = int64_t{location.x} + r;
  const int64_t bottom = int64_t{location.y} - r, top = int64_t{location.y} + r;
  const uint32_t segments = segmentCount();
  for (uint32_t s = 0; s < segments; ++s) {
    const BezierSegment curve = segment(s);
    // 99 chords from the segment's start; the step is added, not
    // recomputed, and the last hundredth is not tested.
    IPoint previous = points_[3 * s];
    double t = 0.01;
    for (int32_t k = 1; k <= 99; ++k) {
      const IPoint q = curve.pointAt(int32_t(t * 65536.0));
      const int64_t chordLeft = std::min(previous.x(), q.x()), chordRight = std::max(previous.x(), q.x());
      const int64_t chordBottom = std::min(previous.y(), q.y()), chordTop = std::max(previous.y(), q.y());
      if (left < chordRight && bottom < chordTop && chordLeft < right && chordBottom < top) return true;
      previous = q;
      t += 0.01;
    }
  }
  return false;
}
