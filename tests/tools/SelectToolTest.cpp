/*
 * Drives the rectangle, ellipse, lasso and wand selectors with scripted mouse gestures and checks
 * what they leave in a picture. The fixture's gesture and drag make the tool current and pass the
 * steps to the picture; the result is read back as text rows, as single mask values, or against
 * the ideal shapes of inEllipse and inPolygon. Flags decide how a new shape meets the old
 * selection: 0 replaces, 1 adds, 2 subtracts, while 4 at a lasso's release keeps its outline open.
 * The last tests cover undo, selection mask mode, stored settings and the property panels.
 */
#include "tools/SelectTool.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/IFrameWindow.h"
#include "tests/tools/SelectionFixture.h"
#include "tools/MagicWindSelector.h"

namespace {

using SelectToolTest = SelectionTest;

// Whether (x, y) lies inside or on the ellipse inscribed in the pixels of
// `box`.
bool inEllipse(const IRectangle& box, double x, double y) {
  // The upper edges of a box are exclusive, so its width is the full axis: IRectangle(2, 2, 18,
  // 12) gives a = 8, b = 5 and the centre (10, 7). Callers pass pixel centres, such as 2.5 for
  // column 2.
  const double a = box.width() / 2.0, b = box.height() / 2.0;
  const double dx = (x - box.minX() - a) / a, dy = (y - box.minY() - b) / b;
  return dx * dx + dy * dy <= 1.0;
}

// Inside or on the polygon by the winding rule.
bool inPolygon(const std::vector<IPoint>& polygon, double x, double y) {
  int winding = 0;
  // The modulo joins the last vertex to the first, so a polygon is given without repeating its
  // start.
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const double ax = polygon[i].x(), ay = polygon[i].y();
    const double bx = polygon[(i + 1) % polygon.size()].x(), by = polygon[(i + 1) % polygon.size()].y();
    // Positive when the point lies left of the edge from a to b, zero when it lies on the line
    // through them.
    const double cross = (bx - ax) * (y - ay) - (x - ax) * (by - ay);
    const bool between = std::min(ax, bx) <= x && x <= std::max(ax, bx) && std::min(ay, by) <= y && y <= std::max(ay, by);
    // A point on the outline counts as inside whatever the winding. The range test is needed
    // because cross is also 0 on the edge's extension beyond its ends.
    if (cross == 0 && between) return true;
    // Only edges to the right of the point count, upward ones as +1 and downward ones as -1.
    // Taking the lower end in and the upper end out counts a vertex shared by two edges once. In
    // the square from (2, 2) to (8, 8), the point (5, 5) meets only the right side, with cross =
    // 18, and ends at 1.
    if (ay <= y && by > y && cross > 0) ++winding;
    if (ay > y && by <= y && cross < 0) --winding;
  }
  // Anything but 0 is inside, so a region wound twice stays filled where an even-odd rule would
  // leave a hole.
  return winding != 0;
}

// The gestures of a case run in order on one picture, so a later one meets the selection of an
// earlier one. The bounds have exclusive upper edges and are compared only when floating is true.
struct RectangleCase {
  const char* name;
  std::vector<std::vector<SelectionTest::Step>> gestures;
  int32_t square;
  std::vector<std::string> mask;  // from the top
  bool floating;
  IRectangle bounds;
};

// All three steps carry the same flags, and equal end points make a click.
std::vector<SelectionTest::Step> rectDrag(IPoint from, IPoint to, int32_t flags = 0) {
  using S = SelectionTest::Step;
  return {{S::down, from, flags}, {S::move, to, flags}, {S::up, to, flags}};
}

TEST_F(SelectToolTest, RectanglesCombineByTheFlagsAtTheRelease) {
  // The pictures are 10 x 8, so the first text row is y = 7. Both end pixels of a drag belong to
  // it: (2, 3) to (5, 4) gives the bounds (2, 3, 6, 5). With square set, the shorter side counts
  // from the pressed corner: (7, 1) to (3, 7) spans 5 by 7 pixels and selects x 3 to 7, y 1 to 5.
  const std::vector<RectangleCase> cases = {
      {"a drag covers both corners", {rectDrag({2, 3}, {5, 4})}, 0,
       {"..........", "..........", "..........", "..####....", "..####....", "..........", "..........",
        ".........."},
       true, IRectangle(2, 3, 6, 5)},
      {"a square up and to the left", {rectDrag({7, 1}, {3, 7})}, 1,
       {"..........", "..........", "...#####..", "...#####..", "...#####..", "...#####..", "...#####..",
        ".........."},
       true, IRectangle(3, 1, 8, 6)},
      {"beyond the edge, up to it", {rectDrag({5, 5}, {20, -3})}, 0,
       {"..........", "..........", ".....#####", ".....#####", ".....#####", ".....#####", ".....#####",
        ".....#####"},
       true, IRectangle(5, 0, 10, 6)},
      {"Shift adds", {rectDrag({1, 1}, {2, 2}), rectDrag({5, 4}, {6, 6}, 1)}, 0,
       {"..........", ".....##...", ".....##...", ".....##...", "..........", ".##.......", ".##.......",
        ".........."},
       true, IRectangle(1, 1, 7, 7)},
      {"Ctrl subtracts and keeps the bounds", {rectDrag({1, 1}, {6, 6}), rectDrag({3, 3}, {8, 8}, 2)}, 0,
       {"..........", ".##.......", ".##.......", ".##.......", ".##.......", ".######...", ".######...",
        ".........."},
       true, IRectangle(1, 1, 7, 7)},
      {"Shift with Ctrl replaces", {rectDrag({1, 1}, {2, 2}), rectDrag({5, 4}, {6, 6}, 3)}, 0,
       {"..........", ".....##...", ".....##...", ".....##...", "..........", "..........", "..........",
        ".........."},
       true, IRectangle(5, 4, 7, 7)},
      {"Alt replaces", {rectDrag({1, 1}, {2, 2}), rectDrag({5, 4}, {6, 6}, 4)}, 0,
       {"..........", ".....##...", ".....##...", ".....##...", "..........", "..........", "..........",
        ".........."},
       true, IRectangle(5, 4, 7, 7)},
      {"a click removes the selection", {rectDrag({1, 1}, {4, 4}), rectDrag({3, 3}, {3, 3})}, 0,
       {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
        ".........."},
       false, IRectangle()},
      {"a Shift click adds its pixel", {rectDrag({1, 1}, {2, 2}), rectDrag({5, 5}, {5, 5}, 1)}, 0,
       {"..........", "..........", ".....#....", "..........", "..........", ".##.......", ".##.......",
        ".........."},
       true, IRectangle(1, 1, 6, 6)},
      {"a Ctrl click clears its pixel", {rectDrag({1, 1}, {3, 3}), rectDrag({2, 2}, {2, 2}, 2)}, 0,
       {"..........", "..........", "..........", "..........", ".###......", ".#.#......", ".###......",
        ".........."},
       true, IRectangle(1, 1, 4, 4)},
      {"subtracting from nothing selects nothing", {rectDrag({1, 1}, {3, 3}, 2)}, 0,
       {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
        ".........."},
       false, IRectangle()},
      {"subtracting everything ends the selection", {rectDrag({1, 1}, {3, 3}), rectDrag({0, 0}, {9, 7}, 2)}, 0,
       {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
        ".........."},
       false, IRectangle()},
  };
  for (const RectangleCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = blankPicture(10, 8);
    // One tool serves all gestures of the case, so the second also shows that nothing of the first
    // drag lingers in it.
    RectangleSelector tool;
    tool.square = c.square;
    for (const auto& g : c.gestures) gesture(*p, tool, g);
    EXPECT_EQ(maskRows(*p), c.mask);
    EXPECT_EQ(p->isSelectionFloating(), c.floating);
    if (c.floating) {
      EXPECT_EQ(p->selection()->bounds(), c.bounds);
    }
  }
}

TEST_F(SelectToolTest, EllipsesAndCirclesFillTheirBoxWithinAPixel) {
  struct Case {
    const char* name;
    IPoint from, to;
    int32_t circle;
    // Not clipped to the picture, because the ellipse keeps its shape when part of it lies
    // outside. For a circle the box is square with the smaller extent, held at the pressed pixel:
    // (15, 12) to (9, 1) spans 7 by 12, so it covers x 9 to 15 and y 6 to 12.
    IRectangle box;  // the ideal ellipse's pixels
  };
  const Case cases[] = {
      {"ellipse", {2, 2}, {17, 11}, 0, IRectangle(2, 2, 18, 12)},
      {"dragged the other way", {17, 11}, {2, 2}, 0, IRectangle(2, 2, 18, 12)},
      {"circle of the smaller extent", {3, 3}, {12, 9}, 1, IRectangle(3, 3, 10, 10)},
      {"circle down and to the left", {15, 12}, {9, 1}, 1, IRectangle(9, 6, 16, 13)},
      {"partly outside", {10, 6}, {25, -5}, 0, IRectangle(10, -5, 26, 7)},
  };
  for (const Case& c : cases) {
    auto p = blankPicture(20, 14);
    EllipseSelector tool;
    // expectNearShape rejects coverage between 0 and 255, so smoothing has to be off.
    tool.antiAlias = 0;
    tool.circle = c.circle;
    drag(*p, tool, c.from, c.to);
    expectNearShape(*p, [&](double x, double y) { return inEllipse(c.box, x, y); }, c.name);
    ASSERT_TRUE(p->isSelectionFloating()) << c.name;
    // One pixel wider on every side than the drag, within the picture.
    IRectangle widened = c.box;
    // For the drag partly outside, (10, -5, 26, 7) widens to (9, -6, 27, 8) and is cut to (9, 0,
    // 20, 8).
    widened.expandBy(1);
    EXPECT_EQ(p->selection()->bounds(), widened & IRectangle(0, 0, 20, 14)) << c.name;
  }
}

// Coverage from the eight outer sub-pixels of each 3 x 3 block: 255 k / 8.
TEST_F(SelectToolTest, AntiAliasedShapesCoverTheirEdgesByTheOuterSubPixels) {
  struct Probe {
    IPoint pixel;
    uint32_t coverage;
  };
  struct Case {
    const char* name;
    std::function<void(Picture&)> select;
    std::vector<Probe> probes;
  };
  // One outer sub-pixel gives 255 / 8 = 31, three give 95 and five give 159, rounded down. The
  // lasso's vertices are pixel centres, so a side runs through the middle of its pixels: two outer
  // sub-pixels on the line and three inside make five. At a corner two lie on the sides and one
  // inside. The centre sub-pixel never counts, which is why the Shift click leaves the old 100 as
  // it was.
  const std::vector<Case> cases = {
      {"a Shift click on an ellipse reaches only its pixel's centre",
       [](Picture& p) {
         p.setMaskValue(IPoint(5, 5), 100);
         p.setSelectionFloating(true);
         EllipseSelector tool;
         drag(p, tool, {5, 5}, {5, 5}, 1);
       },
       {{{5, 5}, 100}, {{4, 5}, 0}, {{6, 5}, 0}}},
      {"a two-pixel ellipse reaches one outer sub-pixel of each",
       [](Picture& p) {
         EllipseSelector tool;
         drag(p, tool, {5, 5}, {6, 5}, 1);
       },
       {{{5, 5}, 31}, {{6, 5}, 31}, {{4, 5}, 0}, {{5, 6}, 0}}},
      {"a lasso square: its inside, sides and corners",
       [](Picture& p) {
         FreeHandSelector tool;
         drag(p, tool, {2, 2}, {2, 8}, 0, {{8, 2}, {8, 8}});
       },
       {{{5, 5}, 255}, {{2, 5}, 159}, {{8, 5}, 159}, {{5, 2}, 159}, {{5, 8}, 159},
        {{2, 2}, 95}, {{8, 8}, 95}, {{2, 8}, 95}, {{1, 5}, 0}, {{9, 9}, 0}}},
  };
  for (const Case& c : cases) {
    auto p = blankPicture(12, 12);
    c.select(*p);
    for (const Probe& probe : c.probes)
      EXPECT_EQ(p->getMaskValue(probe.pixel), probe.coverage)
          << c.name << " at " << probe.pixel.x() << "," << probe.pixel.y();
  }

  // A large ellipse: full inside, only the nine steps of 255 k / 8 on its
  // edge, nothing beyond a pixel outside the plain one.
  auto p = blankPicture(20, 14);
  EllipseSelector tool;
  drag(*p, tool, {2, 2}, {17, 11});
  const IRectangle box(2, 2, 18, 12);
  for (int32_t y = 0; y < 14; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const uint32_t m = p->getMaskValue(IPoint(x, y));
      // The inner division rounds up to recover k, and the outer one rebuilds the value. 31 gives
      // (248 + 254) / 255 = 1 and 255 / 8 = 31 again, while 32 would give k = 2 and 63, and fail.
      EXPECT_EQ(m, 255 * ((m * 8 + 254) / 255) / 8) << x << "," << y;
      bool nearShape = false;
      // Looks at the pixel and its eight neighbours, the same one-pixel tolerance that
      // expectNearShape allows.
      for (int32_t d = -1; d <= 1; ++d)
        for (int32_t e = -1; e <= 1; ++e) nearShape = nearShape || inEllipse(box, x + d + 0.5, y + e + 0.5);
      if (!nearShape) {
        EXPECT_EQ(m, 0u) << x << "," << y;
      }
    }
  // Next to the ellipse's centre (10, 7). Without this check an empty mask would pass the loop
  // above.
  EXPECT_EQ(p->getMaskValue(IPoint(9, 6)), 255u);
}

// Add takes the larger coverage, subtract never raises one nor goes below
// 0, replace starts from nothing.
TEST_F(SelectToolTest, AntiAliasedCoverageMeetsTheOldSelectionByTheFlags) {
  struct Case {
    const char* name;
    int32_t flags;
    // Expected values at (2, 2), (2, 5), (5, 5) and (10, 10), the last one outside the lasso.
    uint32_t corner, side, inside, outside;
  };
  // The lasso alone covers the corner with 95 and the side with 159, over an old 100. Adding gives
  // max(100, 95) = 100 and max(100, 159) = 159; subtracting gives 100 - 95 = 5 and holds 100 - 159
  // at 0.
  const Case cases[] = {
      {"add", 1, 100, 159, 255, 100},
      {"subtract", 2, 5, 0, 0, 100},
      {"replace", 0, 95, 159, 255, 0},
  };
  for (const Case& c : cases) {
    auto p = blankPicture(12, 12);
    // A partial value rather than 255, so that a maximum, a difference and a replacement give
    // different results.
    selectEverything(*p, 100);
    FreeHandSelector tool;
    drag(*p, tool, {2, 2}, {2, 8}, c.flags, {{8, 2}, {8, 8}});
    EXPECT_EQ(p->getMaskValue(IPoint(2, 2)), c.corner) << c.name;
    EXPECT_EQ(p->getMaskValue(IPoint(2, 5)), c.side) << c.name;
    EXPECT_EQ(p->getMaskValue(IPoint(5, 5)), c.inside) << c.name;
    EXPECT_EQ(p->getMaskValue(IPoint(10, 10)), c.outside) << c.name;
  }
}

TEST_F(SelectToolTest, LassosFillEveryLoopAndOnlyWhatLiesInThePicture) {
  struct Case {
    const char* name;
    std::vector<IPoint> points;  // pressed at the first, released at the last
  };
  const std::vector<Case> cases = {
      {"square", {{2, 2}, {8, 2}, {8, 8}, {2, 8}}},
      {"star crossing itself", {{10, 18}, {4, 2}, {18, 13}, {1, 13}, {16, 2}}},
      {"figure of eight", {{2, 2}, {16, 16}, {16, 2}, {2, 16}}},
      {"partly outside", {{-6, -6}, {17, -6}, {5, 25}}},
  };
  for (const Case& c : cases) {
    auto p = blankPicture(20, 20);
    FreeHandSelector tool;
    tool.antiAlias = 0;
    // drag presses at the first point and releases at the last, so only those between are passed
    // as moves. A case needs at least two points for this range to be valid.
    const std::vector<IPoint> through(c.points.begin() + 1, c.points.end() - 1);
    drag(*p, tool, c.points.front(), c.points.back(), 0, through);
    // The vertices are pixels: their centres.
    expectNearShape(*p, [&](double x, double y) { return inPolygon(c.points, x - 0.5, y - 0.5); }, c.name);
    EXPECT_FALSE(tool.isOpen()) << c.name;
    // The points the tool keeps stay within the picture, even in the last case, whose vertices
    // reach from -6 to 25.
    EXPECT_TRUE(IRectangle(0, 0, 20, 20).contains(IPoint(tool.x0, tool.y0))) << c.name;
    EXPECT_TRUE(IRectangle(0, 0, 20, 20).contains(IPoint(tool.x1, tool.y1))) << c.name;
  }
  // The star's middle is wound twice: it belongs to the lasso.
  auto star = blankPicture(20, 20);
  FreeHandSelector tool;
  tool.antiAlias = 0;
  // The same star as in the table. These two pixels are checked exactly, since the comparison
  // above forgives differences next to an outline.
  drag(*star, tool, {10, 18}, {16, 2}, 0, {{4, 2}, {18, 13}, {1, 13}});
  EXPECT_EQ(star->getMaskValue(IPoint(10, 9)), 255u);
  EXPECT_EQ(star->getMaskValue(IPoint(10, 10)), 255u);
}

TEST_F(SelectToolTest, ReleasesWithAltBuildStraightEdgesUntilTheFirstWithout) {
  using S = Step;
  auto p = blankPicture(12, 12);
  FreeHandSelector tool;
  tool.antiAlias = 0;
  // A release with Alt adds its point and keeps the lasso open. The press at (0, 0) must not start
  // a new outline, and the move to (9, 9) must not add that point a second time before the release
  // does.
  gesture(*p, tool, {{S::down, {2, 2}}, {S::up, {9, 2}, 4}, {S::down, {0, 0}}, {S::move, {9, 9}, 4},
                     {S::up, {9, 9}, 4}});
  // Open: the press was ignored, the move with Alt too, and nothing is
  // selected yet.
  ASSERT_TRUE(tool.isOpen());
  // points is dereferenced only after isOpen has been asserted.
  EXPECT_EQ(*tool.points, (std::vector<IPoint>{{2, 2}, {9, 2}, {9, 9}}));
  EXPECT_FALSE(p->isSelectionFloating());
  // The lasso stays open between two gesture calls. This press at (5, 5) is ignored as well; the
  // release without Alt adds (2, 9) as the fourth corner, closes the outline and selects.
  gesture(*p, tool, {{S::down, {5, 5}}, {S::up, {2, 9}}});
  EXPECT_FALSE(tool.isOpen());
  expectNearShape(*p, [](double x, double y) { return x > 2 && x < 10 && y > 2 && y < 10; }, "square of pixels 2 to 9");
  // Tight around pixels 2 to 9, without the extra pixel that an ellipse's bounds have.
  EXPECT_EQ(p->selection()->bounds(), IRectangle(2, 2, 10, 10));
}

TEST_F(SelectToolTest, EachSelectionIsOneUndoStep) {
  struct Case {
    const char* name;
    // A unique_ptr can't be copied out of an initializer list, so the cases are pushed one by one.
    std::unique_ptr<Selector> tool;
    IPoint firstFrom, firstTo, secondFrom, secondTo;
  };
  std::vector<Case> cases;
  cases.push_back({"rectangle", std::make_unique<RectangleSelector>(), {1, 1}, {4, 4}, {6, 6}, {9, 9}});
  cases.push_back({"ellipse", std::make_unique<EllipseSelector>(), {1, 1}, {5, 5}, {5, 5}, {10, 10}});
  cases.push_back({"lasso", std::make_unique<FreeHandSelector>(), {1, 1}, {1, 6}, {7, 7}, {7, 11}});
  cases.push_back({"magic wand", std::make_unique<MagicWindSelector>(), {1, 1}, {1, 1}, {9, 9}, {9, 9}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = blankPicture(12, 12);
    // Two colours for the wand: the lower left and the upper right.
    for (int32_t y = 0; y < 12; ++y)
      for (int32_t x = 0; x < 12; ++x) p->setCurrentPixel(IPoint(x, y), x + y < 12 ? rgba(200, 0, 0, 255) : rgba(0, 0, 200, 255));
    p->refreshAll(nullptr);
    // The move off the straight line gives the lasso an area: (1, 1), (6, 1), (1, 6) is a
    // triangle. The other tools end up with what their release decides.
    drag(*p, *c.tool, c.firstFrom, c.firstTo, 0, {{c.firstTo.x() + 5, c.firstFrom.y()}});
    const std::vector<std::string> first = maskRows(*p);
    drag(*p, *c.tool, c.secondFrom, c.secondTo, 0, {{c.secondTo.x() + 1, c.secondFrom.y()}});
    // If the second selection changed nothing, the comparison after the first undo would prove
    // nothing.
    ASSERT_NE(maskRows(*p), first);
    // Goes back over the whole second gesture, press, moves and release, to the first selection.
    // The next undo has to reach the state without any.
    p->undo();
    EXPECT_EQ(maskRows(*p), first);
    EXPECT_TRUE(p->isSelectionFloating());
    p->undo();
    EXPECT_FALSE(p->isSelectionFloating());
    EXPECT_EQ(p->getMaskValue(c.firstFrom), 0u);
  }
}

TEST_F(SelectToolTest, InSelectionMaskModeNoSelectorDoesAnything) {
  std::vector<std::unique_ptr<Selector>> tools;
  tools.push_back(std::make_unique<RectangleSelector>());
  tools.push_back(std::make_unique<EllipseSelector>());
  tools.push_back(std::make_unique<FreeHandSelector>());
  tools.push_back(std::make_unique<MagicWindSelector>());
  for (auto& tool : tools) {
    auto p = blankPicture(10, 10, true);
    p->setMaskValue(IPoint(4, 4), 77);
    // The text shows any partial coverage as '+', so the 77 is also compared by value below.
    const std::vector<std::string> before = maskRows(*p);
    // Replace, add and subtract in turn on the same picture, so a change by one of them would
    // still show at the end, unless a later one undid it.
    for (int32_t flags : {0, 1, 2}) drag(*p, *tool, {1, 1}, {7, 6}, flags, {{7, 1}});
    EXPECT_EQ(maskRows(*p), before) << tool->id;
    EXPECT_EQ(p->getMaskValue(IPoint(4, 4)), 77u) << tool->id;
    EXPECT_FALSE(p->isSelectionFloating()) << tool->id;
  }
  // A lasso collects points while dragging, so it must also not be left open here, where the next
  // press would be ignored.
  FreeHandSelector lasso;
  auto p = blankPicture(10, 10, true);
  drag(*p, lasso, {1, 1}, {7, 6});
  EXPECT_FALSE(lasso.isOpen());
}

TEST_F(SelectToolTest, SettingsAreReadWithDefaultsAndWrittenBack) {
  {
    RectangleSelector rectangle;
    EllipseSelector ellipse;
    FreeHandSelector lasso;
    EXPECT_EQ(rectangle.square, 0);
    EXPECT_EQ(ellipse.circle, 0);
    EXPECT_EQ(ellipse.antiAlias, 1);
    EXPECT_EQ(lasso.antiAlias, 1);
    // Missing keys are written at once.
    IProfile settings = model().openSettings();
    EXPECT_EQ(settings.integerWithKey("Rectangle_Squre"), 0);
    EXPECT_EQ(settings.integerWithKey("Ellipse_Circle"), 0);
    EXPECT_EQ(settings.integerWithKey("FreeHand_AntiAlias"), 1);
    // Set to the opposite of the defaults, so that the tools created after this block can only
    // have these values from the settings. The block's end destroys the first tools before the new
    // ones read.
    rectangle.square = 1;
    ellipse.circle = 1;
    ellipse.antiAlias = 0;
    lasso.antiAlias = 0;
  }
  RectangleSelector rectangle;
  EllipseSelector ellipse;
  FreeHandSelector lasso;
  EXPECT_EQ(rectangle.square, 1);
  EXPECT_EQ(ellipse.circle, 1);
  EXPECT_EQ(ellipse.antiAlias, 1);  // no key: on at every start
  EXPECT_EQ(lasso.antiAlias, 0);
}

TEST_F(SelectToolTest, PanelsShowAndSetTheToolsFlags) {
  // Declared before the tools, so it is destroyed after them.
  IFrameWindow owner(IString("Main"), 4096, nullptr);
  RectangleSelector rectangle;
  EllipseSelector ellipse;
  FreeHandSelector lasso;
  // Both differ from the defaults, so the boxes must show the tool's state and not a fixed start.
  rectangle.square = 1;
  ellipse.antiAlias = 0;

  rectangle.openToolProp(&owner, true);
  // The cast is unchecked: it relies on openToolProp having created this tool's own kind of panel.
  auto& rectangleProp = static_cast<RectangleSelectorProp&>(*rectangle.prop);
  EXPECT_EQ(rectangleProp.text(), IString("Rectangle Select"));
  // The rectangle's panel has this box too but hides it, as its edges need no smoothing.
  EXPECT_FALSE(rectangleProp.antiAliasBox.isVisible());
  EXPECT_TRUE(rectangleProp.squareBox.isSelected());
  EXPECT_EQ(rectangleProp.squareBox.text(), IString("Square"));
  EXPECT_EQ(rectangleProp.squareBox.rect(), IRectangle(10, 40, 170, 60));
  // A click flips the box and reaches the tool at once, without the panel being closed.
  rectangleProp.squareBox.click();
  EXPECT_EQ(rectangle.square, 0);

  ellipse.openToolProp(&owner, true);
  auto& ellipseProp = static_cast<EllipseSelectorProp&>(*ellipse.prop);
  EXPECT_EQ(ellipseProp.text(), IString("Ellipse Select"));
  EXPECT_TRUE(ellipseProp.antiAliasBox.isVisible());
  EXPECT_EQ(ellipseProp.antiAliasBox.text(), IString("Anti-alias"));
  EXPECT_FALSE(ellipseProp.antiAliasBox.isSelected());
  EXPECT_EQ(ellipseProp.circleBox.rect(), IRectangle(10, 80, 170, 100));
  ellipseProp.antiAliasBox.click();
  ellipseProp.circleBox.click();
  EXPECT_EQ(ellipse.antiAlias, 1);
  EXPECT_EQ(ellipse.circle, 1);

  lasso.openToolProp(&owner, true);
  auto& lassoProp = static_cast<FreeHandSelectorProp&>(*lasso.prop);
  EXPECT_EQ(lassoProp.text(), IString("Free-hand Select"));
  EXPECT_EQ(lassoProp.client->children().size(), 1u);
  EXPECT_EQ(lassoProp.antiAliasBox.rect(), IRectangle(10, 10, 170, 30));
  lassoProp.antiAliasBox.click();
  EXPECT_EQ(lasso.antiAlias, 0);
}

}  // namespace
