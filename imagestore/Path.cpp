/*
 * Edits a Bezier path held as one point array, anchor, outgoing control point, incoming control
 * point, next anchor and so on, with a parallel array of per-anchor records. A closed path repeats
 * its first anchor as the last point, so the same array gives a different anchor count open and
 * closed. Structural edits therefore change points, records and the closed flag in a fixed order,
 * and take counts before they change them. Coordinates are 16.16 fixed point; the geometry is
 * worked out in doubles and cut back through toCoordinate.
 */
#include "imagestore/Path.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "imagestore/FixedPoint.h"

namespace {
constexpr double kPi = 3.14159265;
constexpr double kUnit = 65536.0;
constexpr uint32_t kInitialRecords = 16;
constexpr uint32_t kRecordStep = 4;
// Half a pixel: the reshape of removeAnchor rounds its control points.
constexpr double kHalfPixel = 32768.0;

// 16.16 units cut toward zero and held inside the coordinate range. The top
// stays one unit short so that the exclusive corner of `bounds` exists.
int32_t toCoordinate(double units) {
  return std::min(saturateToInt32(units), std::numeric_limits<int32_t>::max() - 1);
}
// 1.5 pixels become 98304 units.
int32_t fromPixels(double pixels) { return toCoordinate(pixels * kUnit); }
double toPixels(int32_t v) { return v / kUnit; }
// a - b in 16.16 units; exact in a double for any two coordinates.
double difference(int32_t a, int32_t b) { return double(a) - double(b); }
double distance(const IPoint& a, const IPoint& b) {
  const double dx = difference(a.x(), b.x()) / kUnit;
  const double dy = difference(a.y(), b.y()) / kUnit;
  return std::sqrt(dx * dx + dy * dy);
}
// An arc length in unsigned 16.16, cut toward zero.
uint32_t toLength(double units) {
  // Written as a negated test so that NaN also gives 0.
  if (!(units > 0.0)) return 0;
  // Converting a double beyond the range of uint32_t is undefined, so the top is held here.
  if (units >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return uint32_t(units);
}
}  // namespace

// ---- BezierSegment ----

BezierSegment::BezierSegment(const IPoint& p0, const IPoint& p1, const IPoint& p2, const IPoint& p3)
    : p0_(p0), p1_(p1), p2_(p2), p3_(p3) {}

// Evaluates the cubic at t / 65536 with the Bernstein weights. At t = 32768 these are 1/8, 3/8,
// 3/8 and 1/8, so coordinates 0, 0, 8, 8 give 4. Both ends return the stored points, free of any
// rounding.
IPoint BezierSegment::pointAt(int32_t t) const {
  if (t == 0) return p0_;
  if (t >= 65536) return p3_;
  const long double r = t / 65536.0L;
  const long double u = 1.0L - r;
  const long double b0 = u * u * u, b1 = 3 * u * u * r, b2 = 3 * u * r * r, b3 = r * r * r;
  auto at = [&](int32_t c0, int32_t c1, int32_t c2, int32_t c3) {
    return saturateToInt32(b0 * c0 + b1 * c1 + b2 * c2 + b3 * c3);
  };
  return IPoint(at(p0_.x(), p1_.x(), p2_.x(), p3_.x()), at(p0_.y(), p1_.y(), p2_.y(), p3_.y()));
}

// Sums the chords between points sampled along the curve and keeps the running length and the
// point at each sample. pointAtLength searches these tables, so this must have run before it.
// Later calls return the stored result.
uint32_t BezierSegment::length() {
  if (computed_) return length_;
  lengths_[0] = 0;
  samples_[0] = p0_;
  IPoint previous = p0_;
  double acc = 0.0;
  for (int32_t k = 1; k <= kChords; ++k) {
    // Parameter k / 100 in units of 1/65536, cut as an integer division.
    const IPoint sample = pointAt(int32_t(int64_t(k) * 65536 / kChords));
    // The sum stays a double and each table entry is cut from it separately, so the cuts don't add
    // up over the chords.
    acc += distance(previous, sample);
    lengths_[k] = toLength(acc * kUnit);
    samples_[k] = sample;
    previous = sample;
  }
  length_ = toLength(acc * kUnit);
  computed_ = 1;
  return length_;
}

// Finds the first chord whose end lies at or beyond arc length s, then walks that chord in finer
// steps. It reads the tables without filling them; a length past the last entry gives the end
// point.
IPoint BezierSegment::pointAtLength(uint32_t s) const {
  if (s == 0) return p0_;
  int32_t k = 1;
  while (k <= kChords && lengths_[k] < s) ++k;
  if (k > kChords) return p3_;
  if (lengths_[k] == s) return samples_[k];

  // Ten sub-steps of a thousandth of the parameter within chord k.
  double reached = lengths_[k - 1];
  IPoint previous = samples_[k - 1];
  // For k = 3 the parameters tried run from 0.021 to 0.030.
  for (int32_t j = 1; j <= 10; ++j) {
    const double parameter = (k - 1) / 100.0 + j / 1000.0;
    const IPoint q = pointAt(int32_t(parameter * 65536.0));
    const uint32_t next = toLength(reached + distance(previous, q) * kUnit);
    // s falls inside this sub-step, so the point at its middle parameter is taken: for a sub-step
    // ending at 0.021 that is 0.0205.
    if (s < next) return pointAt(int32_t((parameter - 0.0005) * 65536.0));
    if (s == next) return q;
    previous = q;
    reached = next;
  }
  return p3_;
}

// ---- Path: the model ----

Path::Path() : records_(kInitialRecords) {}

// Copies geometry, records and drawing values; spareHandle_ is left out, as it only absorbs writes
// meant for control points that open ends lack.
Path::Path(const Path& other)
    : selected(other.selected),
      visible(other.visible),
      fillOn(other.fillOn),
      fillKind(other.fillKind),
      twoColor(other.twoColor),
      closed(other.closed),
      bounds(other.bounds),
      strokeOn(other.strokeOn),
      strokeColor(other.strokeColor),
      fillColor(other.fillColor),
      gradientColor(other.gradientColor),
      brushType(other.brushType),
      brushIndex(other.brushIndex),
      drawInterval(other.drawInterval),
      records_(other.records_),
      points_(other.points_) {}

// Every segment adds three points to the first one. Seven points make two segments: three anchors
// when open, two when closed, because the last point then repeats anchor 0.
int32_t Path::anchorCount() const {
  if (points_.empty()) return 0;
  const uint32_t n = (uint32_t(points_.size()) - 1) / 3;
  return int32_t(closed ? n : n + 1);
}

// Tells only the last anchor of an open path; handle() deals with the first by its index. The
// 64-bit comparison keeps an empty path's -1 from turning into a large unsigned index.
bool Path::isOpenEnd(uint32_t i) const { return !closed && int64_t(i) == int64_t(anchorCount()) - 1; }

// Anchor i sits at 3i with its control points on either side: anchor 2 at 6, incoming at 5,
// outgoing at 7. On a closed path the incoming point of anchor 0 is the last but one. The outer
// sides of open ends yield spareHandle_, so callers can write through the reference without a
// special case.
IPoint& Path::handle(uint32_t i, bool incoming) {
  if (incoming) {
    if (i == 0) return closed ? points_[points_.size() - 2] : spareHandle_;
    return points_[3 * i - 1];
  }
  if (isOpenEnd(i)) return spareHandle_;
  return points_[3 * i + 1];
}

// Edits of anchor 0 reach only the first of its two copies on a closed path. The closing point is
// brought up to date here, so code that reads the last point as an anchor should get the array
// through this method.
IPointArray& Path::points() {
  if (closed && !points_.empty()) points_.back() = points_.front();
  return points_;
}

// Takes a 16.16 value and keeps its whole part: 0x00800000 is stored as 128.
void Path::setAnchorPressure(uint32_t i, int32_t pressure) { records_[i].pressure = uint32_t(pressure) >> 16; }

void Path::selectAnchor(uint32_t i, bool additive) {
  if (!additive) deselectAllAnchors();
  records_[i].selected = 1;
}

void Path::deselectAllAnchors() {
  for (AnchorRecord& record : records_) record.selected = 0;
}

// Tests anchors only, so a curve or control point may still reach outside r. A path without
// anchors counts as inside.
bool Path::isInside(const IRectangle& r) const {
  const int32_t count = anchorCount();
  for (int32_t i = 0; i < count; ++i)
    if (!r.contains(anchorAt(uint32_t(i)))) return false;
  return true;
}

// A shift moves the extremes by the same amount, so the bounds follow without a new pass over the
// points.
void Path::translate(const IPoint& delta) {
  for (IPoint& p : points_) p += delta;
  bounds.moveBy(delta);
}

// Control points are included: a Bezier curve lies within the hull of its four points, so the
// curve itself needs no sampling. An empty path keeps its former bounds.
void Path::recomputeBounds() {
  if (points_.empty()) return;
  IPoint low = points_.front();
  IPoint high = low + IPoint(1, 1);
  for (std::size_t k = 1; k < points_.size(); ++k) {
    const IPoint& p = points_[k];
    low = IPoint(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
    high = IPoint(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
  }
  bounds = IRectangle(low, high);
}

void Path::extendBounds(const IPoint& p) {
  bounds = IRectangle(std::min(bounds.minX(), p.x()), std::min(bounds.minY(), p.y()), std::max(bounds.maxX(), p.x()),
                      std::max(bounds.maxY(), p.y()));
}

// Adds one step at most, which is enough after a single new anchor: the 17th takes a capacity of
// 16 to 20.
void Path::growRecords() {
  if (uint32_t(anchorCount()) > recordCapacity()) records_.resize(recordCapacity() + kRecordStep);
}

// Closes the gap left by record from - 1, so `from` must be at least 1. The capacity does not
// change.
void Path::shiftRecordsDown(uint32_t from) {
  // Record k - 1 takes record k; the last record keeps its value.
  for (uint32_t k = from; k < recordCapacity(); ++k) records_[k - 1] = records_[k];
}

// ---- Anchor editing ----

void Path::addAnchor(const IPoint& p) { appendAnchor(p, 4.0, false, 0); }

void Path::addFreeHandPoint(const IPoint& p, int32_t pressure) { appendAnchor(p, 3.0, true, pressure); }

// Adds an anchor at the end of an open path or before the closing segment of a closed one. The
// points go in first, then growRecords makes room, and only then is record n touched, n being the
// count before the insertion and so the new anchor's index.
void Path::appendAnchor(const IPoint& p, double chordDivisor, bool freeHand, int32_t pressure) {
  const IPoint at = p;  // p may be a point of this path
  const uint32_t n = uint32_t(anchorCount());
  if (closed) {
    if (points_.empty()) {
      points_.assign(4, at);
      bounds = IRectangle(at, at + IPoint(1, 1));
    } else {
      // A new anchor with both control points on it, before the closing
      // segment's incoming control point.
      points_.insert(points_.end() - 2, 3, at);
      if (!bounds.contains(at)) extendBounds(at);
    }
    growRecords();
  } else {
    if (n == 0) {
      bounds = IRectangle(at, at + IPoint(1, 1));
    } else {
      const IPoint last = points_.back();
      // The difference runs from the new anchor back to the last one, which is why c1 subtracts
      // along the angle and c2 adds. From x = 0 to x = 8 pixels with divisor 4, d is 2 and the
      // cosine -1, giving control points at 2 and 6.
      const double dx = difference(last.x(), at.x()) / kUnit;
      const double dy = difference(last.y(), at.y()) / kUnit;
      if (dx == 0.0 && dy == 0.0) {
        // A zero-length segment: its control points lie on its anchors.
        points_.push_back(last);
        extendBounds(last);
        points_.push_back(at);
        extendBounds(at);
        records_[n - 1].smooth = 1;
      } else {
        // A straight segment, its control points a quarter (a third) of the
        // chord from either end.
        const double d = std::sqrt(dx * dx + dy * dy) / chordDivisor;
        const double a = std::atan2(dy, dx);
        const IPoint c1(toCoordinate(last.x() - kUnit * d * std::cos(a)),
                        toCoordinate(last.y() - kUnit * d * std::sin(a)));
        const IPoint c2(toCoordinate(at.x() + kUnit * d * std::cos(a)), toCoordinate(at.y() + kUnit * d * std::sin(a)));
        points_.push_back(c1);
        extendBounds(c1);
        points_.push_back(c2);
        extendBounds(c2);
      }
    }
    points_.push_back(at);
    extendBounds(at);
    growRecords();
    // The former end has just gained an outgoing control point, so it can be smoothed now. With
    // fewer than two earlier anchors it is the path's start and has no incoming side.
    if (n >= 2) smoothAnchor(n - 1, true);
  }
  records_[n].selected = 0;
  if (freeHand) records_[n].pressure = uint32_t(pressure) >> 16;
}

// Turning smooth off only clears the flag and leaves the points where they are. Turning it on
// rotates both control points onto one line through the anchor, each keeping its distance from it.
void Path::smoothAnchor(uint32_t i, bool smooth) {
  if (!smooth) {
    records_[i].smooth = 0;
    recomputeBounds();
    return;
  }
  const int32_t count = anchorCount();
  if (count < 2) return;
  // An open end has a control point on one side only, so there is nothing to align.
  if (!closed && (count == 2 || i == 0 || int64_t(i) == count - 1)) return;

  const IPoint P = anchorAt(i);
  IPoint& in = handle(i, true);
  IPoint& out = handle(i, false);
  const double vinX = difference(in.x(), P.x()), vinY = difference(in.y(), P.y());
  const double voutX = difference(out.x(), P.x()), voutY = difference(out.y(), P.y());
  // A control point lying on the anchor has no direction to turn; the anchor is flagged and the
  // points stay.
  if ((vinX == 0.0 && vinY == 0.0) || (voutX == 0.0 && voutY == 0.0)) {
    records_[i].smooth = 1;
    return;
  }
  const double ain = std::atan2(vinY, vinX);
  const double aout = std::atan2(voutY, voutX);
  const double lin = std::sqrt((vinX / kUnit) * (vinX / kUnit) + (vinY / kUnit) * (vinY / kUnit));
  const double lout = std::sqrt((voutX / kUnit) * (voutX / kUnit) + (voutY / kUnit) * (voutY / kUnit));

  // The two directions of the line perpendicular to the bisector.
  const double m = (ain + aout) * 0.5;
  // With the incoming point at 180 degrees and the outgoing at 90, m is 135, theta1 45 and theta2
  // -135. If the previous anchor lies at 180 degrees, theta2 is nearer to it, so the incoming
  // point takes -135 and the outgoing one 45.
  const double theta1 = m > kPi * 0.5 ? m - kPi * 0.5 : m + kPi * 0.5;
  const double theta2 = theta1 > 0 ? theta1 - kPi : theta1 + kPi;

  // The incoming control point turns to the side of the previous anchor
  // (or, failing that, the outgoing one to the side of the next).
  const IPoint previous = i == 0 ? anchorAt(uint32_t(count - 1)) : anchorAt(i - 1);
  // For the last anchor of a closed path this index is the closing point, which points() has just
  // refreshed. That call only assigns within the array, so the references `in` and `out` stay
  // valid.
  const IPoint next = points()[3 * (i + 1)];
  const double dpX = difference(previous.x(), P.x()), dpY = difference(previous.y(), P.y());
  const double dnX = difference(next.x(), P.x()), dnY = difference(next.y(), P.y());
  auto angleBetween = [](double a, double b) {
    // Angles from atan2 can differ by more than half a turn; the shorter way round counts, so 170
    // and -170 degrees are 20 apart.
    const double d = std::fabs(a - b);
    return d > kPi ? 2.0 * kPi - d : d;
  };
  double thetaIn = theta1, thetaOut = theta2;
  if (dpX != 0.0 || dpY != 0.0) {
    const double ap = std::atan2(dpY, dpX);
    if (!(angleBetween(ap, theta2) > angleBetween(ap, theta1))) std::swap(thetaIn, thetaOut);
  } else if (dnX != 0.0 || dnY != 0.0) {
    const double an = std::atan2(dnY, dnX);
    if (angleBetween(an, theta2) > angleBetween(an, theta1)) std::swap(thetaIn, thetaOut);
  }

  const double px = toPixels(P.x()), py = toPixels(P.y());
  in = IPoint(fromPixels(px + lin * std::cos(thetaIn)), fromPixels(py + lin * std::sin(thetaIn)));
  out = IPoint(fromPixels(px + lout * std::cos(thetaOut)), fromPixels(py + lout * std::sin(thetaOut)));
  records_[i].smooth = 1;
  recomputeBounds();
}

// Divides the vector from base to outer by the share, undoing the shortening that splitSegment
// makes when it moves a control point to the fraction t of its vector. A share of 0.5 doubles the
// vector before the half pixel is added.
void Path::reshapeOuter(IPoint& outer, const IPoint& base, double share) {
  outer = IPoint(toCoordinate(base.x() + difference(outer.x(), base.x()) / share + kHalfPixel),
                 toCoordinate(base.y() + difference(outer.y(), base.y()) / share + kHalfPixel));
}

// Drops an anchor with its two control points and, if it was smooth, lengthens the neighbours'
// control vectors so that the merged segment stays close to the two old ones. An open path keeps
// at least one anchor and a closed one at least two.
void Path::removeAnchor(uint32_t i) {
  const int32_t count = anchorCount();
  if (count < 2 || (closed && count < 3)) return;
  IPointArray& p = points();
  const uint32_t n = uint32_t(p.size());
  const uint32_t b = 3 * i;

  // The share t of the incoming control vector in the span between the two
  // control points of a smooth anchor; the reshape divides by t and 1 - t,
  // so it is only made strictly between 0 and 1.
  auto share = [&](const IPoint& anchor, const IPoint& in, const IPoint& out) {
    const double span = distance(out, in);
    return span > 0.0 ? distance(anchor, in) / span : 0.0;
  };
  auto reshapes = [](double t) { return t > 0.0 && t < 1.0; };

  if (!closed && i == 0) {
    // An end takes its whole segment with it: the anchor and both control points between it and
    // its neighbour.
    p.erase(p.begin(), p.begin() + 3);
  } else if (!closed && int64_t(i) == count - 1) {
    p.erase(p.end() - 3, p.end());
  } else if (i == 0) {
    // Anchor 1 becomes the start of the ring, so its incoming control point moves to the closing
    // segment. It is copied because the first three points are erased below.
    IPoint closingIn = p[2];
    if (records_[0].smooth != 0) {
      const double t = share(p[0], p[n - 2], p[1]);
      if (reshapes(t)) {
        reshapeOuter(p[n - 3], p[n - 4], t);
        reshapeOuter(closingIn, p[3], 1.0 - t);
      }
    }
    p[n - 2] = closingIn;
    p[n - 1] = p[3];
    p.erase(p.begin(), p.begin() + 3);
  } else {
    if (records_[i].smooth != 0) {
      const double t = share(p[b], p[b - 1], p[b + 1]);
      if (reshapes(t)) {
        reshapeOuter(p[b - 2], p[b - 3], t);
        reshapeOuter(p[b + 2], p[b + 3], 1.0 - t);
      }
    }
    // Removing anchor 1 of points 0 to 6 erases 2, 3 and 4; points 1 and 5 become the control
    // points of the segment from 0 to 6.
    p.erase(p.begin() + (b - 1), p.begin() + (b + 2));
  }
  shiftRecordsDown(i + 1);
}

// Looks for the first segment that passes through a square reaching 2 pixels to each side of p and
// splits it there; if none does, the path is unchanged.
void Path::insertAnchorAt(const IPoint& p) {
  constexpr double kReach = 0x20000;  // 2 pixels
  const IRectangle hit(toCoordinate(p.x() - kReach), toCoordinate(p.y() - kReach), toCoordinate(p.x() + kReach),
                       toCoordinate(p.y() + kReach));
  const int32_t count = anchorCount();
  const int32_t segments = closed ? count : count - 1;
  for (int32_t s = 0; s < segments; ++s) {
    const uint32_t first = 3 * uint32_t(s);
    // The first copy of anchor 0 is read, since the closing one may be out of date.
    const IPoint& end = closed && s == count - 1 ? points_[0] : points_[first + 3];
    const BezierSegment segment(points_[first], points_[first + 1], points_[first + 2], end);
    // 99 chords from parameter 0.01 on; the step is added, not recomputed.
    double t = 0.01;
    IPoint previous = points_[first];
    for (int32_t k = 1; k <= 99; ++k) {
      const IPoint q = segment.pointAt(int32_t(t * 65536.0));
      if (hit.intersects(IRectangle(previous, q))) {
        // The middle of the chord that was hit: a hit on the chord from 0.02 to 0.03 splits at
        // 0.025.
        splitSegment(uint32_t(s), t - 0.005);
        return;
      }
      previous = q;
      t += 0.01;
    }
  }
}

// Splits by de Casteljau's construction, so the two new segments together trace the old curve.
// With coordinates 0, 2, 6, 8 and t = 0.5, the first level gives 1, 4, 7, the second 2.5 and 5.5,
// and the new anchor lies at 4.
void Path::splitSegment(uint32_t s, double t) {
  const int32_t count = anchorCount();
  if (int64_t(s) >= (closed ? count : count - 1)) return;

  IPointArray& p = points();
  const uint32_t first = 3 * s;
  auto between = [t](const IPoint& a, const IPoint& b) {
    return IPoint(toCoordinate(a.x() + difference(b.x(), a.x()) * t), toCoordinate(a.y() + difference(b.y(), a.y()) * t));
  };
  const IPoint q0 = between(p[first], p[first + 1]);
  const IPoint q1 = between(p[first + 1], p[first + 2]);
  const IPoint q2 = between(p[first + 2], p[first + 3]);
  const IPoint r0 = between(q0, q1);
  const IPoint r1 = between(q1, q2);
  const IPoint split = between(r0, r1);
  // Overwritten only now, as all the intermediate points were derived from the old values. The
  // order becomes anchor, q0, r0, split, r1, q2, anchor.
  p[first + 1] = q0;
  p[first + 2] = q2;
  p.insert(p.begin() + (first + 2), {r0, split, r1});

  // The new anchor s + 1 starts as a copy of record s; the array drops its
  // last record, or grows first when it is full.
  if (uint32_t(count) + 1 > recordCapacity()) records_.resize(recordCapacity() + kRecordStep);
  // Taken by value, because the insertion may move the array's elements.
  const AnchorRecord copy = records_[s];
  records_.insert(records_.begin() + (s + 1), copy);
  records_.pop_back();
  recomputeBounds();

  // The next anchor of the closing segment is anchor 0.
  const AnchorRecord& next = closed && int64_t(s) == count - 1 ? records_[0] : records_[s + 2];
  // The insertion moved the old record s + 1 to s + 2, so the new one has its place between the
  // two it blends.
  AnchorRecord& added = records_[s + 1];
  // Linear between both neighbours: pressures 100 and 200 at t = 0.25 give 125.
  auto blend = [t](uint32_t a, uint32_t b, double top) {
    return uint32_t(std::clamp(a * (1.0 - t) + b * t, 0.0, top));
  };
  added.selected = 0;
  added.smooth = 1;
  added.pressure = blend(copy.pressure, next.pressure, 255.0);
  added.gradientWidth = blend(copy.gradientWidth, next.gradientWidth, 500.0);
}

// ---- Geometry ----

void Path::moveAnchor(uint32_t i, const IPoint& delta) {
  anchorAt(i) += delta;
  // Both control points travel with the anchor, which keeps the curve's direction there; at an
  // open end one of the two writes lands in spareHandle_.
  handle(i, true) += delta;
  handle(i, false) += delta;
  recomputeBounds();
}

// Moves one control point and, on a smooth anchor, turns the opposite one to stay in line. The
// bounds are left to the caller; moveHandle recomputes them after each call.
void Path::dragHandle(uint32_t i, const IPoint& delta, bool incoming) {
  IPoint& h = handle(i, incoming);
  h += delta;
  // The spare handle belongs to no curve, and on a corner the two sides move independently.
  if (&h == &spareHandle_ || records_[i].smooth == 0) return;
  const IPoint P = anchorAt(i);
  IPoint& other = handle(i, !incoming);
  // A control point on the anchor gives no direction, so the other one stays where it is.
  if (other == P || h == P) return;
  // The other control point turns to stay opposite h and keeps its length.
  const double a = std::atan2(difference(h.y(), P.y()), difference(h.x(), P.x())) + kPi;
  const double l = distance(other, P);
  other = IPoint(fromPixels(toPixels(P.x()) + l * std::cos(a)), fromPixels(toPixels(P.y()) + l * std::sin(a)));
}

// Unconstrained, this is a plain drag. Constrained, the control point may only slide along its
// present line through the anchor, and the result is false when it was stopped at the anchor.
bool Path::moveHandle(uint32_t i, const IPoint& delta, bool incoming, bool constrained) {
  if (!constrained) {
    dragHandle(i, delta, incoming);
    recomputeBounds();
    return true;
  }
  const IPoint P = anchorAt(i);
  IPoint& h = handle(i, incoming);
  const IPoint other = handle(i, !incoming);
  const double vhX = difference(h.x(), P.x()), vhY = difference(h.y(), P.y());
  const double voX = difference(other.x(), P.x()), voY = difference(other.y(), P.y());
  const bool smooth = records_[i].smooth != 0;
  const bool otherOff = voX != 0.0 || voY != 0.0;

  // The line along which h may move.
  double a;
  if (vhX != 0.0 || vhY != 0.0) {
    a = std::atan2(vhY, vhX);
  } else if (smooth && otherOff) {
    // A control point lying on the anchor takes its line from the opposite one, turned by half a
    // turn.
    a = std::atan2(voY, voX) + kPi;
  } else {
    dragHandle(i, delta, incoming);
    recomputeBounds();
    return true;
  }

  // The wanted position projected onto that line by its dominant axis.
  const double sa = std::sin(a), ca = std::cos(a);
  double X, Y;
  // The larger of sine and cosine is the divisor, so it can't come near zero. On a horizontal
  // line, a point 4 pixels out dragged by (2, 5) ends at (6, 0).
  if (std::fabs(sa) < std::fabs(ca)) {
    X = (vhX + delta.x()) / kUnit;
    Y = X * sa / ca;
  } else {
    Y = (vhY + delta.y()) / kUnit;
    X = Y * ca / sa;
  }

  // On a smooth anchor it stops at the anchor rather than pass to the side
  // of the other control point.
  bool moved = true;
  if (smooth && otherOff) {
    // Both vectors are compared by the sign of their longer component. With the other point at -3
    // pixels, a drag from 4 by -6 would reach -2, the same side, so the point stops at 0.
    const double m = std::fabs(voX) > std::fabs(voY) ? voX : voY;
    const double w = std::fabs(X) > std::fabs(Y) ? X : Y;
    if ((m > 0 && w > 0) || (m < 0 && w < 0)) {
      X = Y = 0.0;
      moved = false;
    }
  }
  h = IPoint(fromPixels(toPixels(P.x()) + X), fromPixels(toPixels(P.y()) + Y));
  recomputeBounds();
  return moved;
}

// Scales about origin, then rotates, then adds the move in pixels, and finally places the result
// relative to destination. With no scaling or move, 90 degrees takes a point 2 pixels to the side
// at (2, 0) to about (0, -2).
void Path::transform(const IPoint& origin, const IPoint& destination, double angle, double scaleX, double scaleY,
                     double moveX, double moveY) {
  const double theta = angle * kPi / 180.0;
  const double c = std::cos(theta), s = std::sin(theta);
  for (IPoint& p : points_) {
    const double u = difference(p.x(), origin.x()) / kUnit * scaleX;
    const double v = difference(p.y(), origin.y()) / kUnit * scaleY;
    const double x = u * c + v * s + moveX;
    const double y = -u * s + v * c + moveY;
    // Computed in doubles and held in range: a far transform saturates
    // rather than wraps.
    p = IPoint(toCoordinate(std::trunc(x * kUnit) + destination.x()),
               toCoordinate(std::trunc(y * kUnit) + destination.y()));
  }
  recomputeBounds();
}

namespace {
// 2c - v in 32-bit arithmetic, wrapping as the mirror of the 16.16 values.
int32_t mirror(int32_t v, int32_t centre) { return int32_t(2u * uint32_t(centre) - uint32_t(v)); }
}  // namespace

// Reflects y about the centre and leaves x alone: with the centre at 10, a y of 7 becomes 13.
void Path::flipVertical(const IPoint& centre) {
  for (IPoint& p : points_) p.setY(mirror(p.y(), centre.y()));
  recomputeBounds();
}

void Path::flipHorizontal(const IPoint& centre) {
  for (IPoint& p : points_) p.setX(mirror(p.x(), centre.x()));
  recomputeBounds();
}

// ---- Structure ----

void Path::close() {
  if (closed || points_.empty()) return;
  // Counted while the path is still open. Three anchors have 7 points; the three added below make
  // 10, which count as three anchors again once closed is set.
  const uint32_t n = uint32_t(anchorCount());
  const IPoint last = points_.back();
  const IPoint first = points_.front();
  // A straight closing segment: its control points on its end anchors.
  points_.push_back(last);
  points_.push_back(first);
  points_.push_back(first);
  // Both ends of the closing segment have a control point lying on them, so neither can be kept
  // smooth.
  records_[0].smooth = 0;
  records_[n - 1].smooth = 0;
  closed = 1;
  growRecords();
}

// Reversing the array also swaps each anchor's incoming and outgoing points. Only the records in
// use are reversed, otherwise spare ones would come to the front.
void Path::reverse() {
  const int32_t count = anchorCount();
  std::reverse(points_.begin(), points_.end());
  std::reverse(records_.begin(), records_.begin() + count);
}

// Turns a ring into an open path that starts and ends at anchor k, so it has one anchor more than
// before. Both ends become corners.
void Path::openAt(uint32_t k) {
  if (!closed || points_.empty()) return;
  // The closing point is about to become an anchor in its own right, so it must hold the current
  // position of anchor 0.
  points();
  const uint32_t n = uint32_t(anchorCount());
  if (k != 0) {
    // Anchor k first: old points 3k to 3n, then 1 to 3k; both ends carry
    // anchor k and a copy of its record.
    IPointArray rotated(points_.begin() + 3 * k, points_.end());
    // With three anchors and k = 1, old points 3 to 9 are followed by 1 to 3: ten points that
    // begin and end at old point 3, with records 1, 2, 0, 1.
    rotated.insert(rotated.end(), points_.begin() + 1, points_.begin() + (3 * k + 1));
    points_ = std::move(rotated);
    std::vector<AnchorRecord> records(recordCapacity() + 1);
    std::copy(records_.begin() + k, records_.begin() + n, records.begin());
    std::copy(records_.begin(), records_.begin() + (k + 1), records.begin() + (n - k));
    records_ = std::move(records);
  } else {
    // The closing point becomes the last anchor.
    if (recordCapacity() <= n) records_.resize(n + 1);
    records_[n] = records_[0];
  }
  // Cleared before the ends are addressed, because anchorCount then includes the added last
  // anchor.
  closed = 0;
  smoothAnchor(0, false);
  smoothAnchor(uint32_t(anchorCount() - 1), false);
}

// Cuts an open path at anchor k: this one keeps anchors 0 to k, the returned piece has k to the
// end, and both own a copy of k. With five anchors and k = 2, they hold 0 to 2 and 2 to 4. A
// closed path is merely opened at k, so it yields null, as an empty one does.
std::unique_ptr<Path> Path::split(uint32_t k) {
  if (closed) {
    openAt(k);
    return nullptr;
  }
  if (points_.empty()) return nullptr;
  const uint32_t c = uint32_t(anchorCount());
  // The copy must be taken before the points are cut off below.
  auto piece = std::make_unique<Path>(*this);
  if (points_.size() > 3 * k + 1) points_.resize(3 * k + 1);
  smoothAnchor(0, false);
  smoothAnchor(k, false);
  piece->smoothAnchor(k, false);
  piece->smoothAnchor(c - 1, false);
  for (uint32_t j = 0; j < k; ++j) piece->dropFirstAnchor();
  recomputeBounds();
  return piece;
}

// Removes the first anchor with the segment after it; the last remaining anchor is never dropped.
void Path::dropFirstAnchor() {
  if (closed || anchorCount() < 2) return;
  points_.erase(points_.begin(), points_.begin() + 3);
  shiftRecordsDown(1);
  recomputeBounds();
}

// Orients two open paths for joining and may reverse either of them. It refuses closed or empty
// paths before changing anything.
bool Path::prepareJoin(bool startOfThis, Path* other, bool startOfOther) {
  if (closed || other->closed || points_.empty() || other->points_.empty()) return false;
  // This path's last anchor meets other's first.
  if (startOfThis) reverse();
  if (!startOfOther) other->reverse();
  return true;
}

// Copies other's records, from index `from` on, behind the first n of this path. Callers pass n
// because the points are already appended and anchorCount would include them. With n = 3, four
// anchors in other and from = 1, records 3 to 5 are filled.
void Path::appendRecords(const Path& other, uint32_t n, uint32_t from) {
  const uint32_t m = uint32_t(other.anchorCount());
  if (n + m - from > recordCapacity()) {
    std::vector<AnchorRecord> grown(recordCapacity() + other.recordCapacity() + kRecordStep);
    std::copy(records_.begin(), records_.begin() + n, grown.begin());
    records_ = std::move(grown);
  }
  std::copy(other.records_.begin() + from, other.records_.begin() + m, records_.begin() + n);
}

// Joins two ends by a new straight segment whose control points lie on its anchors; given the same
// path twice, it closes it. The other path keeps its points, though perhaps reversed, and is not
// deleted here.
bool Path::connect(bool startOfThis, Path* other, bool startOfOther) {
  if (other == this) {
    if (closed || points_.empty()) return false;
    close();
    return true;
  }
  if (!prepareJoin(startOfThis, other, startOfOther)) return false;
  const uint32_t n = uint32_t(anchorCount());
  // A straight segment from this path's last anchor to other's first.
  const IPoint last = points_.back();
  points_.push_back(last);
  points_.push_back(other->points_.front());
  points_.insert(points_.end(), other->points_.begin(), other->points_.end());
  appendRecords(*other, n, 0);
  recomputeBounds();
  return true;
}

// Moves both ends to the point halfway between them and fuses them into one anchor; given the same
// path twice, it merges that path's own ends.
bool Path::connectSmooth(bool startOfThis, Path* other, bool startOfOther) {
  if (other == this) return mergeEnds();
  if (!prepareJoin(startOfThis, other, startOfOther)) return false;
  const uint32_t n = uint32_t(anchorCount());
  const IPoint last = points_.back();
  const IPoint first = other->points_.front();
  // Each coordinate is halved before the addition, so that the sum of two large ones can't
  // overflow.
  const IPoint middle(first.x() / 2 + last.x() / 2, first.y() / 2 + last.y() / 2);
  moveAnchor(n - 1, middle - last);
  other->moveAnchor(0, middle - first);
  // Other's first anchor merges into this path's last, which keeps its
  // incoming control point and record and takes other's outgoing one.
  points_.insert(points_.end(), other->points_.begin() + 1, other->points_.end());
  appendRecords(*other, n, 1);
  recomputeBounds();
  return true;
}

// Shifts the whole of other so that its first anchor lands on this path's last, which stays put.
// With ends at (10, 10) and (4, 7), the shift is (6, 3). A path can't be joined to itself this
// way.
bool Path::joinAt(bool startOfThis, Path* other, bool startOfOther) {
  if (other == this) return false;
  if (!prepareJoin(startOfThis, other, startOfOther)) return false;
  const uint32_t n = uint32_t(anchorCount());
  const IPoint d = points_.back() - other->points_.front();
  for (IPoint& p : other->points_) p += d;
  other->bounds.moveBy(d);
  // Other's first anchor now coincides with the last one here, so it is skipped, and its record
  // with it.
  points_.insert(points_.end(), other->points_.begin() + 1, other->points_.end());
  appendRecords(*other, n, 1);
  recomputeBounds();
  return true;
}

// Closes a path by fusing its two ends, adding no segment: four anchors in ten points become a
// ring of three.
bool Path::mergeEnds() {
  const int32_t n = anchorCount();
  if (closed || n < 2) return false;
  const IPoint first = points_.front();
  const IPoint last = points_.back();
  if (first != last) {
    const IPoint middle(last.x() / 2 + first.x() / 2, last.y() / 2 + first.y() / 2);
    // Both moves are made while the path is open, as the last anchor is no longer addressable as n
    // - 1 once closed is set.
    moveAnchor(0, middle - first);
    moveAnchor(uint32_t(n - 1), middle - last);
  }
  records_[0].smooth = 0;
  recomputeBounds();
  // The old last anchor becomes the closing point; its record falls out of
  // use.
  closed = 1;
  return true;
}

// Takes over how other is drawn, but not its points, records, bounds, selection or closed state.
void Path::takeDrawingValues(const Path& other) {
  visible = other.visible;
  fillOn = other.fillOn;
  fillKind = other.fillKind;
  twoColor = other.twoColor;
  strokeOn = other.strokeOn;
  strokeColor = other.strokeColor;
  fillColor = other.fillColor;
  gradientColor = other.gradientColor;
  brushType = other.brushType;
  brushIndex = other.brushIndex;
  drawInterval = other.drawInterval;
}
