/*
 * Turns nine movable points into a 256-entry table by drawing a smooth curve and reading the
 * pixels back. handlesOf gives each interior point a direction from its two neighbours, segments
 * joins points and handles into eight cubics, and rasterize draws them and passes the bitmap to
 * readColumns. The x coordinates set by reset stay fixed, and the other methods rely on that.
 */
#include "dialogs/ToneCurve.h"

#include <algorithm>
#include <cmath>

#include "imagestore/Bitmap.h"
#include "imagestore/LookupTable.h"
#include "imagestore/MemPS.h"
#include "platform/gfx/IGraphicContext.h"

namespace {
constexpr int32_t kTop = ToneCurve::kSide - 1;
// Straight pieces a segment is drawn with: more than the 64 columns a
// segment spans, so that the path follows the curve pixel by pixel.
constexpr int32_t kPiecesASegment = 96;

int32_t heldHeight(int32_t y) { return std::clamp(y, 0, kTop); }

// The cubic from `from` through the control points `c1`, `c2` to `to` as
// a connected one-pixel path of straight pieces between rounded points.
void drawCubic(IGraphicContext& context, const IPoint& from, const IPoint& c1, const IPoint& c2, const IPoint& to) {
  IPoint last = from;
  for (int32_t i = 1; i <= kPiecesASegment; ++i) {
    const double t = double(i) / kPiecesASegment, u = 1.0 - t;
    // The Bernstein weights of the cubic, which add up to 1. At the last piece t is exactly 1, so
    // the path ends on `to`.
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    const IPoint next(static_cast<int32_t>(std::lround(a * from.x() + b * c1.x() + c * c2.x() + d * to.x())),
                      static_cast<int32_t>(std::lround(a * from.y() + b * c1.y() + c * c2.y() + d * to.y())));
    // Neighbouring steps often round to the same pixel; skipping them avoids lines of no length.
    if (next == last) continue;
    context.drawLine(last, next);
    last = next;
  }
}
}  // namespace

ToneCurve::ToneCurve() { reset(); }

void ToneCurve::reset() {
  for (int32_t k = 0; k < kPointCount - 1; ++k) points_[std::size_t(k)] = IPoint(32 * k, 32 * k);
  // The pattern 32k would put this point at 256, one past the last row and column.
  points_[kPointCount - 1] = IPoint(kTop, kTop);
}

// Neighbours are at least 31 apart in x and the reach is 4, so the squares cannot overlap and the
// order of the search does not matter.
int32_t ToneCurve::pointAt(const IPoint& at) const {
  for (int32_t k = 0; k < kPointCount; ++k) {
    const IPoint& p = point(k);
    if (at.x() >= p.x() - kHitReach && at.x() <= p.x() + kHitReach && at.y() >= p.y() - kHitReach &&
        at.y() <= p.y() + kHitReach)
      return k;
  }
  return -1;
}

void ToneCurve::setHeight(int32_t index, int32_t y) {
  IPoint& p = points_[std::size_t(index)];
  p = IPoint(p.x(), heldHeight(y));
}

ToneCurve::Handles ToneCurve::handlesOf(int32_t j) const {
  const IPoint& before = point(j - 1);
  const IPoint& here = point(j);
  const IPoint& after = point(j + 1);
  // A whole quotient, truncated toward zero: the directions are arctan of
  // integers (0, 45 degrees, about 63.4 degrees ...).
  const int32_t q = (before.y() - after.y()) / (before.x() - after.x());
  // With neighbours (0, 0) and (64, 100), q is -100 / -64 = 1, so the angle is 45 degrees and dx
  // and dy are about 5.66. A point at (32, 50) then gets the handles (26, 44) and (37, 55). A rise
  // smaller than the distance in x gives q = 0 and level handles.
  const double a = std::atan(double(q));
  const double dx = kHandleLength * std::cos(a), dy = kHandleLength * std::sin(a);
  return Handles{IPoint(static_cast<int32_t>(here.x() - dx), heldHeight(static_cast<int32_t>(here.y() - dy))),
                 IPoint(static_cast<int32_t>(here.x() + dx), heldHeight(static_cast<int32_t>(here.y() + dy)))};
}

std::array<ToneCurve::Segment, ToneCurve::kSegmentCount> ToneCurve::segments() const {
  std::array<Handles, kPointCount> handles{};
  // The end points have one neighbour each and get no handles; the end segments repeat the end
  // point as a control point instead.
  for (int32_t j = 1; j < kPointCount - 1; ++j) handles[std::size_t(j)] = handlesOf(j);
  std::array<Segment, kSegmentCount> out{};
  out[0] = Segment{point(0), point(0), handles[1].incoming, point(1)};
  for (int32_t j = 2; j < kPointCount - 1; ++j)
    out[std::size_t(j - 1)] =
        Segment{point(j - 1), handles[std::size_t(j - 1)].outgoing, handles[std::size_t(j)].incoming, point(j)};
  out[kSegmentCount - 1] = Segment{point(7), handles[7].outgoing, point(8), point(8)};
  return out;
}

void ToneCurve::rasterize(LookupTable& table) const {
  MemPS surface(ISize(kSide, kSide), MemPS::oneBit);
  IGraphicContext context(surface.hps());
  context.setFillColor(IColor::white).setDrawOperation(IGraphicContext::fill);
  context.drawRectangle(IRectangle(0, 0, kSide, kSide));
  context.setPenColor(IColor::black).setPenWidth(1);
  for (const Segment& s : segments()) drawCubic(context, s.from, s.first, s.second, s.to);
  MonoBitmap bits(ISize(kSide, kSide), 0xFF);
  bits.queryBitmapBits(context, 0, kSide);
  // Reading into a copy keeps the caller's table intact if a call above raises, and gives columns
  // without black their old entries.
  LookupTable read = table;
  readColumns(bits, read);
  table = read;
}

void ToneCurve::readColumns(const Bitmap& bits, LookupTable& table) {
  for (int32_t x = 0; x < kSide; ++x) {
    // Eight pixels share a byte, the leftmost in the highest bit: x = 10 is byte 1, mask 0x20.
    const std::size_t byte = std::size_t(x) >> 3;
    const unsigned char bit = static_cast<unsigned char>(0x80 >> (x & 7));
    for (int32_t y = 0; y < kSide; ++y) {
      if ((bits.bits()[std::size_t(y) * bits.stride() + byte] & bit) == 0) {
        table[std::size_t(x)] = static_cast<uint8_t>(y);
        break;
      }
    }
  }
}
