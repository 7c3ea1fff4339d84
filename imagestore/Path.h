#pragma once
// One Bézier path of a path sheet: a chain of cubic segments through
// anchors, open or closed, the values it is drawn with, and one record of
// per-anchor values for every anchor. Positions are picture positions in
// 16.16 fixed point, origin at the lower left, y growing upwards.
//
// Points: point 3i is anchor i, point 3i + 1 its outgoing control point,
// point 3i + 2 the incoming control point of anchor i + 1. An open path of
// k anchors has 3k - 2 points; a closed one has 3k + 1, its last point
// repeating anchor 0. The incoming control point of anchor 0 of an open
// path and the outgoing one of its last anchor are the spare handle, which
// takes no part in the shape, so that every anchor answers for two.
//
// Geometry computes control points in pixels as doubles and converts them
// back by x 65536 cut toward zero; angles are radians with pi 3.14159265.
// Indexes are not checked: callers pass anchors below anchorCount() and
// records below recordCapacity().
//
// Threads: none of its own; a path belongs to its container's sheet.
// Rendering also runs on job threads and keeps all its scratch state on
// the caller's stack.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "imagestore/BrushType.h"
#include "imagestore/FixedLocation.h"
#include "imagestore/PixelColor.h"
#include "platform/base/IPoint.h"
#include "platform/base/IRectangle.h"

class HistogramRatios;
class LookupTable;
class PixelPainter;
class PoolBitmap;

// The per-anchor values: nine 32-bit values in this order.
struct AnchorRecord {
  int32_t selected = 0;
  // The two control points were turned onto one line by smoothAnchor.
  int32_t smooth = 0;
  // Stroke pressure level 0 to 255.
  uint32_t pressure = 255;
  // When 1 the stroke takes `color` at this anchor.
  int32_t ownColor = 0;
  PixelColor color{0, 0, 0, 255};
  // Radius in pixels (0 to 500) of the gradient fill's soft edge here.
  uint32_t gradientWidth = 50;

  friend bool operator==(const AnchorRecord&, const AnchorRecord&) = default;
};

// One cubic segment p0 p1 p2 p3 in 16.16, with its arc-length table over
// 100 chords. Lives for one walk over one segment.
class BezierSegment {
public:
  BezierSegment(const IPoint& p0, const IPoint& p1, const IPoint& p2, const IPoint& p3);

  // The curve point at parameter t / 65536: p0 at 0, p3 from 65536 on.
  IPoint pointAt(int32_t t) const;
  // Arc length in 16.16 along the 100-chord polyline; builds the table on
  // the first call.
  uint32_t length();
  // The point at arc length s (16.16) from p0, to a thousandth of the
  // parameter; p3 beyond the end. Needs length() first.
  IPoint pointAtLength(uint32_t s) const;

private:
  static constexpr int kChords = 100;

  IPoint p0_;
  IPoint p1_;
  IPoint p2_;
  IPoint p3_;
  uint32_t length_ = 0;
  int32_t computed_ = 0;
  // lengths_[k]: length of the polyline through samples 0 to k.
  uint32_t lengths_[kChords + 1] = {};
  // samples_[k]: the point at parameter (k x 65536) / 100.
  IPoint samples_[kChords + 1];
};

class Path {
public:
  Path();
  // Copies everything but the spare handle and the drawn bounds, which
  // start at 0.
  Path(const Path& other);
  Path& operator=(const Path&) = delete;
  ~Path() = default;

  int32_t anchorCount() const;
  IPoint& anchorAt(uint32_t i) { return points_[3 * i]; }
  const IPoint& anchorAt(uint32_t i) const { return points_[3 * i]; }
  // The incoming or outgoing control point of anchor i, the spare handle
  // where the anchor has none.
  IPoint& handle(uint32_t i, bool incoming);
  // The points, the closing point of a closed path set back to anchor 0.
  IPointArray& points();
  uint32_t pointCount() const { return uint32_t(points_.size()); }
  const IPoint& spareHandle() const { return spareHandle_; }

  uint32_t recordCapacity() const { return uint32_t(records_.size()); }
  AnchorRecord anchorRecord(uint32_t i) const { return records_[i]; }
  void setAnchorRecord(uint32_t i, const AnchorRecord& record) { records_[i] = record; }
  // `pressure` on the 24-bit scale of a pointer position; its level is
  // stored.
  void setAnchorPressure(uint32_t i, int32_t pressure);
  // Without additive every record of the array is cleared first.
  void selectAnchor(uint32_t i, bool additive);
  void deselectAnchor(uint32_t i) { records_[i].selected = 0; }
  void deselectAllAnchors();

  // The values the path is drawn with (visibility, stroke, fill, colours,
  // brush, interval) taken from `other`; the shape stays.
  void takeDrawingValues(const Path& other);

  // Every anchor lies in the half-open box r; true for no anchors.
  bool isInside(const IRectangle& r) const;
  // Every point and `bounds` move; the spare handle does not.
  void translate(const IPoint& delta);
  // `bounds` from the points: (p0, p0 + (1, 1)) widened by every point.
  // Nothing on a path without points.
  void recomputeBounds();

  // Anchor editing.
  void addAnchor(const IPoint& p);
  void addFreeHandPoint(const IPoint& p, int32_t pressure);
  void smoothAnchor(uint32_t i, bool smooth);
  // The only anchor of a path, and any anchor of a closed path of fewer
  // than three, stay.
  void removeAnchor(uint32_t i);
  void insertAnchorAt(const IPoint& p);
  void splitSegment(uint32_t s, double t);

  // Geometry.
  void moveAnchor(uint32_t i, const IPoint& delta);
  void moveAnchorTo(uint32_t i, const IPoint& p) { moveAnchor(i, p - anchorAt(i)); }
  void dragHandle(uint32_t i, const IPoint& delta, bool incoming);
  // Constrained, the control point moves along its own line and stops at
  // the anchor rather than pass it on a smooth anchor (then false).
  bool moveHandle(uint32_t i, const IPoint& delta, bool incoming, bool constrained);
  // Every point p becomes destination + R(p - origin) + move; angle in
  // degrees (positive turns clockwise on the screen), move in pixels.
  void transform(const IPoint& origin, const IPoint& destination, double angle, double scaleX, double scaleY,
                 double moveX, double moveY);
  void flipVertical(const IPoint& centre);
  void flipHorizontal(const IPoint& centre);

  // Structure. The joins name an end by its start flag (1 the first anchor,
  // 0 the last); after a join of two paths this path holds both and `other`
  // is left to its owner to destroy. They answer whether they joined: a
  // closed or empty path is left as it is.
  void close();
  void reverse();
  // A closed path is opened at anchor k (null); an open one is cut there
  // and the part from anchor k on returned.
  std::unique_ptr<Path> split(uint32_t k);
  void openAt(uint32_t k);
  void dropFirstAnchor();
  bool connect(bool startOfThis, Path* other, bool startOfOther);
  bool connectSmooth(bool startOfThis, Path* other, bool startOfOther);
  bool joinAt(bool startOfThis, Path* other, bool startOfOther);
  bool mergeEnds();

  // The record of the native document. save leaves write failures in the
  // stream's state and writes nothing after one. load fills a path made by
  // the default constructor; a record that cannot be read whole, a count
  // beyond the bytes left in the stream, or a point count that fits no
  // path raises IAccessError (message 4) and leaves the path as it was.
  void save(std::ostream& out) const;
  void load(std::istream& in);

  // The colour operations of a sheet, on the colours a visible path is
  // drawn with: the stroke, the fill, the gradient's second colour where
  // they are in use, and every anchor record's own colour. Alpha stays.
  void equalize(const HistogramRatios& histogram);
  void changeDensity(const LookupTable& table, uint8_t channel);
  void changeSaturation(int32_t percent);
  void changeBrightness(int32_t percent);
  void changeContrast(int32_t contrast);
  void changeHue(double radians);
  void invert();
  void applyLookupTable(const LookupTable& table);

  // Paints the fill of a closed path, then the stroke, every pixel through
  // `painter` with mode 0 and strength 256; true when a pixel was painted,
  // and drawnBounds then holds the rectangle of the last step that painted.
  // The stroke needs the installed brush masks. A failure of the brush set
  // passes; what was painted before stays.
  bool render(PixelPainter& painter);
  // The curve passes within 4 window pixels of the location at its zoom.
  bool isHit(const FixedLocation& location) const;

  int32_t selected = 1;
  int32_t visible = 1;
  int32_t fillOn = 0;
  // 0 flat fill, any other value gradient fill.
  int32_t fillKind = 0;
  // The gradient runs to `gradientColor` rather than to transparent.
  int32_t twoColor = 0;
  uint8_t closed = 0;
  // Box of all points, 16.16, maximum exclusive.
  IRectangle bounds;
  int32_t strokeOn = 1;
  PixelColor strokeColor{0, 0, 0, 255};
  PixelColor fillColor{0, 0, 0, 255};
  PixelColor gradientColor{255, 255, 255, 255};
  BrushType brushType = hardRound;
  int32_t brushIndex = 8;
  // Distance between stroke dabs in percent of the brush width.
  int32_t drawInterval = 20;
  // Whole pixels the last rendering touched.
  IRectangle drawnBounds;

private:
  // addAnchor's control points lie 1 / chordDivisor of the chord from
  // either end.
  void appendAnchor(const IPoint& p, double chordDivisor, bool freeHand, int32_t pressure);
  void extendBounds(const IPoint& p);
  // One step of 4 records when the anchors outnumber them.
  void growRecords();
  void shiftRecordsDown(uint32_t from);
  bool isOpenEnd(uint32_t i) const;
  // outer = base + (outer - base) / share, rounded by half a pixel.
  static void reshapeOuter(IPoint& outer, const IPoint& base, double share);
  // The common first step of the joins; false when they leave the paths.
  bool prepareJoin(bool startOfThis, Path* other, bool startOfOther);
  // Other's records from `from` on follow this path's first n.
  void appendRecords(const Path& other, uint32_t n, uint32_t from);

  // Rendering. The fills work in planes of twice the picture's size.
  bool fillFlat(PixelPainter& painter, IRectangle& painted) const;
  bool fillGradient(PixelPainter& painter, IRectangle& painted) const;
  bool drawStroke(PixelPainter& painter, IRectangle& painted) const;
  // The outline as a polygon filled with 255 into the plane; `box` the
  // plane rectangle it spans, clipped to the plane. False without a vertex.
  bool flatten(PoolBitmap& plane, IRectangle& box) const;
  // Lowers the plane's coverage near the outline into a distance ramp.
  void drawGradientDabs(PoolBitmap& plane, const IRectangle& box) const;
  bool stampDab(const IPoint& centre, int32_t pressure, const PixelColor& color, PixelPainter& painter,
                IRectangle& dabBounds) const;
  // Segment s, its end the closing point 0 on the closing segment.
  uint32_t segmentCount() const;
  BezierSegment segment(uint32_t s) const;
  uint32_t segmentEndAnchor(uint32_t s) const;
  // The record of anchor i; a default one beyond the array.
  AnchorRecord recordOf(uint32_t i) const;
  template <class Change>
  void changeColors(Change change);

  std::vector<AnchorRecord> records_;
  IPointArray points_;
  IPoint spareHandle_;
};
