/*
 * Checks how a path's point array and its anchor records change together when anchors are added,
 * smoothed, removed or inserted, and when whole paths are closed, reversed, split or joined.
 * Anchor k sits at point 3k with its control points on either side, so n anchors take 3n - 2
 * points on an open path and 3n + 1 on a closed one, whose last point repeats anchor 0. Most tests
 * build a path from explicit points, run one edit, and compare the complete array with points
 * picked by index from the input. Records live in a separate array that is usually longer than the
 * anchor count, so tests number them through the pressure field to follow each move.
 */
#include "imagestore/Path.h"

#include <cmath>

#include "PathFixture.h"

namespace {
// n anchors at (10k, y), the control points a pixel above each chord; a
// closed chain returns from the last anchor to (0, y) below it.
IPointArray chain(uint32_t n, bool closed = false, double y = 0) {
  // The points come out in path order: chain(3) has 7 points with anchors at 0, 3 and 6, and
  // chain(3, true) has 10. The expected arrays below index into this layout, so a change here
  // shifts them all.
  IPointArray points;
  for (uint32_t k = 0; k < n; ++k) {
    if (k) {
      points.push_back(px(10.0 * k - 7, y + 1));
      points.push_back(px(10.0 * k - 3, y + 1));
    }
    points.push_back(px(10.0 * k, y));
  }
  if (closed) {
    // With these two points 5 pixels off the chord, anchor 0 of a closed chain has control vectors
    // (3, -5) and (3, 1). They differ in length and direction, so swapping them would show.
    points.push_back(px(10.0 * n - 7, y - 5));
    points.push_back(px(3, y - 5));
    points.push_back(px(0, y));
  }
  return points;
}

// Writes the flag alone and leaves the control points where they are, unlike smoothAnchor. The
// record is read, changed and stored whole so that its other fields survive.
void setSmooth(Path& path, uint32_t i, int32_t smooth) {
  AnchorRecord r = path.anchorRecord(i);
  r.smooth = smooth;
  path.setAnchorRecord(i, r);
}

// Both control points of anchor i lie on one line through it, on opposite
// sides, at these lengths in pixels.
void expectSmooth(Path& path, uint32_t i, double lengthIn, double lengthOut) {
  const IPoint p = path.anchorAt(i);
  const IPoint in = path.handle(i, true), out = path.handle(i, false);
  // The differences are taken as doubles because the products below reach the order of 65536
  // squared, which does not fit 32 bits.
  const double ix = double(in.x()) - p.x(), iy = double(in.y()) - p.y();
  const double ox = double(out.x()) - p.x(), oy = double(out.y()) - p.y();
  // The cross product is zero when the two control vectors are parallel. Dividing by kPixel
  // squared puts the tolerance in square pixels.
  EXPECT_NEAR((ix * oy - iy * ox) / (kPixel * double(kPixel)), 0.0, 1e-4) << "anchor " << i;
  // Parallel vectors could still point the same way; a negative dot product shows that they are
  // opposed.
  EXPECT_LT(ix * ox + iy * oy, 0.0) << "anchor " << i;
  EXPECT_NEAR(pixelDistance(in, p), lengthIn, 1e-4) << "anchor " << i;
  EXPECT_NEAR(pixelDistance(out, p), lengthOut, 1e-4) << "anchor " << i;
  EXPECT_EQ(path.anchorRecord(i).smooth, 1) << "anchor " << i;
}

// The tolerance is in 16.16 units, so 8 means 8/65536 of a pixel.
void expectNear(const IPoint& actual, const IPoint& expected, int32_t units) {
  EXPECT_NEAR(actual.x(), expected.x(), units) << "x of (" << expected.x() << ", " << expected.y() << ")";
  EXPECT_NEAR(actual.y(), expected.y(), units) << "y of (" << expected.x() << ", " << expected.y() << ")";
}
}  // namespace

// ---- Adding anchors ----

TEST(PathAnchors, AddAnchorPlacesQuarterChordControlPoints) {
  Path path;
  path.addAnchor(px(0, 0));
  path.addAnchor(px(4, 0));
  // The chord of 4 pixels is 262144 units, which puts the control points at 65536 and 196608, a
  // quarter in from either end.
  EXPECT_EQ(path.points(), (IPointArray{IPoint(0, 0), IPoint(65536, 0), IPoint(196608, 0), IPoint(262144, 0)}));
  EXPECT_EQ(path.anchorCount(), 2);
  EXPECT_EQ(path.anchorRecord(0).smooth, 0);
  EXPECT_EQ(path.anchorRecord(1).smooth, 0);

  Path freeHand;
  freeHand.addFreeHandPoint(px(0, 0), 0x400000);
  freeHand.addFreeHandPoint(px(4, 0), 0xFF0000);
  // Free-hand points place the control points at thirds instead: 262144 / 3 is 87381.33 and two
  // thirds are 174762.67, both cut to whole units.
  EXPECT_EQ(freeHand.points(), (IPointArray{IPoint(0, 0), IPoint(87381, 0), IPoint(174762, 0), IPoint(262144, 0)}));
  // The pressure argument is 16.16 as well, and its whole part is what the record keeps: 0x400000
  // gives 64 and 0xFF0000 gives 255.
  EXPECT_EQ(freeHand.anchorRecord(0).pressure, 64u);
  EXPECT_EQ(freeHand.anchorRecord(1).pressure, 255u);

  // A new anchor is never selected; addAnchor keeps the record's pressure.
  Path selected;
  // Record 1 can be written before the path has any anchor, because an empty path already owns 16
  // records. That lets the test see what adding anchor 1 does to values left in its slot.
  selected.selectAnchor(1, true);
  selected.setAnchorPressure(1, 0x100000);
  selected.addAnchor(px(0, 0));
  selected.addAnchor(selected.anchorAt(0));  // a point of its own
  EXPECT_EQ(selected.anchorRecord(1).selected, 0);
  EXPECT_EQ(selected.anchorRecord(1).pressure, 16u);
}

TEST(PathAnchors, AThirdAnchorSmoothsTheSecond) {
  Path path;
  path.addAnchor(px(0, 0));
  path.addAnchor(px(4, 0));
  path.addAnchor(px(4, 4));
  // Before the third anchor arrives, the incoming control point is at (3, 0). The new segment puts
  // the outgoing one at (4, 1), so each is a quarter of a 4 pixel chord, 1 pixel, from the anchor.
  // Smoothing turns them and must keep those lengths.
  expectSmooth(path, 1, 1.0, 1.0);
  // The incoming control point turns to the side of the previous anchor.
  EXPECT_LT(path.handle(1, true).x(), px(4, 0).x());
  EXPECT_EQ(path.anchorRecord(0).smooth, 0);
  EXPECT_EQ(path.anchorRecord(2).smooth, 0);
  EXPECT_EQ(path.points()[1], px(1, 0));
}

TEST(PathAnchors, RepeatedPointGivesAZeroLengthSegment) {
  Path path;
  path.addAnchor(px(0, 0));
  path.addAnchor(px(4, 0));
  path.addAnchor(px(4, 0));
  EXPECT_EQ(path.anchorCount(), 3);
  // The second segment has no length, so the outgoing control vector of anchor 1 is zero and gives
  // no direction to turn to. The incoming control point therefore stays at (3, 0), although the
  // anchor is still marked smooth.
  EXPECT_EQ(path.points()[2], px(3, 0));
  for (uint32_t k = 3; k < 7; ++k) EXPECT_EQ(path.points()[k], px(4, 0)) << k;
  EXPECT_EQ(path.anchorRecord(1).smooth, 1);
}

TEST(PathAnchors, AddAnchorToAClosedPath) {
  Path path;
  path.closed = 1;
  path.addAnchor(px(1, 1));
  // One anchor on a closed path already needs 3 * 1 + 1 points: itself, two control points and the
  // repeated end.
  EXPECT_EQ(path.points(), IPointArray(4, px(1, 1)));
  EXPECT_EQ(path.anchorCount(), 1);
  // All four points coincide, yet the bounds are one unit wide and high rather than empty.
  EXPECT_EQ(path.bounds, IRectangle(px(1, 1), px(1, 1) + IPoint(1, 1)));

  auto square = makePath(chain(2, true), true);
  square->addFreeHandPoint(px(5, 9), 0x200000);
  const IPointArray before = chain(2, true);
  // The new anchor goes in before the last two points, which are the closing segment's final
  // control point and the repeat of anchor 0. The three copies become its incoming control point,
  // the anchor at index 6 and its outgoing control point.
  IPointArray expected(before.begin(), before.end() - 2);
  expected.insert(expected.end(), 3, px(5, 9));
  expected.insert(expected.end(), before.end() - 2, before.end());
  EXPECT_EQ(square->points(), expected);
  EXPECT_EQ(square->anchorCount(), 3);
  EXPECT_EQ(square->anchorRecord(1).smooth, 0);  // no smoothing
  EXPECT_EQ(square->anchorRecord(2).pressure, 32u);
  EXPECT_EQ(square->bounds.maxY(), px(5, 9).y());

  // These 14 calls bring the path from 3 to 17 anchors, one more than the 16 records it started
  // with, so the array has to grow once, by four.
  for (int32_t i = 3; i < 17; ++i) square->addAnchor(px(i, -i));
  EXPECT_EQ(square->anchorCount(), 17);
  EXPECT_EQ(square->recordCapacity(), 20u);
}

// ---- Smoothing ----

TEST(PathAnchors, SmoothAnchorKeepsBothControlLengths) {
  // Anchor 1 at (10, 0) with control points of lengths sqrt(10) and sqrt(2).
  IPointArray points = chain(3);
  // The control vectors become (-3, 1) and (1, 1), which are not in line and have different
  // lengths. A smoothing that averaged or swapped the lengths would fail.
  points[2] = px(7, 1);
  points[4] = px(11, 1);
  auto path = makePath(points);
  path->smoothAnchor(1, true);
  expectSmooth(*path, 1, std::sqrt(10.0), std::sqrt(2.0));
  EXPECT_LT(path->handle(1, true).x(), px(10, 0).x());
  // Indexes 2 and 4 are left out since they are the control points of anchor 1; everything else
  // must stay in place.
  for (uint32_t k : {0u, 1u, 3u, 5u, 6u}) EXPECT_EQ(path->points()[k], points[k]) << k;

  // Made a corner again, only the flag changes.
  const IPointArray smoothed = path->points();
  path->smoothAnchor(1, false);
  EXPECT_EQ(path->points(), smoothed);
  EXPECT_EQ(path->anchorRecord(1).smooth, 0);

  // Anchor 0 of a closed path: its incoming control point is the
  // second-to-last point.
  auto closed = makePath(chain(3, true), true);
  closed->smoothAnchor(0, true);
  expectSmooth(*closed, 0, std::hypot(3.0, 5.0), std::hypot(3.0, 1.0));
  EXPECT_EQ(&closed->handle(0, true), &closed->points()[8]);
}

TEST(PathAnchors, SmoothAnchorLeavesOpenEnds) {
  // An end of an open path has a control point on one side only, so there is nothing to line up
  // and even the flag stays 0. The middle anchor of three is skipped because it can be smoothed.
  for (uint32_t n : {1u, 2u, 3u}) {
    auto path = makePath(chain(n));
    for (uint32_t i = 0; i < n; ++i) {
      if (n == 3 && i == 1) continue;
      path->smoothAnchor(i, true);
      EXPECT_EQ(path->points(), chain(n)) << n << " anchors, anchor " << i;
      EXPECT_EQ(path->anchorRecord(i).smooth, 0);
    }
  }
  // A zero control vector only sets the flag.
  IPointArray points = chain(3);
  points[4] = points[3];
  auto path = makePath(points);
  path->smoothAnchor(1, true);
  EXPECT_EQ(path->points(), points);
  EXPECT_EQ(path->anchorRecord(1).smooth, 1);
}

// ---- Removing anchors ----

TEST(PathAnchors, RemoveAnchor) {
  const IPointArray open = chain(3);
  const IPointArray closed = chain(3, true);
  struct Case { bool closed; uint32_t anchor; IPointArray expected; };
  // Removing an inner anchor takes out three points, its control points and itself, and the
  // neighbours' outer control points then span the gap. For anchor 1 of the open chain points 2, 3
  // and 4 go, leaving 0, 1, 5 and 6. At an open end the whole end segment goes.
  const Case cases[] = {
      {false, 0, {open[3], open[4], open[5], open[6]}},
      {false, 2, {open[0], open[1], open[2], open[3]}},
      {false, 1, {open[0], open[1], open[5], open[6]}},
      // Anchor 1 becomes anchor 0 and the closing point.
      {true, 0, {closed[3], closed[4], closed[5], closed[6], closed[7], closed[2], closed[3]}},
      {true, 2, {closed[0], closed[1], closed[2], closed[3], closed[4], closed[8], closed[9]}},
  };
  for (const Case& c : cases) {
    auto path = makePath(c.closed ? closed : open, c.closed);
    numberRecords(*path, 16);
    path->removeAnchor(c.anchor);
    EXPECT_EQ(path->points(), c.expected) << c.closed << " " << c.anchor;
    EXPECT_EQ(path->anchorCount(), 2);
    EXPECT_EQ(path->recordCapacity(), 16u);
    // Later records move down one slot, so the removed anchor's slot now holds the number that
    // followed it.
    EXPECT_EQ(path->anchorRecord(c.anchor).pressure, c.anchor + 1);
    EXPECT_EQ(path->anchorRecord(14).pressure, 15u);
    // The array keeps its length, so the last slot has nothing to take over and still holds 15,
    // the same as slot 14.
    EXPECT_EQ(path->anchorRecord(15).pressure, 15u);
  }
}

TEST(PathAnchors, RemoveAnchorKeepsTooShortPaths) {
  const IPointArray onlyAnchor = chain(1);
  const IPointArray closedOne = {px(1, 1), px(2, 3), px(0, 3), px(1, 1)};
  const IPointArray closedTwo = chain(2, true);
  for (const auto& [points, closed] : {std::pair{onlyAnchor, false}, std::pair{closedOne, true},
                                      std::pair{closedTwo, true}}) {
    auto path = makePath(points, closed);
    numberRecords(*path, 16);
    // The count is read again on each pass. If a removal did go through, the loop would stay in
    // range and the comparison of points below would report it.
    for (uint32_t i = 0; i < uint32_t(path->anchorCount()); ++i) path->removeAnchor(i);
    EXPECT_EQ(path->points(), points);
    // Record 0 would hold 1 if the records had moved down although the points were kept.
    EXPECT_EQ(path->anchorRecord(0).pressure, 0u);
  }
}

TEST(PathAnchors, SplitThenRemoveGivesTheControlPointsBack) {
  // The removal's reshape adds half a pixel to each control point.
  const IPoint half(32768, 32768);
  const IPointArray segment = {px(0, 0), px(10, 20), px(30, 20), px(40, 0)};
  for (double t : {0.5, 0.3, 0.8}) {
    auto path = makePath(segment);
    // The split marks the new anchor smooth, and that flag makes the removal rebuild the old
    // control points instead of just dropping three points. Parameters other than 0.5 show that
    // the ratio of the two control vectors is used.
    path->splitSegment(0, t);
    ASSERT_EQ(path->anchorCount(), 3);
    path->removeAnchor(1);
    ASSERT_EQ(path->pointCount(), 4u);
    expectNear(path->points()[1], segment[1] + half, 8);
    expectNear(path->points()[2], segment[2] + half, 8);
    EXPECT_EQ(path->points()[3], segment[3]);
  }

  // On a closed path, at its last anchor and at anchor 0.
  const IPointArray closed = chain(3, true);
  auto last = makePath(closed, true);
  // Segment 2 of three anchors is the closing one, so the new anchor becomes number 3 and its
  // neighbours are anchor 2 and anchor 0.
  last->splitSegment(2, 0.4);
  last->removeAnchor(3);
  ASSERT_EQ(last->pointCount(), 10u);
  expectNear(last->points()[7], closed[7] + half, 8);
  expectNear(last->points()[8], closed[8] + half, 8);

  auto first = makePath(closed, true);
  first->splitSegment(2, 0.4);
  // Opening leaves 13 points that start and end at the new anchor. With the closed flag set again
  // they read as four anchors, the new one being anchor 0.
  first->openAt(3);  // the new anchor first and last, as the layout of a closed path
  first->closed = 1;
  // Opening clears the smooth flag at the cut, and without it the removal would take the plain way
  // and rebuild nothing.
  setSmooth(*first, 0, 1);
  first->removeAnchor(0);
  const IPointArray expected = {closed[0], closed[1], closed[2], closed[3], closed[4], closed[5], closed[6]};
  ASSERT_EQ(first->pointCount(), 10u);
  for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(first->points()[k], expected[k]) << k;
  expectNear(first->points()[7], closed[7] + half, 8);
  expectNear(first->points()[8], closed[8] + half, 8);
  EXPECT_EQ(first->points()[9], closed[0]);
}

TEST(PathAnchors, RemovingASmoothAnchorWithAZeroControlVectorRemovesPlainly) {
  // Anchor 1 of chain(3) lies at (10, 0); its control points are 2 and 4.
  struct Case { const char* name; IPoint in, out; };
  // Rebuilding needs two control vectors that have length and point to opposite sides. In the last
  // case both control points lie left of the anchor at x 10, at 4 and 7, so it is not between
  // them.
  const Case cases[] = {
      {"incoming on the anchor", px(10, 0), px(13, 1)},
      {"outgoing on the anchor", px(7, 1), px(10, 0)},
      {"both on the anchor", px(10, 0), px(10, 0)},
      {"beyond the span", px(4, 0), px(7, 0)},
  };
  for (const Case& c : cases) {
    IPointArray points = chain(3);
    points[2] = c.in;
    points[4] = c.out;
    auto path = makePath(points);
    setSmooth(*path, 1, 1);
    path->removeAnchor(1);
    // Points 1 and 5 come back exactly as they were, without the half pixel a rebuild adds, which
    // shows that the plain removal ran.
    EXPECT_EQ(path->points(), (IPointArray{points[0], points[1], points[5], points[6]})) << c.name;
  }

  // A repeated point leaves smooth anchors with zero control vectors.
  Path drawn;
  // Adding the third and fourth anchors marks anchors 1 and 2 smooth, although the segment between
  // them has no length.
  for (IPoint p : {px(0, 0), px(4, 0), px(4, 0), px(8, 0)}) drawn.addAnchor(p);
  const IPointArray before = drawn.points();
  drawn.removeAnchor(1);
  EXPECT_EQ(drawn.points(), (IPointArray{before[0], before[1], before[5], before[6], before[7], before[8], before[9]}));

  IPointArray closed = chain(3, true);
  // Both control points of anchor 0 now lie on it; index 8 is the incoming one, before the
  // repeated anchor at 9.
  closed[1] = closed[8] = closed[0];
  auto ring = makePath(closed, true);
  setSmooth(*ring, 0, 1);
  ring->removeAnchor(0);
  EXPECT_EQ(ring->points(), (IPointArray{closed[3], closed[4], closed[5], closed[6], closed[7], closed[2], closed[3]}));
}

// ---- Inserting anchors ----

TEST(PathAnchors, SplitSegmentByDeCasteljau) {
  auto path = makePath({px(0, 0), px(0, 40), px(40, 40), px(40, 0)});
  path->splitSegment(0, 0.5);
  // Halving by hand gives (0, 20), (20, 40) and (40, 20), then (10, 30) and (30, 30), then the new
  // anchor at (20, 30). The old control points at y 40 are replaced, so the bounds, which include
  // control points, shrink to y 30.
  EXPECT_EQ(path->points(),
            (IPointArray{px(0, 0), px(0, 20), px(10, 30), px(20, 30), px(30, 30), px(40, 20), px(40, 0)}));
  EXPECT_EQ(path->bounds, IRectangle(px(0, 0), px(40, 30)));
  EXPECT_EQ(path->anchorRecord(1).smooth, 1);

  // Beyond the last segment nothing changes.
  path->splitSegment(2, 0.5);
  EXPECT_EQ(path->anchorCount(), 3);
  auto ring = makePath(chain(2, true), true);
  ring->splitSegment(2, 0.5);
  EXPECT_EQ(ring->points(), chain(2, true));
}

TEST(PathAnchors, SplitSegmentRecords) {
  struct Case { double t; uint32_t ps, pn, gs, gn, pressure, gradientWidth; };
  // Pressure and gradient width are interpolated between the two neighbours and the fraction is
  // dropped: halfway from 0 to 255 is 127, and a quarter of the way from 100 to 200 is 125. In the
  // last row 350 is cut to 255 and 650 to 500.
  const Case cases[] = {
      {0.5, 0, 255, 50, 50, 127, 50},
      {0.25, 255, 255, 100, 200, 255, 125},
      {0.5, 300, 400, 600, 700, 255, 500},  // cut to the ranges
  };
  for (const Case& c : cases) {
    auto path = makePath(chain(2));
    AnchorRecord s;
    s.pressure = c.ps;
    s.gradientWidth = c.gs;
    s.selected = 1;
    s.ownColor = 1;
    s.color = PixelColor{1, 2, 3, 4};
    path->setAnchorRecord(0, s);
    AnchorRecord n;
    n.pressure = c.pn;
    n.gradientWidth = c.gn;
    path->setAnchorRecord(1, n);
    path->splitSegment(0, c.t);
    const AnchorRecord added = path->anchorRecord(1);
    EXPECT_EQ(added.pressure, c.pressure) << c.t;
    EXPECT_EQ(added.gradientWidth, c.gradientWidth) << c.t;
    // Colour and its flag come from the anchor before the split, but its selection does not.
    EXPECT_EQ(added.selected, 0);
    EXPECT_EQ(added.smooth, 1);
    EXPECT_EQ(added.ownColor, 1);
    EXPECT_EQ(added.color, (PixelColor{1, 2, 3, 4}));
    // The following record moves up unchanged; even its pressure of 400 is not cut, since the
    // limits apply to the interpolated values.
    EXPECT_EQ(path->anchorRecord(2), n);
  }

  // A full array grows by four; the new anchor still copies record s.
  Path full;
  // Sixteen anchors fill the first 16 records exactly, so the split has to enlarge the array and
  // open a gap at slot 4 in the same call.
  for (int32_t i = 0; i < 16; ++i) full.addAnchor(px(10 * i, 0));
  numberRecords(full, 16);
  AnchorRecord own = full.anchorRecord(3);
  own.ownColor = 1;
  own.color = PixelColor{9, 8, 7, 6};
  full.setAnchorRecord(3, own);
  full.splitSegment(3, 0.5);
  EXPECT_EQ(full.recordCapacity(), 20u);
  EXPECT_EQ(full.anchorRecord(4).ownColor, 1);
  EXPECT_EQ(full.anchorRecord(4).color, (PixelColor{9, 8, 7, 6}));
  // Halfway between pressures 3 and 4 is 3.5, cut to 3, while the old record 4 has moved to slot
  // 5.
  EXPECT_EQ(full.anchorRecord(4).pressure, 3u);
  EXPECT_EQ(full.anchorRecord(5).pressure, 4u);
  EXPECT_EQ(full.anchorRecord(16).pressure, 15u);
  EXPECT_EQ(full.anchorRecord(17), AnchorRecord());

  // The closing segment runs to anchor 0, whose record is the next one.
  auto ring = makePath(chain(3, true), true);
  numberRecords(*ring, 16);
  AnchorRecord zero = ring->anchorRecord(0);
  zero.pressure = 200;
  ring->setAnchorRecord(0, zero);
  ring->splitSegment(2, 0.5);
  EXPECT_EQ(ring->anchorCount(), 4);
  // The mean of 2 from anchor 2 and 200 from anchor 0 is 101. Reading the unused record 3 instead
  // would give 2.
  EXPECT_EQ(ring->anchorRecord(3).pressure, 101u);
  EXPECT_EQ(ring->points().back(), ring->anchorAt(0));
}

TEST(PathAnchors, InsertAnchorAtTheOutline) {
  // A straight segment from (0, 0) to (100, 0) pixels, parameter = x / 100.
  const IPointArray line = {px(0, 0), px(100 / 3.0, 0), px(200 / 3.0, 0), px(100, 0)};
  struct Case { IPoint at; bool inserted; double x; };
  // Positions at y 1 and y 1.99 both give x 48.5, well before the nearest point at 50, because the
  // search stops at its first hit along the segment. At exactly 2 pixels there is no hit, so the
  // limit is exclusive.
  const Case cases[] = {
      {px(50, 1), true, 48.5},  // where the outline first comes within 2 pixels
      {px(50, 1.99), true, 48.5},
      {px(50, 2), false, 0},
      {px(50, -2), false, 0},
      {px(-1.5, 0), true, 0.5},
      {px(101.5, 0), false, 0},  // the last chord is not tested
  };
  for (const Case& c : cases) {
    auto path = makePath(line);
    path->insertAnchorAt(c.at);
    if (!c.inserted) {
      EXPECT_EQ(path->points(), line) << c.at.x() << "," << c.at.y();
      continue;
    }
    ASSERT_EQ(path->anchorCount(), 3);
    EXPECT_NEAR(path->anchorAt(1).x(), c.x * kPixel, 0.05 * kPixel) << c.at.x() << "," << c.at.y();
    // The new anchor lies on the outline itself, not at the position asked for.
    EXPECT_EQ(path->anchorAt(1).y(), 0);
    EXPECT_EQ(path->anchorRecord(1).smooth, 1);
  }

  // The closing segment of a square, from (0, 10) down to (0, 0).
  auto square = makePath({px(0, 0), px(3, 0), px(7, 0), px(10, 0), px(10, 3), px(10, 7), px(10, 10), px(7, 10),
                          px(3, 10), px(0, 10), px(0, 20 / 3.0), px(0, 10 / 3.0), px(0, 0)},
                         true);
  // The other three sides stay at least 5 pixels away. The closing segment is followed from y 10
  // downwards and comes within 2 pixels of y 5 at 7, hence the expected 6.95.
  square->insertAnchorAt(px(0, 5));
  ASSERT_EQ(square->anchorCount(), 5);
  EXPECT_EQ(square->anchorAt(4).x(), 0);
  EXPECT_NEAR(square->anchorAt(4).y(), 6.95 * kPixel, 0.05 * kPixel);
  EXPECT_EQ(square->points().back(), px(0, 0));
}

// ---- Structure ----

TEST(PathStructure, CloseAddsAStraightClosingSegment) {
  auto path = makePath(chain(3));
  for (uint32_t i = 0; i < 3; ++i) setSmooth(*path, i, 1);
  const IRectangle bounds = path->bounds;
  path->close();
  IPointArray expected = chain(3);
  // The added control points lie on the two ends they belong to, which makes the closing segment
  // straight and keeps the bounds as they were.
  expected.insert(expected.end(), {px(20, 0), px(0, 0), px(0, 0)});
  EXPECT_EQ(path->points(), expected);
  EXPECT_EQ(path->anchorCount(), 3);
  EXPECT_EQ(path->closed, 1);
  EXPECT_EQ(path->bounds, bounds);
  // Both former ends lose their smooth flag, because the straight segment gives them a corner; the
  // inner anchor keeps its own.
  EXPECT_EQ(path->anchorRecord(0).smooth, 0);
  EXPECT_EQ(path->anchorRecord(1).smooth, 1);
  EXPECT_EQ(path->anchorRecord(2).smooth, 0);
  // Closing twice must not add a second closing segment.
  path->close();
  EXPECT_EQ(path->points(), expected);

  // Connected with itself, an open path closes the same way.
  auto self = makePath(chain(3));
  EXPECT_TRUE(self->connect(false, self.get(), true));
  EXPECT_EQ(self->points(), expected);
  EXPECT_EQ(self->closed, 1);
  EXPECT_FALSE(self->connect(false, self.get(), true));
  EXPECT_EQ(self->points(), expected);
}

TEST(PathStructure, ReverseTurnsPointsAndRecords) {
  auto path = makePath(chain(3));
  numberRecords(*path, 16);
  path->reverse();
  IPointArray expected = chain(3);
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(path->points(), expected);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(path->anchorRecord(i).pressure, 2 - i);
  // Only the records of existing anchors are turned round; those past the anchor count stay in
  // place.
  EXPECT_EQ(path->anchorRecord(3).pressure, 3u);
}

TEST(PathStructure, SplitAnOpenPathAtAnAnchor) {
  const IPointArray points = chain(5);
  auto path = makePath(points);
  numberRecords(*path, 16);
  for (uint32_t i = 0; i < 5; ++i) setSmooth(*path, i, 1);
  std::unique_ptr<Path> piece = path->split(2);
  ASSERT_TRUE(piece);
  // The anchor at the cut, point 6, ends up in both paths, as the end of the first and the start
  // of the second.
  EXPECT_EQ(path->points(), IPointArray(points.begin(), points.begin() + 7));
  EXPECT_EQ(piece->points(), IPointArray(points.begin() + 6, points.end()));
  EXPECT_EQ(path->bounds, IRectangle(px(0, 0), px(20, 1)));
  EXPECT_EQ(piece->bounds, IRectangle(px(20, 0), px(40, 1)));
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(piece->anchorRecord(i).pressure, i + 2);
  // All the anchors were marked smooth, and after the split the ends of both pieces are corners
  // while the inner anchors keep the flag.
  EXPECT_EQ(path->anchorRecord(0).smooth, 0);
  EXPECT_EQ(path->anchorRecord(1).smooth, 1);
  EXPECT_EQ(path->anchorRecord(2).smooth, 0);
  EXPECT_EQ(piece->anchorRecord(0).smooth, 0);
  EXPECT_EQ(piece->anchorRecord(1).smooth, 1);
  EXPECT_EQ(piece->anchorRecord(2).smooth, 0);
}

TEST(PathStructure, OpeningAClosedPath) {
  // Split at anchor 0: both ends are the old anchor 0 with its record.
  const IPointArray ring = chain(3, true);
  auto path = makePath(ring, true);
  numberRecords(*path, 16);
  setSmooth(*path, 0, 1);
  // A closed path cut once stays in one piece, so there is no second path to return. Its 10 points
  // stay the same and now count as 4 open anchors.
  EXPECT_FALSE(path->split(0));
  EXPECT_EQ(path->closed, 0);
  EXPECT_EQ(path->points(), ring);
  EXPECT_EQ(path->anchorCount(), 4);
  EXPECT_EQ(path->anchorRecord(3).pressure, 0u);
  EXPECT_EQ(path->anchorRecord(0).smooth, 0);
  EXPECT_EQ(path->anchorRecord(3).smooth, 0);
  EXPECT_EQ(path->recordCapacity(), 16u);

  // At anchor 1 of four: anchors 1, 2, 3, 0, 1.
  const IPointArray four = chain(4, true);
  auto square = makePath(four, true);
  numberRecords(*square, 16);
  square->openAt(1);
  // The points from anchor 1 to the repeated anchor 0 come first, then points 1 to 3. Starting the
  // second part at 1 avoids having anchor 0 twice in the middle.
  IPointArray expected(four.begin() + 3, four.end());
  expected.insert(expected.end(), four.begin() + 1, four.begin() + 4);
  EXPECT_EQ(square->points(), expected);
  EXPECT_EQ(square->anchorCount(), 5);
  EXPECT_EQ(square->recordCapacity(), 17u);
  const uint32_t order[] = {1, 2, 3, 0, 1};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(square->anchorRecord(i).pressure, order[i]) << i;
  // Slots beyond the five anchors hold default records, not the numbers they had before.
  EXPECT_EQ(square->anchorRecord(5), AnchorRecord());

  // An open path is not opened again.
  square->openAt(2);
  EXPECT_EQ(square->points(), expected);
}

TEST(PathStructure, DropFirstAnchor) {
  auto path = makePath(chain(3));
  numberRecords(*path, 16);
  path->dropFirstAnchor();
  const IPointArray points = chain(3);
  EXPECT_EQ(path->points(), IPointArray(points.begin() + 3, points.end()));
  EXPECT_EQ(path->anchorRecord(0).pressure, 1u);
  EXPECT_EQ(path->anchorRecord(15).pressure, 15u);
  EXPECT_EQ(path->bounds, IRectangle(px(10, 0), px(20, 1)));
}

TEST(PathStructure, JoinsOfTwoPaths) {
  // This path's last anchor (20, 0) meets other's first (30, 10).
  const IPointArray mine = chain(3);
  IPointArray theirs = chain(2, false, 10);
  for (IPoint& p : theirs) p += px(30, 0);
  // Each join changes its paths, so every case gets a fresh pair. Pressures from 100 up mark the
  // records that came from the second path.
  auto make = [&] {
    auto a = makePath(mine), b = makePath(theirs);
    numberRecords(*a, 16);
    for (uint32_t i = 0; i < 2; ++i) {
      AnchorRecord r = b->anchorRecord(i);
      r.pressure = 100 + i;
      b->setAnchorRecord(i, r);
    }
    a->strokeColor = PixelColor{1, 1, 1, 1};
    return std::pair{std::move(a), std::move(b)};
  };

  auto [a, b] = make();
  // The first flag picks this path's start and the last flag the other's start, so false and true
  // join this end to that beginning.
  EXPECT_TRUE(a->connect(false, b.get(), true));
  IPointArray expected = mine;
  expected.insert(expected.end(), {px(20, 0), theirs[0]});
  expected.insert(expected.end(), theirs.begin(), theirs.end());
  EXPECT_EQ(a->points(), expected);
  EXPECT_EQ(a->anchorCount(), 5);
  const uint32_t pressures[] = {0, 1, 2, 100, 101};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(a->anchorRecord(i).pressure, pressures[i]) << i;
  EXPECT_EQ(a->strokeColor, (PixelColor{1, 1, 1, 1}));
  EXPECT_EQ(a->bounds, IRectangle(px(0, 0), px(40, 11)));

  auto [c, e] = make();
  EXPECT_TRUE(c->connectSmooth(false, e.get(), true));
  const IPoint middle = px(25, 5);
  expected = IPointArray(mine.begin(), mine.end());
  // The two ends merge into one anchor at the midpoint, and each remaining control point moves by
  // the same amount as its end. Here (20, 0) and (30, 10) meet at (25, 5).
  expected[5] += middle - mine[6];
  expected[6] = middle;
  expected.push_back(theirs[1] + middle - theirs[0]);
  expected.push_back(theirs[2]);
  expected.push_back(theirs[3]);
  EXPECT_EQ(c->points(), expected);
  EXPECT_EQ(c->anchorCount(), 4);
  EXPECT_EQ(c->anchorRecord(2).pressure, 2u);
  // The merged anchor keeps this path's record, so 100 is dropped and 101 follows directly.
  EXPECT_EQ(c->anchorRecord(3).pressure, 101u);

  auto [f, g] = make();
  EXPECT_TRUE(f->joinAt(false, g.get(), true));
  // Here this path stays put and the other one moves by (-10, -10) onto its end. The other path
  // itself is moved, as the check of its anchor 0 shows.
  const IPoint shift = mine[6] - theirs[0];
  expected = mine;
  for (uint32_t k = 1; k < 4; ++k) expected.push_back(theirs[k] + shift);
  EXPECT_EQ(f->points(), expected);
  EXPECT_EQ(f->anchorCount(), 4);
  EXPECT_EQ(g->anchorAt(0), mine[6]);
  EXPECT_EQ(f->anchorRecord(3).pressure, 101u);
}

TEST(PathStructure, JoiningAtStartAndEndReversesBothFirst) {
  auto a = makePath(chain(3));
  auto b = makePath(chain(2, false, 10));
  EXPECT_TRUE(a->connect(true, b.get(), false));
  ASSERT_EQ(a->anchorCount(), 5);
  // Reversed, this path runs from x 20 to 0 and the other from x 10 to 0, so the new segment links
  // (0, 0) with (10, 10).
  const IPoint anchors[] = {px(20, 0), px(10, 0), px(0, 0), px(10, 10), px(0, 10)};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(a->anchorAt(i), anchors[i]) << i;
}

TEST(PathStructure, JoinsGrowTheRecordArray) {
  Path a, b;
  for (int32_t i = 0; i < 16; ++i) a.addAnchor(px(i, 0));
  b.addAnchor(px(20, 0));
  b.addAnchor(px(21, 0));
  AnchorRecord r = b.anchorRecord(1);
  r.pressure = 7;
  b.setAnchorRecord(1, r);
  // Together the paths have 18 anchors, more than the 16 records either array holds.
  EXPECT_TRUE(a.connect(false, &b, true));
  EXPECT_EQ(a.recordCapacity(), 36u);
  EXPECT_EQ(a.anchorRecord(17).pressure, 7u);
  EXPECT_EQ(a.anchorRecord(18), AnchorRecord());
}

TEST(PathStructure, JoinsLeaveClosedPaths) {
  using Join = bool (Path::*)(bool, Path*, bool);
  for (Join join : {&Path::connect, &Path::connectSmooth, &Path::joinAt}) {
    for (bool closedFirst : {true, false}) {
      auto a = makePath(chain(3, closedFirst), closedFirst);
      auto b = makePath(chain(2, !closedFirst), !closedFirst);
      const IPointArray pa = a->points(), pb = b->points();
      // With these flags a join of open paths would reverse both, so unchanged points also show
      // that the closed test comes before any reversal.
      EXPECT_FALSE(((*a).*join)(true, b.get(), false));
      EXPECT_EQ(a->points(), pa);
      EXPECT_EQ(b->points(), pb);
    }
    auto ring = makePath(chain(3, true), true);
    EXPECT_FALSE(((*ring).*join)(true, ring.get(), false));
    EXPECT_EQ(ring->points(), chain(3, true));
  }
}

TEST(PathStructure, MergeEndsClosesAtTheMidpoint) {
  IPointArray points = chain(3);
  points[6] = px(20, 2);
  auto path = makePath(points);
  setSmooth(*path, 0, 1);
  EXPECT_TRUE(path->connectSmooth(true, path.get(), false));
  EXPECT_EQ(path->closed, 1);
  // Merging the ends leaves the number of points at 7, which on a closed path means two anchors.
  // The midpoint of (0, 0) and (20, 2) is (10, 1).
  EXPECT_EQ(path->anchorCount(), 2);
  EXPECT_EQ(path->points()[0], px(10, 1));
  EXPECT_EQ(path->points()[1], points[1] + px(10, 1));
  EXPECT_EQ(path->points()[5], points[5] + px(-10, -1));
  EXPECT_EQ(path->points().back(), px(10, 1));
  EXPECT_EQ(path->anchorRecord(0).smooth, 0);
  // The path is closed by now and has no ends left to merge; the single anchor below has no second
  // end either.
  EXPECT_FALSE(path->mergeEnds());

  auto single = makePath(chain(1));
  EXPECT_FALSE(single->mergeEnds());
  EXPECT_EQ(single->closed, 0);
}
