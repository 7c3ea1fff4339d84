/*
 * Checks a path stored as one flat array of points with a record per anchor, and the cubic
 * segments between its anchors. Anchor k is point 3k, its outgoing control point 3k + 1 and its
 * incoming one 3k - 1; a closed path ends with a repeat of its first point. Edits go through the
 * anchor and handle calls, which keep the points and the bounding box in step, and the tests
 * compare both. Coordinates are 16.16 fixed point, with kPixel units to a pixel, so many expected
 * values are exact to the unit.
 */
#include "imagestore/Path.h"

#include <climits>

#include "PathFixture.h"

// ---- The model ----

TEST(Path, NewPathDefaults) {
  Path path;
  EXPECT_EQ(path.anchorCount(), 0);
  // Sixteen records exist before there is any anchor, so a record index can be valid while the
  // anchor index is not.
  EXPECT_EQ(path.recordCapacity(), 16u);
  EXPECT_EQ(path.selected, 1);
  EXPECT_EQ(path.visible, 1);
  EXPECT_EQ(path.strokeOn, 1);
  EXPECT_EQ(path.fillOn, 0);
  EXPECT_EQ(path.closed, 0);
  EXPECT_EQ(path.brushType, hardRound);
  EXPECT_EQ(path.brushIndex, 8);
  EXPECT_EQ(path.drawInterval, 20);
  EXPECT_EQ(path.strokeColor, (PixelColor{0, 0, 0, 255}));
  EXPECT_EQ(path.gradientColor, (PixelColor{255, 255, 255, 255}));
  // The last of the preallocated records, to show that the defaults reach the end of the array.
  const AnchorRecord r = path.anchorRecord(15);
  EXPECT_EQ(r.selected, 0);
  EXPECT_EQ(r.smooth, 0);
  EXPECT_EQ(r.pressure, 255u);
  EXPECT_EQ(r.ownColor, 0);
  EXPECT_EQ(r.color, (PixelColor{0, 0, 0, 255}));
  EXPECT_EQ(r.gradientWidth, 50u);
}

TEST(Path, AnchorCountAndHandles) {
  // One anchor: both of its control points are the spare handle.
  auto single = makePath({px(1, 1)});
  EXPECT_EQ(single->anchorCount(), 1);
  EXPECT_EQ(&single->handle(0, true), &single->handle(0, false));
  EXPECT_NE(&single->handle(0, true), &single->points()[0]);

  // An open path of n anchors has 3n - 2 points: 7 points make 3 anchors. Its first anchor has no
  // incoming and its last no outgoing control point, and both requests yield the same spare
  // handle.
  const IPointArray open = {px(0, 0), px(1, 0), px(2, 0), px(3, 0), px(4, 0), px(5, 0), px(6, 0)};
  auto path = makePath(open);
  EXPECT_EQ(path->pointCount(), 7u);
  EXPECT_EQ(path->anchorCount(), 3);
  EXPECT_EQ(path->anchorAt(2), px(6, 0));
  EXPECT_EQ(&path->handle(1, true), &path->points()[2]);
  EXPECT_EQ(&path->handle(1, false), &path->points()[4]);
  EXPECT_EQ(&path->handle(0, true), &path->handle(2, false));  // the spare

  IPointArray closedPoints = open;
  // Closing adds two control points and a repeat of the first point. The 10 points still make 3
  // anchors, because the repeat is not counted, and the end handles are now real points, 8 and 7.
  closedPoints.insert(closedPoints.end(), {px(7, 0), px(8, 0), px(0, 0)});
  auto closed = makePath(closedPoints, true);
  EXPECT_EQ(closed->pointCount(), 10u);
  EXPECT_EQ(closed->anchorCount(), 3);
  EXPECT_EQ(&closed->handle(0, true), &closed->points()[8]);
  EXPECT_EQ(&closed->handle(2, false), &closed->points()[7]);
}

TEST(Path, CopyResetsSpareHandleAndDrawnBounds) {
  auto path = makePath({px(0, 0), px(1, 0), px(2, 0), px(3, 0)});
  // Anchor 0 of an open path has no incoming control point, so this writes the spare handle and no
  // point of the curve.
  path->handle(0, true) = px(9, 9);
  path->drawnBounds = IRectangle(1, 2, 3, 4);
  path->fillOn = 1;
  path->strokeColor = PixelColor{1, 2, 3, 4};
  // Gives record i the pressure i. The path has two anchors only, so finding 15 in the copy's last
  // record shows that the whole capacity is copied.
  numberRecords(*path, 16);
  const Path copy(*path);
  EXPECT_EQ(copy.spareHandle(), IPoint());
  EXPECT_EQ(copy.drawnBounds, IRectangle());
  EXPECT_EQ(copy.fillOn, 1);
  EXPECT_EQ(copy.strokeColor, (PixelColor{1, 2, 3, 4}));
  EXPECT_EQ(copy.bounds, path->bounds);
  EXPECT_EQ(copy.recordCapacity(), 16u);
  EXPECT_EQ(copy.anchorRecord(15).pressure, 15u);
  EXPECT_EQ(copy.anchorAt(1), px(3, 0));
}

TEST(Path, PointsRestoreTheClosingPoint) {
  auto path = makePath({px(0, 0), px(1, 0), px(2, 0), px(3, 0), px(4, 0), px(5, 0), px(0, 0)}, true);
  // The anchors are points 0 and 3, and point 6 repeats point 0. The move leaves point 6 stale
  // until points() is called and brings it into line, so the stale value has to be read first.
  path->moveAnchor(0, px(1, 1));
  EXPECT_EQ(path->anchorAt(2), px(0, 0));  // the closing point stays behind
  EXPECT_EQ(path->points().back(), px(1, 1));
}

TEST(Path, IsInsideIncludesTheLeftAndBottomEdges) {
  const IRectangle box(px(0, 0), px(10, 10));
  struct Case { IPoint anchor; bool inside; };
  // The box is half open: x = 0 and y = 0 belong to it, x = 10 and y = 10 do not. The last row is
  // one unit short of the far corner and therefore still inside.
  const Case cases[] = {
      {px(0, 5), true},     {px(5, 0), true},  {px(0, 0), true},  {px(10, 5), false},
      {px(5, 10), false},   {px(-0.0001, 5), false}, {IPoint(10 * kPixel - 1, 10 * kPixel - 1), true},
  };
  for (const Case& c : cases) {
    // The control points lie far outside and are not tested.
    auto path = makePath({px(5, 5), px(-50, 5), px(50, 5), c.anchor});
    EXPECT_EQ(path->isInside(box), c.inside) << c.anchor.x() << "," << c.anchor.y();
  }
  // With no anchor there is none outside, so an empty path counts as inside.
  EXPECT_TRUE(Path().isInside(box));
}

TEST(Path, SelectAnchorClearsEveryRecordUnlessAdditive) {
  Path path;
  path.addAnchor(px(0, 0));
  path.addAnchor(px(5, 0));
  path.addAnchor(px(9, 0));
  path.selectAnchor(0, true);
  // Index 5 has a record though no anchor, and the record is marked all the same. The call without
  // the additive flag must clear it too, which is why the loop runs over the capacity and not over
  // the anchor count.
  path.selectAnchor(5, true);  // beyond the anchor count
  path.selectAnchor(2, false);
  for (uint32_t i = 0; i < path.recordCapacity(); ++i) EXPECT_EQ(path.anchorRecord(i).selected, i == 2 ? 1 : 0) << i;
  path.selectAnchor(7, true);
  EXPECT_EQ(path.anchorRecord(2).selected, 1);
  path.deselectAnchor(2);
  EXPECT_EQ(path.anchorRecord(2).selected, 0);
  path.deselectAllAnchors();
  EXPECT_EQ(path.anchorRecord(7).selected, 0);

  // The pressure arrives as 16.16 and loses its fraction: 0x7FFFFF is just under 128 and is stored
  // as 127, not rounded up.
  path.setAnchorPressure(1, 0x7FFFFF);
  EXPECT_EQ(path.anchorRecord(1).pressure, 127u);
}

TEST(Path, TranslateMovesPointsAndBoundsButNotTheSpareHandle) {
  auto path = makePath({px(0, 0), px(1, 1), px(2, 1), px(3, 0)});
  // The spare handle is not part of the curve, and the translation must leave it where it is.
  path->handle(0, true) = px(7, 7);
  const IRectangle before = path->bounds;
  path->translate(px(10, -2));
  EXPECT_EQ(path->points()[1], px(11, -1));
  EXPECT_EQ(path->anchorAt(1), px(13, -2));
  EXPECT_EQ(path->bounds, IRectangle(before).moveBy(px(10, -2)));
  EXPECT_EQ(path->spareHandle(), px(7, 7));
}

TEST(Path, BoundsByRecomputeAndByExtend) {
  // Recompute: the box of all points, one unit beyond point 0.
  auto path = makePath({px(5, 5), px(1, 9), px(7, 2)});
  // The extra unit at point 0 does not show here, because the other points reach further right and
  // down.
  EXPECT_EQ(path->bounds, IRectangle(px(1, 2), px(7, 9)));
  auto single = makePath({px(5, 5)});
  // Thanks to the extra unit, the box of a single point is not empty.
  EXPECT_EQ(single->bounds, IRectangle(px(5, 5), px(5, 5) + IPoint(1, 1)));

  // Extend while appending gives the box a recompute would give.
  Path built;
  for (IPoint p : {px(3, 3), px(-2, 8), px(6, -1), px(6, -1)}) built.addAnchor(p);
  const IRectangle extended = built.bounds;
  built.recomputeBounds();
  EXPECT_EQ(extended, built.bounds);
  Path two;
  two.addAnchor(px(3, 3));
  two.addAnchor(px(-2, 8));
  // Point 0 is the rightmost, so its extra unit widens the box in x; in y the second anchor
  // reaches further and the unit vanishes.
  EXPECT_EQ(two.bounds, IRectangle(px(-2, 3), px(3, 8) + IPoint(1, 0)));
}

TEST(Path, RecordArrayGrowsByFour) {
  Path path;
  numberRecords(path, 16);
  // Sixteen anchors just fill the records and must not make the array grow.
  for (int32_t i = 0; i < 16; ++i) path.addAnchor(px(i, i % 2));
  EXPECT_EQ(path.recordCapacity(), 16u);
  path.addAnchor(px(16, 0));
  EXPECT_EQ(path.recordCapacity(), 20u);
  EXPECT_EQ(path.anchorRecord(15).pressure, 15u);
  EXPECT_EQ(path.anchorRecord(17), AnchorRecord());
  // Four more anchors make 21, one beyond the 20 records, so the capacity goes up once more to 24.
  for (int32_t i = 17; i < 21; ++i) path.addAnchor(px(i, 0));
  EXPECT_EQ(path.recordCapacity(), 24u);
}

// ---- BezierSegment ----

TEST(BezierSegment, PointAtTheEnds) {
  const BezierSegment segment(px(0, 0), px(10, 30), px(20, 30), px(30, 0));
  EXPECT_EQ(segment.pointAt(0), px(0, 0));
  // The curve parameter is 16.16, with 65536 as the end; larger values are held there instead of
  // running on past the last point.
  EXPECT_EQ(segment.pointAt(65536), px(30, 0));
  EXPECT_EQ(segment.pointAt(70000), px(30, 0));
  // 1/8 (p0 + 3 p1 + 3 p2 + p3) at the middle.
  EXPECT_EQ(segment.pointAt(32768), px(15, 22.5));
}

TEST(BezierSegment, StraightSegmentLengthAndDistances) {
  // The control points are the thirds of 100 pixels with the fraction cut off, so distance along
  // the line grows almost evenly with the parameter.
  BezierSegment segment(px(0, 0), IPoint(2184533, 0), IPoint(4369066, 0), px(100, 0));
  const uint32_t length = segment.length();
  EXPECT_LE(length, 100u * kPixel);
  // The measured length may fall short by a few units through rounding, but must not exceed the
  // true one.
  EXPECT_GE(length, 100u * kPixel - 8);
  EXPECT_EQ(segment.length(), length);

  EXPECT_EQ(segment.pointAtLength(0), px(0, 0));
  const IPoint middle = segment.pointAtLength(50 * kPixel);
  EXPECT_NEAR(middle.x(), 50.0 * kPixel, 0.1 * kPixel);  // a thousandth of the segment
  EXPECT_EQ(middle.y(), 0);
  EXPECT_NEAR(segment.pointAtLength(1234567).x(), 1234567, 0.1 * kPixel);
  // A distance beyond the length gives the end point, up to the largest value the type can hold.
  EXPECT_EQ(segment.pointAtLength(length + 1), px(100, 0));
  EXPECT_EQ(segment.pointAtLength(UINT32_MAX), px(100, 0));
}

TEST(BezierSegment, DegenerateSegmentHasNoLength) {
  BezierSegment segment(px(3, 4), px(3, 4), px(3, 4), px(3, 4));
  EXPECT_EQ(segment.length(), 0u);
  EXPECT_EQ(segment.pointAtLength(0), px(3, 4));
  // Any distance above 0 is already past the end here, and the answer must still be the point
  // itself.
  EXPECT_EQ(segment.pointAtLength(1), px(3, 4));
  // Three coinciding points leave the curve without a direction at its start. It is one pixel
  // long, so a distance of five lies beyond it and gives the last point.
  BezierSegment hook(px(0, 0), px(0, 0), px(0, 0), px(1, 0));
  hook.length();
  EXPECT_EQ(hook.pointAtLength(5 * kPixel), px(1, 0));
}

// ---- Geometry ----

TEST(PathGeometry, MoveAnchorTakesItsControlPoints) {
  const IPointArray points = {px(0, 0), px(1, 0), px(2, 0), px(3, 0), px(4, 0), px(5, 0), px(6, 0)};
  auto path = makePath(points);
  // The argument is an offset. The outgoing control point takes the same step, from (1, 0) to (-9,
  // 2), and so does the spare handle that stands in for the missing incoming one.
  path->moveAnchor(0, px(-10, 2));
  EXPECT_EQ(path->points()[0], px(-10, 2));
  EXPECT_EQ(path->points()[1], px(-9, 2));
  for (uint32_t k = 2; k < 7; ++k) EXPECT_EQ(path->points()[k], points[k]) << k;
  EXPECT_EQ(path->spareHandle(), px(-10, 2));
  // The moved point 0 is now the lowest at y = 2, so the box ends one unit below it.
  EXPECT_EQ(path->bounds, IRectangle(px(-10, 0), px(6, 2) + IPoint(0, 1)));

  // Here the argument is a position: the anchor goes from (3, 0) to (3, 5), and its two control
  // points shift by the difference (0, 5).
  path->moveAnchorTo(1, px(3, 5));
  EXPECT_EQ(path->points()[2], px(2, 5));
  EXPECT_EQ(path->points()[3], px(3, 5));
  EXPECT_EQ(path->points()[4], px(4, 5));
}

TEST(PathGeometry, DragHandleTurnsTheOppositeHandleOfASmoothAnchor) {
  // Anchor 1 at (10, 0) with its control points 2 and 3 pixels away.
  const IPointArray points = {px(0, 0), px(4, 0), px(8, 0), px(10, 0), px(13, 0), px(16, 0), px(20, 0)};
  for (int32_t smooth : {1, 0}) {
    auto path = makePath(points);
    // The record is handed out as a copy, so the change counts only once it is written back.
    AnchorRecord r = path->anchorRecord(1);
    r.smooth = smooth;
    path->setAnchorRecord(1, r);
    path->dragHandle(1, px(-3, 3), false);  // outgoing to (10, 3)
    EXPECT_EQ(path->points()[4], px(10, 3));
    const IPoint in = path->points()[2];
    if (smooth) {
      // The incoming control point turns to face away from the outgoing one but keeps its own
      // distance of 2 pixels, which gives (10, -2). One unit of tolerance covers the rounding of
      // the turn.
      EXPECT_NEAR(in.x(), 10.0 * kPixel, 1);
      EXPECT_NEAR(in.y(), -2.0 * kPixel, 1);
    } else {
      EXPECT_EQ(in, px(8, 0));
    }
  }

  // The incoming control point of anchor 0 of an open path is the spare.
  auto path = makePath(points);
  path->dragHandle(0, px(1, 1), true);
  EXPECT_EQ(path->points(), points);
  EXPECT_EQ(path->spareHandle(), px(1, 1));
}

TEST(PathGeometry, ConstrainedHandleMove) {
  const IPointArray points = {px(0, 0), px(4, 0), px(8, 0), px(10, 0), px(13, 0), px(16, 0), px(20, 0)};
  auto smoothAt1 = [&] {
    auto path = makePath(points);
    AnchorRecord r = path->anchorRecord(1);
    r.smooth = 1;
    path->setAnchorRecord(1, r);
    return path;
  };
  struct Case { IPoint delta; bool result; IPoint expected; };
  // The outgoing control point starts at (13, 0), 3 pixels from its anchor, and only the part of
  // the offset along that line counts. Going back by 5 would put it at 8, beyond the anchor at 10,
  // so it stops there and the call reports false.
  const Case cases[] = {
      {px(2, 5), true, px(15, 0)},    // along its own line, the y part dropped
      {px(-1, 0), true, px(12, 0)},   // shorter, still beyond the anchor
      {px(-5, 0), false, px(10, 0)},  // through the anchor: stopped on it
  };
  for (const Case& c : cases) {
    auto path = smoothAt1();
    EXPECT_EQ(path->moveHandle(1, c.delta, false, true), c.result) << c.delta.x();
    EXPECT_EQ(path->points()[4], c.expected) << c.delta.x();
    EXPECT_EQ(path->points()[2], px(8, 0));  // the other one stays
  }

  // A control point lying on its corner anchor moves freely.
  IPointArray onAnchor = points;
  onAnchor[4] = px(10, 0);
  auto corner = makePath(onAnchor);
  EXPECT_TRUE(corner->moveHandle(1, px(1, 2), false, true));
  EXPECT_EQ(corner->points()[4], px(11, 2));
  EXPECT_EQ(corner->bounds, IRectangle(px(0, 0), px(20, 2)));

  // On a smooth anchor it takes the line opposite the other control point.
  IPointArray onSmooth = points;
  onSmooth[4] = px(10, 0);
  auto smooth = makePath(onSmooth);
  AnchorRecord r = smooth->anchorRecord(1);
  r.smooth = 1;
  smooth->setAnchorRecord(1, r);
  // The incoming control point is at (8, 0), so the line leads right from the anchor. Of (3, 4)
  // only the 3 along it remains, giving (13, 0).
  EXPECT_TRUE(smooth->moveHandle(1, px(3, 4), false, true));
  EXPECT_EQ(smooth->points()[4], px(13, 0));
  EXPECT_FALSE(smooth->moveHandle(1, px(-5, 0), false, true));
  EXPECT_EQ(smooth->points()[4], px(10, 0));
}

TEST(PathGeometry, TransformTurnsScalesAndMoves) {
  struct Case { IPoint point, origin; double angle, scaleX, scaleY, moveX, moveY; IPoint expected; };
  // A turn by 90 takes +x to -y. In the third row the point is 2 right of the origin: scaled by 2
  // and moved by 1.5 it lands at 10 + 4 + 1.5 = 15.5, and y at 10 - 1 = 9.
  const Case cases[] = {
      {px(1, 0), IPoint(), 90, 1, 1, 0, 0, px(0, -1)},
      {px(11, 10), px(10, 10), 90, 1, 1, 0, 0, px(10, 9)},
      {px(12, 10), px(10, 10), 0, 2, 3, 1.5, -1, IPoint(int32_t(15.5 * kPixel), 9 * kPixel)},
      // cos and sin of the rounded pi leave their residue in the cut.
      {px(20, 0), IPoint(), 30, 1, 1, 0, 0, IPoint(1135116, -655359)},
  };
  for (const Case& c : cases) {
    auto path = makePath({c.point});
    path->transform(c.origin, c.origin, c.angle, c.scaleX, c.scaleY, c.moveX, c.moveY);
    EXPECT_EQ(path->points()[0], c.expected) << c.angle;
    EXPECT_EQ(path->bounds, IRectangle(c.expected, c.expected + IPoint(1, 1)));
  }

  // Positions beyond the 16.16 range saturate instead of wrapping.
  auto far = makePath({px(1000, -1000), px(-1000, 1000), px(0, 0), px(1, 1)});
  far->transform(IPoint(), px(30000, 0), 0, 100, 100, 0, 0);
  // For point 0, x would be 30000 + 100000 pixels. The upper limit stays one below INT32_MAX, so
  // that the extra unit of the bounds at point 0 cannot overflow.
  EXPECT_EQ(far->points()[0], IPoint(INT32_MAX - 1, INT32_MIN));
  EXPECT_EQ(far->points()[1], IPoint(INT32_MIN, INT32_MAX - 1));
  EXPECT_EQ(far->points()[3], px(30100, 100));
  EXPECT_EQ(far->bounds, IRectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX - 1));
}

TEST(PathGeometry, FlipsMirrorEveryPointExactly) {
  // Some coordinates are odd numbers of units, so a mirror that halved or rounded would be caught.
  // About 10, x becomes 20 - x: 12 turns into 8 and -4 into 24.
  const IPointArray points = {px(12, 3), IPoint(1, -7), px(-4, 8.5), IPoint(123457, 99)};
  auto path = makePath(points);
  path->flipHorizontal(px(10, 0));
  EXPECT_EQ(path->points()[0], px(8, 3));
  EXPECT_EQ(path->bounds, IRectangle(IPoint(8 * kPixel, -7), px(24, 8.5)));
  path->flipHorizontal(px(10, 0));
  EXPECT_EQ(path->points(), points);

  path->flipVertical(px(0, 2));
  EXPECT_EQ(path->points()[0], px(12, 1));
  EXPECT_EQ(path->points()[1], IPoint(1, 4 * kPixel + 7));
  path->flipVertical(px(0, 2));
  EXPECT_EQ(path->points(), points);
}

// ---- Hit test ----

TEST(Path, IsHitWithinFourWindowPixelsAtTheLocationsZoom) {
  // A straight segment from (0, 0) to (100, 0), its control points at the
  // thirds, so that the chords cover it evenly.
  auto path = makePath({px(0, 0), IPoint(2184533, 0), IPoint(4369067, 0), px(100, 0)});
  struct Case {
    double x, y;
    int32_t zoom;
    bool hit;
  };
  // The distance at 102 is measured from the last tested point at 99: 3 pixels, a hit. From 103.5
  // it is 4.5, a miss, although the true end of the path is only 3.5 away.
  const Case cases[] = {
      {50, 3, 0x10000, true},   {50, -3, 0x10000, true}, {50, 5, 0x10000, false},
      {50, 3, 0, true},         {50, 3, -5, true},       // no zoom: 1:1
      {50, 3, 0x20000, false},  {50, 1.5, 0x20000, true},  // 2:1, 2 pixels
      {50, 7, 0x8000, true},    {50, 9, 0x8000, false},    // 1:2, 8 pixels
      {-3, 0, 0x10000, true},   {-5, 1, 0x10000, false},
      // The last hundredth (99 to 100) is not tested.
      {102, 0, 0x10000, true},  {103.5, 0, 0x10000, false},
  };
  for (const Case& c : cases) {
    FixedLocation at;
    at.x = px(c.x, c.y).x();
    at.y = px(c.x, c.y).y();
    at.zoom = c.zoom;
    EXPECT_EQ(path->isHit(at), c.hit) << c.x << "," << c.y << " zoom " << c.zoom;
  }
  FixedLocation origin;
  EXPECT_FALSE(makePath({px(0, 0)})->isHit(origin));  // no segment
}
