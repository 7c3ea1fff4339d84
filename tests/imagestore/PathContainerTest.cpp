/*
 * Checks the list of paths: its growth and indexing, the bounds of the selection, copying, joining
 * and splitting, filling a mask from outlines, and the stream format. The helpers build straight
 * paths, select chosen anchors and store a number in each path's draw interval, so a test can tell
 * which paths are left and in what order after an operation. Most operations act on selected paths
 * or anchors, so paths that are unselected, open or closed are mixed in to show what is passed
 * over. Coordinates are fixed point, with 0x10000 to a pixel.
 */
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "PathFixture.h"
#include "TiledFixture.h"
#include "imagestore/PathSheet.h"
#include "imagestore/PoolBitmap.h"
#include "platform/base/IException.h"

namespace {

// A straight open path through the anchors (in pixels), control points a
// third of the way, its records cleared.
std::unique_ptr<Path> polyline(const std::vector<std::pair<double, double>>& anchors, bool closed = false) {
  // Points run anchor, control, control, anchor. Three anchors give 7 points when open and 10 when
  // closed, because the closing segment adds two controls and the first anchor is repeated at the
  // end.
  IPointArray points;
  for (std::size_t k = 0; k < anchors.size(); ++k) {
    const IPoint a = px(anchors[k].first, anchors[k].second);
    points.push_back(a);
    if (k + 1 < anchors.size() || closed) {
      // The remainder wraps the last anchor of a closed path round to the first.
      const auto& next = anchors[(k + 1) % anchors.size()];
      const IPoint b = px(next.first, next.second);
      points.push_back(a + IPoint((b.x() - a.x()) / 3, (b.y() - a.y()) / 3));
      points.push_back(a + IPoint(2 * (b.x() - a.x()) / 3, 2 * (b.y() - a.y()) / 3));
    }
  }
  if (closed) points.push_back(points[0]);
  auto path = makePath(points, closed);
  // Goes over the whole record capacity, not just the anchors, so that the anchors a test selects
  // later are the only selected ones.
  for (uint32_t i = 0; i < path->recordCapacity(); ++i) path->deselectAnchor(i);
  return path;
}

void selectAnchors(Path& path, const std::vector<uint32_t>& anchors) {
  for (uint32_t i : anchors) path.selectAnchor(i, true);
}

// Each path tagged by its draw interval, so that order can be read back.
std::vector<int32_t> tags(const PathContainer& c) {
  std::vector<int32_t> out;
  for (uint32_t i = 0; i < c.count(); ++i) out.push_back(c.getPathAtIndex(i)->drawInterval);
  return out;
}

// Ownership passes to the list with release; the returned pointer is good for as long as the list
// keeps the path.
Path* add(PathContainer& c, std::unique_ptr<Path> path, int32_t tag) {
  path->drawInterval = tag;
  Path* raw = path.release();
  c.addPath(raw);
  return raw;
}

class PathContainerTest : public TiledTest {};

}  // namespace

TEST(PathContainer, IndexOperationsGrowBySixteenAndStayInsideTheList) {
  PathContainer c;
  EXPECT_EQ(c.capacity(), 16u);
  for (int32_t k = 0; k < 16; ++k) add(c, std::make_unique<Path>(), k);
  EXPECT_EQ(c.capacity(), 16u);
  // The seventeenth path no longer fits in 16 places, and the thirty-third no longer fits in 32.
  add(c, std::make_unique<Path>(), 16);
  EXPECT_EQ(c.capacity(), 32u);
  for (int32_t k = 17; k < 33; ++k) add(c, std::make_unique<Path>(), k);
  EXPECT_EQ(c.capacity(), 48u);
  // The count itself is one past the last index: both calls answer with null and leave the list
  // alone.
  EXPECT_EQ(c.removePathAtIndex(c.count()), nullptr);
  EXPECT_EQ(c.getPathAtIndex(c.count()), nullptr);
  EXPECT_EQ(c.count(), 33u);
  // The removed path belongs to the caller again, and the paths behind it move down one place.
  std::unique_ptr<Path> removed(c.removePathAtIndex(1));
  EXPECT_EQ(removed->drawInterval, 1);
  EXPECT_EQ(c.getPathAtIndex(1)->drawInterval, 2);
  EXPECT_EQ(c.count(), 32u);
}

TEST(PathContainer, EmptyAndSelectedBounds) {
  PathContainer c;
  EXPECT_FALSE(c.hasSelectedPath());
  // Without a selected path the result is the origin widened by the margin of 0xA0000, which is 10
  // pixels, on each side.
  EXPECT_EQ(c.selectedBounds(), IRectangle(-0xA0000, -0xA0000, 0xA0000, 0xA0000));
  add(c, polyline({{10, 20}, {30, 40}}), 1);
  add(c, polyline({{50, 5}, {60, 15}}), 2)->selected = 0;
  add(c, polyline({{0, 30}, {5, 50}}), 3);
  EXPECT_TRUE(c.hasSelectedPath());
  // The selected paths span (0, 20) to (30, 50) before the 10 pixel margin. The unselected path
  // would have pushed the right edge out to 70.
  EXPECT_EQ(c.selectedBounds(), IRectangle(px(-10, 10), px(40, 60)));
  c.deselectAll();
  EXPECT_FALSE(c.hasSelectedPath());
}

TEST(PathContainer, SelectedBoundsAreHeldToTheCoordinateRange) {
  // Adding the margin near either end would overflow 32 bits, so the sum has to stop at the limit.
  // In the second case the top edge, kMax - 0xA0000, reaches kMax exactly.
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* name;
    IRectangle bounds, want;
  } cases[] = {
      {"at both ends", IRectangle(-kMax, -kMax, kMax, kMax), IRectangle(kMin, kMin, kMax, kMax)},
      {"near the top", IRectangle(0, 0, kMax - 5, kMax - 0xA0000), IRectangle(-0xA0000, -0xA0000, kMax, kMax)},
      {"near the bottom", IRectangle(kMin + 3, kMin, 0, 0), IRectangle(kMin, kMin, 0xA0000, 0xA0000)},
  };
  for (const Case& c : cases) {
    PathContainer container;
    Path* path = add(container, std::make_unique<Path>(), 1);
    // The bounds are set by hand, since the path has no points to derive them from.
    path->bounds = c.bounds;
    EXPECT_EQ(container.selectedBounds(), c.want) << c.name;
  }
}

TEST(PathContainer, CopiesAndAssignmentsAreDeep) {
  PathContainer c;
  add(c, polyline({{1, 1}, {5, 5}}), 7);
  c.transformMode = 2;
  c.scaleX = 3.0;
  PathContainer copy(c);
  EXPECT_NE(copy.getPathAtIndex(0), c.getPathAtIndex(0));
  EXPECT_EQ(copy.getPathAtIndex(0)->drawInterval, 7);
  EXPECT_EQ(copy.scaleX, 3.0);
  // Changing the copy must not show in the source.
  copy.getPathAtIndex(0)->drawInterval = 8;
  EXPECT_EQ(c.getPathAtIndex(0)->drawInterval, 7);

  PathContainer assigned;
  // Set before the assignment to show that the target's own factor survives, whereas the copy
  // constructor above took over 3.0. The transform mode is assigned.
  assigned.scaleX = 0.5;
  add(assigned, polyline({{2, 2}, {3, 3}}), 9);
  assigned = c;
  ASSERT_EQ(assigned.count(), 1u);
  EXPECT_NE(assigned.getPathAtIndex(0), c.getPathAtIndex(0));
  EXPECT_EQ(assigned.getPathAtIndex(0)->drawInterval, 7);
  EXPECT_EQ(assigned.transformMode, 2);
  EXPECT_EQ(assigned.scaleX, 0.5) << "the factors keep their values";
  // Freeing the old paths before copying would lose them when source and target are the same list.
  assigned = assigned;
  EXPECT_EQ(assigned.count(), 1u);
}

TEST(PathContainer, JoinsTakeTheFirstTwoSelectedEndsInListOrder) {
  struct Case {
    const char* name;
    std::vector<uint32_t> firstAnchors, secondAnchors;
    bool secondClosed;
    std::vector<int32_t> tagsAfter;
    int32_t firstAnchorCount;
    uint8_t firstClosed;
  };
  // A join of two paths adds up their anchors, 3 + 3 = 6, and takes the second out of the list. In
  // the second case both ends of the first path come up before the selected start of the second,
  // so the first path closes and the second stays. Anchor 1 in the third case is no end and does
  // not count.
  const Case cases[] = {
      {"end of the first, start of the second", {2}, {0}, false, {1}, 6, 0},
      {"both ends of the first: joined to itself", {0, 2}, {0}, false, {1, 2}, 3, 1},
      {"one selected end only: nothing", {1, 2}, {}, false, {1, 2}, 3, 0},
      {"a closed second path is not joined", {2}, {0}, true, {1, 2}, 3, 0},
  };
  for (const Case& c : cases) {
    PathContainer list;
    Path* first = add(list, polyline({{0, 0}, {10, 0}, {20, 0}}), 1);
    Path* second = add(list, polyline({{30, 0}, {40, 0}, {50, 0}}, c.secondClosed), 2);
    selectAnchors(*first, c.firstAnchors);
    selectAnchors(*second, c.secondAnchors);
    list.connectPaths();
    EXPECT_EQ(tags(list), c.tagsAfter) << c.name;
    EXPECT_EQ(list.getPathAtIndex(0)->anchorCount(), c.firstAnchorCount) << c.name;
    EXPECT_EQ(list.getPathAtIndex(0)->closed, c.firstClosed) << c.name;
  }
  // The smooth join and the join at a point differ only in the path
  // operation: the second path goes too.
  for (auto join : {&PathContainer::connectPathsSmooth, &PathContainer::joinPathsAtPoint}) {
    PathContainer list;
    Path* first = add(list, polyline({{0, 0}, {10, 0}}), 1);
    Path* second = add(list, polyline({{30, 0}, {40, 0}}), 2);
    selectAnchors(*first, {1});
    selectAnchors(*second, {0});
    (list.*join)();
    EXPECT_EQ(tags(list), std::vector<int32_t>{1});
  }
}

TEST(PathContainer, SplitsAppendTheirPiecesInOrderAndCloseOpensAndSmooths) {
  PathContainer list;
  Path* open = add(list, polyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}), 1);
  // Not selected, so it stays whole at index 1, ahead of the new pieces.
  add(list, polyline({{0, 10}, {10, 10}}), 2)->selected = 0;
  selectAnchors(*open, {1, 3});
  list.splitPaths();
  // Cut at 3 first, then at 1: the pieces follow in that order.
  ASSERT_EQ(list.count(), 4u);
  // The cut at anchor 3 splits off 3 to 4 and the cut at 1 splits off 1 to 3, leaving anchors 0
  // and 1. A cut anchor ends one piece and starts the next. Working from the high end keeps the
  // lower anchor numbers valid.
  EXPECT_EQ(list.getPathAtIndex(0)->anchorCount(), 2);
  EXPECT_EQ(list.getPathAtIndex(1)->anchorCount(), 2);
  EXPECT_EQ(list.getPathAtIndex(2)->anchorAt(0), px(30, 0));
  EXPECT_EQ(list.getPathAtIndex(3)->anchorAt(0), px(10, 0));

  PathContainer ring;
  Path* closed = add(ring, polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true), 1);
  selectAnchors(*closed, {2});
  ring.splitPaths();
  EXPECT_EQ(closed->closed, 0) << "opened at its first selected anchor";
  ring.closePaths();
  EXPECT_EQ(closed->closed, 1);

  PathContainer corners;
  Path* p = add(corners, polyline({{0, 0}, {10, 5}, {20, 0}, {30, 5}}), 1);
  selectAnchors(*p, {1});
  // The first argument turns smoothing on or off; the second widens it from the selected anchors
  // to unselected ones too. Anchor 1 is selected and anchor 2 is not, so the last call clears 1
  // and leaves 2 smooth.
  corners.smoothAnchors(true, false);
  EXPECT_EQ(p->anchorRecord(1).smooth, 1);
  EXPECT_EQ(p->anchorRecord(2).smooth, 0);
  corners.smoothAnchors(true, true);
  EXPECT_EQ(p->anchorRecord(2).smooth, 1);
  corners.smoothAnchors(false, false);
  EXPECT_EQ(p->anchorRecord(1).smooth, 0);
  EXPECT_EQ(p->anchorRecord(2).smooth, 1);
}

TEST_F(PathContainerTest, PathToSelCoversTheFilledOutlineWithItsBoundary) {
  PathContainer list;
  // A square from pixel 2 to 6: the plane fills 4 to 12 with both edges,
  // so column and row 6 are half covered and their corner a quarter.
  add(list, polyline({{2, 2}, {6, 2}, {6, 6}, {2, 6}}, true), 1);
  add(list, polyline({{0, 0}, {9, 9}}), 2);                             // open
  add(list, polyline({{8, 0}, {9, 0}, {9, 1}}, true), 3)->selected = 0;  // unselected
  PoolBitmap mask(ISize(10, 10), 0);
  IRectangle covered;
  ASSERT_TRUE(list.pathToSel(ISize(10, 10), mask, covered));
  // The right and top edges are exclusive, so the half covered column and row 6 are included.
  EXPECT_EQ(covered, IRectangle(2, 2, 7, 7));
  struct Pixel {
    int32_t x, y;
    uint32_t coverage;
  };
  // A pixel has 2 x 2 samples. Pixel 6 has sample 12 inside and 13 outside, so (6, 4) gets 255 x 2
  // / 4 = 127 and the corner (6, 6) gets 255 / 4 = 63, both cut.
  const Pixel table[] = {{2, 2, 255}, {4, 4, 255}, {5, 5, 255}, {6, 4, 127}, {4, 6, 127},
                         {6, 6, 63},  {1, 4, 0},   {7, 4, 0},   {4, 7, 0},   {8, 0, 0}, {0, 0, 0}};
  for (const Pixel& p : table) EXPECT_EQ(mask.value(p.x, p.y), p.coverage) << p.x << ", " << p.y;

  // A circle of radius 4 about (5, 5) from four smooth quarter arcs; its
  // rightmost and topmost points reach one sample of their pixels.
  PathContainer round;
  // 0.5523 times the radius is the usual control point distance for a quarter circle drawn as a
  // cubic curve.
  constexpr double k = 0.5523 * 4;
  const IPointArray circle{px(9, 5), px(9, 5 + k), px(5 + k, 9), px(5, 9), px(5 - k, 9), px(1, 5 + k),
                           px(1, 5), px(1, 5 - k), px(5 - k, 1), px(5, 1), px(5 + k, 1), px(9, 5 - k),
                           px(9, 5)};
  add(round, makePath(circle, true), 1);
  PoolBitmap disc(ISize(12, 12), 0);
  ASSERT_TRUE(round.pathToSel(ISize(12, 12), disc, covered));
  EXPECT_EQ(covered, IRectangle(1, 1, 10, 10));
  // The left edge at pixel 1 is sample 2, so both sample columns of that pixel are in; the right
  // edge at 9 is sample 18, and sample 19 is out.
  const Pixel edges[] = {{5, 5, 255}, {2, 5, 255}, {1, 5, 255}, {9, 5, 63},  {5, 9, 63},
                         {1, 1, 0},   {9, 9, 0},   {0, 5, 0},   {10, 5, 0}};
  for (const Pixel& p : edges) EXPECT_EQ(disc.value(p.x, p.y), p.coverage) << p.x << ", " << p.y;

  PathContainer none;
  // The path is selected but open, so there is nothing to fill and the call reports that.
  add(none, polyline({{2, 2}, {6, 2}, {6, 6}}), 1);
  EXPECT_FALSE(none.pathToSel(ISize(10, 10), mask, covered));
}

TEST(PathContainer, ListRoundTripAndRefusedLists) {
  PathContainer list;
  add(list, polyline({{1, 2}, {3, 4}}), 5);
  add(list, polyline({{0, 0}, {4, 0}, {4, 4}}, true), 6);
  std::ostringstream out;
  list.save(out);
  const std::string bytes = out.str();
  // The list starts with the number of paths as four bytes, low byte first. The length is passed
  // because the text contains zero bytes.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x02\0\0\0", 4));
  PathContainer back;
  std::istringstream in(bytes);
  back.load(in);
  EXPECT_EQ(tags(back), (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(back.getPathAtIndex(1)->closed, 1);

  // True when the load throws error 4 and the list then holds the expected number of paths; those
  // read before the error are kept.
  auto loadFails = [](const std::string& b, uint32_t expectedCount) {
    PathContainer c;
    std::istringstream s(b);
    try {
      c.load(s);
    } catch (const IAccessError& e) {
      EXPECT_EQ(e.errorId(), 4u);
      EXPECT_EQ(c.count(), expectedCount);
      return true;
    }
    return false;
  };
  // A count that the bytes left cannot hold, and a second path cut short.
  std::string huge = bytes;
  // This is the high byte of the count, which becomes 0x10000002; it is refused before a path is
  // read.
  huge[3] = '\x10';
  EXPECT_TRUE(loadFails(huge, 0));
  // Ten missing bytes cut into the second path, so the first one is already in the list.
  EXPECT_TRUE(loadFails(bytes.substr(0, bytes.size() - 10), 1));
  EXPECT_TRUE(loadFails(bytes.substr(0, 2), 0));

  std::ostringstream failed;
  // Saving to a stream that has already failed writes nothing and does not throw.
  failed.setstate(std::ios::failbit);
  list.save(failed);
  EXPECT_TRUE(failed.str().empty());
}
