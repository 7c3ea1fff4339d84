// The arrow tool on a real picture with a path sheet: its hit tests and
// their priorities at three zooms, the drag delay, the drags, the scaling
// and rotation, the rubber band and the click selection.
#include "paths/ArrowTool.h"

#include <cmath>
#include <string>
#include <vector>

#include "tests/paths/PathToolFixture.h"

namespace {

// Drives the arrow tool through a picture's button and move calls, then reads the result from the
// tool's hit fields, the paths, the undo count, the dirty rectangle and the rendered pixels. A
// press classifies what lies under it, moves count only after the drag delay, and the release
// either finishes the drag or acts as a click. The clock is set by hand, so a test that wants a
// drag must advance it between press and move. Positions are written in pixels and converted to
// the tool's integer units by the two helpers below.
constexpr int32_t kShift = FixedLocation::kShift;
constexpr int32_t kCtrl = FixedLocation::kCtrl;
constexpr int32_t kAlt = FixedLocation::kAlt;

// A location at a picture position in pixels.
FixedLocation spot(double x, double y, int32_t flags = 0, int32_t zoom = 0x10000) {
  // Rounds to the nearest unit, as px does, so a press and an expected point given by the same
  // pixels agree exactly.
  FixedLocation l;
  l.x = int32_t(std::lround(x * kUnit));
  l.y = int32_t(std::lround(y * kUnit));
  l.pressure = kMouse;
  l.flags = flags;
  l.zoom = zoom;
  return l;
}

IPoint px(double x, double y) { return IPoint(int32_t(std::lround(x * kUnit)), int32_t(std::lround(y * kUnit))); }

// A path of straight segments through the anchors (pixels), its control
// points at the thirds of each chord, no anchor selected.
Path* addPath(PathSheet& sheet, const std::vector<std::pair<double, double>>& anchors, bool selected,
              double scale = 1.0, bool closed = false) {
  auto path = std::make_unique<Path>();
  IPointArray& points = path->points();
  const std::size_t n = anchors.size();
  for (std::size_t k = 0; k < n; ++k) {
    const IPoint a = px(anchors[k].first * scale, anchors[k].second * scale);
    points.push_back(a);
    // An open path has one segment fewer than it has anchors; a closed one gets a last segment
    // from the final anchor back to the first, which the modulo below supplies.
    if (k + 1 < n || closed) {
      const auto& next = anchors[(k + 1) % n];
      const IPoint b = px(next.first * scale, next.second * scale);
      // Each segment adds two control points after its anchor, so anchor k sits at index 3k. From
      // (40, 40) to (100, 40) the third is (20, 0), giving (60, 40) and (80, 40).
      const IPoint third((b.x() - a.x()) / 3, (b.y() - a.y()) / 3);
      points.push_back(a + third);
      points.push_back(b - third);
    }
  }
  // The closing segment needs an end point too, so the first anchor is repeated and n anchors make
  // 3n + 1 points.
  if (closed) points.push_back(points.front());
  path->closed = closed ? 1 : 0;
  // The points went straight into the array, so the bounds are computed afterwards; the handle
  // frame is measured from them.
  path->recomputeBounds();
  path->deselectAllAnchors();
  path->selected = selected ? 1 : 0;
  // Ownership leaves the unique_ptr here and the caller gets a pointer for looking only. After an
  // undo the tests fetch the path by index again instead of using it.
  Path* raw = path.release();
  sheet.paths().addPath(raw);
  return raw;
}

// What a press was classified as.
std::string pressKind(const ArrowTool& tool) {
  // The order matters: an earlier flag hides a later one, so handles come before anchors, anchors
  // before control points and those before outlines.
  if (tool.scaling) return "scale " + std::to_string(tool.scaleCorner);
  if (tool.rotating) return "rotate";
  if (tool.anchorHit) return "anchor " + std::to_string(tool.hitIndex);
  // The number is that of the anchor the control point belongs to, not its index in the point
  // array: "in 1" is point 2 and "out 1" is point 4.
  if (tool.handleHit) return std::string(tool.hitIncoming ? "in " : "out ") + std::to_string(tool.hitIndex);
  if (tool.pathHit) return "outline";
  if (tool.rubberBand) return "nothing";
  return "?";
}

// Every pixel of the sheet, rows from y = 0.
std::vector<uint32_t> pixelsOf(const Sheet& sheet) {
  // A copy, so a snapshot taken before a gesture keeps its values while the sheet is rendered
  // again.
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < int32_t(sheet.height()); ++y)
    for (int32_t x = 0; x < int32_t(sheet.width()); ++x) out.push_back(sheet.getPixelValue(IPoint(x, y)));
  return out;
}

// Puts a new arrow tool in use for each test and adds a helper for whole drags. The tests look
// directly into the tool, so it is kept here as its concrete type.
class ArrowToolTest : public PathToolTest {
protected:
  void SetUp() override {
    PathToolTest::SetUp();
    tool = std::make_unique<ArrowTool>();
    use(*tool);
  }
  // Runs against the order of SetUp: use() was handed only a reference, so current is dropped
  // before the tool itself, and the base fixture comes down last.
  void TearDown() override {
    current.reset();
    tool.reset();
    PathToolTest::TearDown();
  }
  // A press, the clock past the drag delay, the moves, the release.
  int32_t gesture(const FixedLocation& press, const std::vector<FixedLocation>& moves, const FixedLocation& release) {
    picture->toolButtonDown(press);
    // One millisecond more than the delay, since a move at exactly the delay is still ignored. One
    // advance is enough for all the moves that follow.
    advanceMsCountForTesting(ArrowTool::kDragDelayMs + 1);
    for (const FixedLocation& l : moves) picture->toolMouseMove(l);
    return picture->toolButtonUp(release);
  }
  // The sheet rendered as it stands.
  void render() { picture->updatePathSheet(&sheet(), IRectangle(picture->size())); }

  std::unique_ptr<ArrowTool> tool;
};

}  // namespace

TEST_F(ArrowToolTest, PressesFindHandlesAnchorsControlPointsAndOutlinesInTheirOrderAtEveryZoom) {
  // Selected A: anchors (20, 20), (50, 50) (selected), (80, 20), (110, 90);
  // unselected B from (150, 30) to (190, 30). Pixels times the zoom's
  // reduction; the frame is A's bounds grown by 10 pixels.
  struct Zoom {
    // A 16.16 fixed-point factor: 8192 is one eighth, 0x10000 is 1:1 and 524288 is eightfold. The
    // scale beside it is the inverse, so the paths look equally large on screen at each zoom.
    int32_t value;
    double scale;  // picture pixels a base unit
  } zooms[] = {{8192, 8.0}, {0x10000, 1.0}, {524288, 0.125}};
  for (const Zoom& z : zooms) {
    SCOPED_TRACE(z.value);
    // Large enough for the widest case: at scale 8, B's last anchor lies at x 1520 and A reaches
    // up to y 720.
    picture = std::make_unique<Picture>(ISize(2000, 1500), 72, kColorMode8, false);
    picture->BasePicture::newSheet(nullptr, kPathSheet, 1);
    Path* a = addPath(sheet(), {{20, 20}, {50, 50}, {80, 20}, {110, 90}}, true, z.scale);
    a->selectAnchor(1, false);
    addPath(sheet(), {{150, 30}, {190, 30}}, false, z.scale);
    // Four screen pixels whatever the zoom: 32 picture pixels at one eighth, 4 at 1:1 and half a
    // pixel at eightfold.
    const double t = 4.0 * 65536.0 / z.value;  // the tolerance in pixels
    // The margin of 10 is in picture pixels and does not scale with the paths. At scale 0.125 the
    // left edge is 2.5 - 10 = -7.5, so a handle can lie outside the picture and must still be
    // found.
    const double left = 20 * z.scale - 10, right = 110 * z.scale + 10;
    const double bottom = 20 * z.scale - 10, top = 90 * z.scale + 10;
    auto base = [&](double v) { return v * z.scale; };
    struct Spot {
      const char* name;
      double x, y;  // pixels
      int32_t flags;
      std::string kind;
    };
    // The tolerance box surrounds the press and is open on its right. At 1:1 a press at x 54 spans
    // 50 to 58 and takes the anchor at 50; a press at x 46 spans 42 to 50, misses it and falls
    // through to the outline, which passes within reach. The control points at (40, 40) and (60,
    // 40) also lie on A's outline, so those rows show that they win over it.
    const Spot spots[] = {
        {"lower-left corner", left + t / 2, bottom + t / 2, 0, "scale 0"},
        {"lower-right corner", right - t / 2, bottom - t / 2, 0, "scale 1"},
        {"upper-left corner", left, top, 0, "scale 2"},
        {"upper-right corner", right + t / 2, top - t / 2, 0, "scale 3"},
        {"rotation handle", std::trunc((left + right) * kUnit / 2) / kUnit + t / 2, top - t / 2, 0, "rotate"},
        {"selected anchor", base(50) + t / 2, base(50) - t / 2, 0, "anchor 1"},
        {"anchor at the box's left edge", base(50) + t, base(50), 0, "anchor 1"},
        {"anchor just right of the box: the outline", base(50) - t, base(50), 0, "outline"},
        {"incoming control point", base(40) - t / 2, base(40), 0, "in 1"},
        {"outgoing control point", base(60), base(40) + t / 2, 0, "out 1"},
        {"Alt: the outline still grabs the anchor", base(50), base(50), kAlt, "anchor 1"},
        {"unselected anchor on the selected outline", base(80) + t / 2, base(20) + t / 2, 0, "anchor 2"},
        {"selected outline", base(95), base(55), 0, "outline"},
        {"unselected path's anchor: its outline", base(150), base(30), 0, "outline"},
        {"nothing", base(60), base(120), 0, "nothing"},
    };
    for (const Spot& s : spots) {
      picture->toolButtonDown(spot(s.x, s.y, s.flags, z.value));
      EXPECT_EQ(pressKind(*tool), s.kind) << s.name;
      picture->toolButtonUp(spot(s.x, s.y, s.flags, z.value));
      // The click selected by it; put A back.
      a->selected = 1;
      a->selectAnchor(1, false);
      // The click on B's outline selected B, while the table counts on B being unselected.
      sheet().paths().getPathAtIndex(1)->selected = 0;
    }
    // The outline of B is what the press on it found.
    picture->toolButtonDown(spot(base(170), base(30), 0, z.value));
    EXPECT_EQ(tool->hitPath, sheet().paths().getPathAtIndex(1));
    picture->toolButtonUp(spot(base(170), base(30), 0, z.value));
  }
}

TEST_F(ArrowToolTest, TheHandleTestsMeasureTheFrameAndNameTheOppositeCorner) {
  addPath(sheet(), {{40, 40}, {100, 80}}, true);
  // The frame: (30, 30) to (110, 90).
  EXPECT_TRUE(tool->isScaleHandleHit(spot(110, 90), *picture));
  // The corner number names the handle under the press: 0 lower left, 1 lower right, 2 upper left,
  // 3 upper right. The fixed point is the corner diagonally across, here (30, 30), and the paths
  // receive the same point for the transform.
  EXPECT_EQ(tool->scaleCorner, 3);
  EXPECT_EQ(tool->fixedPoint, px(30, 30));
  EXPECT_EQ(paths().transformFixedPoint, px(30, 30));
  EXPECT_DOUBLE_EQ(tool->frameWidth, 80.0);
  EXPECT_DOUBLE_EQ(tool->frameHeight, 60.0);
  // The middle of the top edge, (30 + 110) / 2 = 70, belongs to rotation alone.
  EXPECT_FALSE(tool->isScaleHandleHit(spot(70, 90), *picture));
  EXPECT_TRUE(tool->isRotateHandleHit(spot(70, 90), *picture));
  // The centre is (70, 60), so the press lies straight above it and the start angle is a quarter
  // turn.
  EXPECT_DOUBLE_EQ(tool->startAngle, std::atan2(1.0, 0.0));
  // A zoom of 0 or less is read as 1:1.
  EXPECT_TRUE(tool->isScaleHandleHit(spot(30 + 3.9, 30, 0, 0), *picture));
  // At 26 the box ends just at the corner's 30 and excludes it, while 33.9 above still reaches
  // back to it.
  EXPECT_FALSE(tool->isScaleHandleHit(spot(30 - 4, 30, 0, -5), *picture));

  // An anchor whose incoming control point lies on it: Alt takes the
  // control point.
  Path* cusp = addPath(sheet(), {{140, 20}, {180, 20}}, true);
  // Point 2 is the incoming control point of anchor 1, which itself is point 3.
  cusp->points()[2] = cusp->anchorAt(1);
  cusp->selectAnchor(1, false);
  EXPECT_TRUE(tool->isHit(spot(180, 20), *picture));
  EXPECT_EQ(pressKind(*tool), "anchor 1");
  // No press comes between these direct calls, and pressKind looks at this flag before the control
  // point's, so a value left from the first call would hide the second result.
  tool->anchorHit = false;
  EXPECT_TRUE(tool->isHit(spot(180, 20, kAlt), *picture));
  EXPECT_EQ(pressKind(*tool), "in 1");

  // With the first sheet current instead of the path sheet there is nothing to hit, even at the
  // frame corner found above.
  picture->setCurrentSheet(picture->getSheetAtIndex(0));
  EXPECT_FALSE(tool->isScaleHandleHit(spot(110, 90), *picture));
  EXPECT_FALSE(tool->isHit(spot(40, 40), *picture));
}

TEST_F(ArrowToolTest, MovesWithin200MillisecondsAreIgnoredAndALaterOneDrags) {
  Path* path = addPath(sheet(), {{40, 40}, {100, 40}}, false);
  picture->toolButtonDown(spot(70, 40));
  ASSERT_EQ(pressKind(*tool), "outline");
  // Exactly the delay is not enough; the single millisecond added below makes the same move count.
  advanceMsCountForTesting(200);
  EXPECT_EQ(picture->toolMouseMove(spot(80, 50)), 0);
  EXPECT_FALSE(tool->dragging);
  EXPECT_EQ(path->anchorAt(0), px(40, 40));
  advanceMsCountForTesting(1);
  EXPECT_EQ(picture->toolMouseMove(spot(80, 50)), 1);
  EXPECT_TRUE(tool->dragging);
  // The step is taken from the press at (70, 40), so the path moves by (10, 10); the ignored move
  // has left no trace.
  EXPECT_EQ(path->anchorAt(0), px(50, 50));
  EXPECT_EQ(path->selected, 1) << "the dragged path becomes selected";
  // Back at the last handled place: nothing to do.
  EXPECT_EQ(picture->toolMouseMove(spot(80, 50)), 0);
  picture->toolButtonUp(spot(80, 50));

  // Released within the delay: a click, nothing moves. The counter wraps.
  setMsCountForTesting(0xFFFFFF00u);
  // The path now runs from (50, 50) to (110, 50), so this press lands on its outline again.
  picture->toolButtonDown(spot(80, 50));
  // Unsigned subtraction gives 0x10 - 0xFFFFFF00 = 0x110, which is 272; comparing the raw counters
  // would make time run backwards.
  setMsCountForTesting(0x10);  // 272 ms later
  EXPECT_EQ(picture->toolMouseMove(spot(90, 50)), 1) << "the elapsed time is taken across the wrap";
  picture->toolButtonUp(spot(90, 50));
  setMsCountForTesting(5000);
  picture->toolButtonDown(spot(90, 50));
  advanceMsCountForTesting(150);
  EXPECT_EQ(picture->toolMouseMove(spot(120, 80)), 0);
  // Though 30 pixels away from the press, the release is handled as a click and reports a change.
  // The anchor's x of 60 comes from the two earlier drags of 10 each.
  EXPECT_EQ(picture->toolButtonUp(spot(120, 80)), 1);
  EXPECT_EQ(path->anchorAt(0), px(60, 50));
}

TEST_F(ArrowToolTest, DragsMoveAnchorsControlPointsAndPathsAndRenderOnceAtTheRelease) {
  struct Case {
    const char* name;
    FixedLocation press;
    std::vector<FixedLocation> moves;
    FixedLocation release;
    // Points of the dragged path V after the gesture, and W's first anchor.
    std::vector<IPoint> v;
    IPoint w;
  };
  // V: (40, 40) to (100, 40), its control points (60, 40) and (80, 40),
  // its last anchor selected; W: (40, 100) to (100, 100), selected.
  const Case cases[] = {
      {"anchor", spot(100, 40), {spot(105, 45), spot(110, 50)}, spot(110, 60),
       {px(40, 40), px(60, 40), px(90, 60), px(110, 60)}, px(40, 100)},
      {"control point", spot(80, 40), {spot(80, 50), spot(85, 50)}, spot(85, 55),
       {px(40, 40), px(60, 40), px(85, 55), px(100, 40)}, px(40, 100)},
      // Shift keeps the control point on its line; the last step is free.
      {"control point with Shift", spot(80, 40, kShift), {spot(75, 50, kShift), spot(70, 60, kShift)}, spot(70, 62),
       {px(40, 40), px(60, 40), px(70, 42), px(100, 40)}, px(40, 100)},
      {"selected path with the others", spot(70, 40), {spot(70, 45), spot(72, 45)}, spot(72, 50),
       {px(42, 50), px(62, 50), px(82, 50), px(102, 50)}, px(42, 110)},
  };
  // The Shift case shows that each step is taken from the last handled place. The moves to (75,
  // 50) and (70, 60) slide the control point along its level line to (70, 40), and the free
  // release two pixels higher adds just those two, giving (70, 42).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshPicture();
    Path* v = addPath(sheet(), {{40, 40}, {100, 40}}, true);
    v->selectAnchor(1, false);
    Path* w = addPath(sheet(), {{40, 100}, {100, 100}}, true);
    // The paths were added without being drawn. Rendering them first makes the snapshot a true
    // picture of the starting state, for comparison both during the drag and after the undo.
    render();
    // Cleared after the setup, so the flag found below can only come from the gesture.
    picture->setModified(false);
    const std::vector<uint32_t> before = pixelsOf(sheet());
    const int32_t steps = picture->undoHistory()->undoCount();

    picture->toolButtonDown(c.press);
    advanceMsCountForTesting(ArrowTool::kDragDelayMs + 1);
    for (const FixedLocation& l : c.moves) EXPECT_EQ(picture->toolMouseMove(l), 1);
    EXPECT_TRUE(pixelsOf(sheet()) == before) << "nothing is rendered while the button is held";
    EXPECT_EQ(picture->toolButtonUp(c.release), 1);

    // A moved anchor takes its control point along: in the first case (80, 40) goes to (90, 60)
    // with the anchor's step of (10, 20).
    EXPECT_EQ(v->points(), IPointArray(c.v.begin(), c.v.end()));
    EXPECT_EQ(w->anchorAt(0), c.w);
    EXPECT_TRUE(picture->isModified());
    // Two moves and a release together make a single undo step.
    EXPECT_EQ(picture->undoHistory()->undoCount(), steps + 1);
    const std::vector<uint32_t> released = pixelsOf(sheet());
    EXPECT_FALSE(released == before);
    render();
    // Another rendering changes no pixel, so the release had already drawn the final points and
    // not those of the last move.
    EXPECT_TRUE(pixelsOf(sheet()) == released) << "the release rendered the final paths";

    picture->undo();
    EXPECT_EQ(paths().getPathAtIndex(0)->points(), IPointArray({px(40, 40), px(60, 40), px(80, 40), px(100, 40)}));
    // No render() comes before this check: the undo itself must bring back the pixels along with
    // the points.
    EXPECT_TRUE(pixelsOf(sheet()) == before);
  }

  // An unselected path dragged: it alone becomes selected.
  freshPicture();
  Path* v = addPath(sheet(), {{40, 40}, {100, 40}}, false);
  Path* w = addPath(sheet(), {{40, 100}, {100, 100}}, true);
  gesture(spot(70, 40), {spot(70, 45)}, spot(70, 46));
  EXPECT_EQ(v->selected, 1);
  // W loses its selection as the drag of V begins, so it stays where it was, unlike in the last
  // table case, where both paths were selected.
  EXPECT_EQ(w->selected, 0);
  EXPECT_EQ(v->anchorAt(0), px(40, 46));
  EXPECT_EQ(w->anchorAt(0), px(40, 100));
}

TEST_F(ArrowToolTest, TheCornerHandleScalesAboutTheOppositeCorner) {
  Path* path = addPath(sheet(), {{40, 40}, {100, 80}}, true);
  // The frame (30, 30) to (110, 90), 80 x 60; its upper-right corner
  // pulled to (190, 120): twice the width and one and a half the height.
  picture->toolButtonDown(spot(110, 90));
  ASSERT_TRUE(tool->scaling);
  // The mode is 2 while scaling, 1 while rotating and 0 when no transform is previewed.
  EXPECT_EQ(paths().transformMode, 2);
  advanceMsCountForTesting(ArrowTool::kDragDelayMs + 1);
  EXPECT_EQ(picture->toolMouseMove(spot(190, 120)), 1);
  // Factors are the pointer's distance from the fixed corner over the frame's size at the press:
  // (190 - 30) / 80 = 2 and (120 - 30) / 60 = 1.5.
  EXPECT_DOUBLE_EQ(paths().scaleX, 2.0);
  EXPECT_DOUBLE_EQ(paths().scaleY, 1.5);
  EXPECT_EQ(paths().transformFixedPoint, px(30, 30));
  EXPECT_TRUE(picture->isDirty());
  EXPECT_EQ(path->anchorAt(1), px(100, 80)) << "only previewed while held";
  // Taken after the move, so any difference found below was made by the release alone.
  const std::vector<uint32_t> unrendered = pixelsOf(sheet());
  const int32_t steps = picture->undoHistory()->undoCount();
  EXPECT_EQ(picture->toolButtonUp(spot(190, 120)), 1);
  const std::vector<uint32_t> released = pixelsOf(sheet());
  EXPECT_FALSE(released == unrendered);
  render();
  EXPECT_TRUE(pixelsOf(sheet()) == released) << "the release rendered the scaled path";
  EXPECT_EQ(paths().transformMode, 0);
  EXPECT_FALSE(tool->scaling);
  // Distances from (30, 30) are multiplied: 10 by 2 gives x 50 and 10 by 1.5 gives y 45; likewise
  // 70 and 50 lead to (170, 105).
  EXPECT_EQ(path->anchorAt(0), px(50, 45));
  EXPECT_EQ(path->anchorAt(1), px(170, 105));
  EXPECT_EQ(picture->dirtyRect(), IRectangle(picture->size()));
  EXPECT_EQ(picture->undoHistory()->undoCount(), steps + 1);
  picture->undo();
  EXPECT_EQ(paths().getPathAtIndex(0)->anchorAt(1), px(100, 80));

  // Across the fixed corner the factor turns negative: mirrored.
  freshPicture();
  path = addPath(sheet(), {{40, 40}, {100, 80}}, true);
  // (-50 - 30) / 80 is -1 across, while the height keeps its factor of 1, so only x is mirrored.
  gesture(spot(110, 90), {spot(-50, 90)}, spot(-50, 90));
  EXPECT_EQ(path->anchorAt(0), px(20, 40)) << "x 40 about 30 by -1";
  EXPECT_EQ(path->anchorAt(1), px(-40, 80));
}

TEST_F(ArrowToolTest, TheRotationHandleTurnsAQuarterAboutTheFrameCentre) {
  Path* path = addPath(sheet(), {{70, 40}, {70, 80}}, true);
  // The frame (60, 30) to (80, 90): the handle at (70, 90), the centre
  // (70, 60). Dragged straight right of the centre: a quarter turn
  // clockwise.
  picture->toolButtonDown(spot(70, 90));
  ASSERT_TRUE(tool->rotating);
  EXPECT_EQ(paths().transformMode, 1);
  EXPECT_DOUBLE_EQ(tool->startAngle, std::atan2(30.0, 0.0));
  advanceMsCountForTesting(ArrowTool::kDragDelayMs + 1);
  EXPECT_EQ(picture->toolMouseMove(spot(120, 60)), 1);
  // The pointer's angle about the centre is now 0 and the start angle was a quarter turn, so the
  // difference is negative, which is clockwise with y growing upward.
  EXPECT_DOUBLE_EQ(paths().transformAngle, -std::atan2(1.0, 0.0));
  // The square about the centre that holds every turn (radius 20), grown
  // by 20.
  EXPECT_EQ(picture->dirtyRect(), IRectangle(30, 20, 110, 100));
  EXPECT_EQ(path->anchorAt(1), px(70, 80)) << "only previewed while held";
  const std::vector<uint32_t> unrendered = pixelsOf(sheet());
  const int32_t steps = picture->undoHistory()->undoCount();
  EXPECT_EQ(picture->toolButtonUp(spot(120, 60)), 1);
  const std::vector<uint32_t> released = pixelsOf(sheet());
  EXPECT_FALSE(released == unrendered);
  render();
  EXPECT_TRUE(pixelsOf(sheet()) == released) << "the release rendered the turned path";
  EXPECT_EQ(paths().transformMode, 0);
  // The turned coordinates pass through sine and cosine and end as whole units, so a difference of
  // two units is allowed. (70, 40) lies 20 below the centre and ends 20 to its left.
  EXPECT_NEAR(path->anchorAt(0).x(), px(50, 60).x(), 2);
  EXPECT_NEAR(path->anchorAt(0).y(), px(50, 60).y(), 2);
  EXPECT_NEAR(path->anchorAt(1).x(), px(90, 60).x(), 2);
  EXPECT_NEAR(path->anchorAt(1).y(), px(90, 60).y(), 2);
  EXPECT_EQ(picture->undoHistory()->undoCount(), steps + 1);
  picture->undo();
  EXPECT_EQ(paths().getPathAtIndex(0)->anchorAt(1), px(70, 80));
}

TEST_F(ArrowToolTest, TheRubberBandSelectsThePathsWhollyInsideIt) {
  // The band from (20, 20) to (10, 10): the left and bottom edges inside,
  // the right and top ones outside.
  Path* inside = addPath(sheet(), {{10, 12}, {19.99, 12}}, false);
  // Starts selected so that the band is seen to take a selection away as well as to give one. Its
  // anchor at x 20 lies on the band's open right edge, while 19.99 above is still inside.
  Path* edge = addPath(sheet(), {{12, 14}, {20, 14}}, true);
  Path* empty = new Path();
  empty->selected = 0;
  sheet().paths().addPath(empty);
  // An arbitrary small rectangle, so finding the whole picture there afterwards shows that the
  // gesture set it.
  picture->setDirtyRect(IRectangle(1, 2, 3, 4));
  // The press is 6 pixels above the nearest anchor and outline, beyond the tolerance of 4, so it
  // starts a band. It is pulled down and to the left, so the corners have to be put in order
  // before paths are tested.
  EXPECT_EQ(gesture(spot(20, 20), {spot(15, 15), spot(10, 10)}, spot(10, 10)), 1);
  EXPECT_TRUE(tool->rubberBand);
  EXPECT_EQ(inside->selected, 1);
  EXPECT_EQ(edge->selected, 0) << "an anchor on the band's right edge is outside";
  EXPECT_EQ(empty->selected, 1) << "a path without anchors is inside any band";
  EXPECT_EQ(picture->dirtyRect(), IRectangle(picture->size()));
  EXPECT_TRUE(picture->isDirty());
}

TEST_F(ArrowToolTest, AClickSelectsByThePressModifiers) {
  struct Case {
    const char* name;
    FixedLocation click;
    int32_t result;
    // After the click: P's and Q's selected flags, P's anchors 0 and 1.
    std::string state;
  };
  // P: (40, 40) to (100, 40), selected, anchor 0 selected; Q: (40, 100) to
  // (100, 100), selected, anchor 1 selected.
  const Case cases[] = {
      {"plain on P's anchor 1", spot(100, 40), 1, "P1 Q0 01 Q00"},
      {"plain on P's outline", spot(70, 40), 1, "P1 Q0 10 Q00"},
      {"plain on nothing", spot(70, 70), 1, "P0 Q0 00 Q00"},
      {"Shift on P's anchor 1", spot(100, 40, kShift), 1, "P1 Q1 11 Q01"},
      {"Ctrl on P's anchor 0", spot(40, 40, kCtrl), 1, "P1 Q1 00 Q01"},
      {"Ctrl on P's outline", spot(70, 40, kCtrl), 1, "P0 Q1 00 Q01"},
      {"Alt", spot(70, 40, kAlt), 0, "P1 Q1 10 Q01"},
      {"Ctrl and Shift", spot(70, 40, kCtrl | kShift), 0, "P1 Q1 10 Q01"},
  };
  // A plain click clears everything else, though on an outline the path keeps its own anchor
  // selection. Shift adds to what is selected, and Ctrl takes away the selected anchor or the path
  // with its anchors. Alt, or Ctrl with Shift, changes nothing and returns 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshPicture();
    Path* p = addPath(sheet(), {{40, 40}, {100, 40}}, true);
    p->selectAnchor(0, false);
    Path* q = addPath(sheet(), {{40, 100}, {100, 100}}, true);
    q->selectAnchor(1, false);
    // Emptied first, so the full rectangle expected below can only have been set by the click.
    picture->setDirtyRect(IRectangle());
    picture->toolButtonDown(c.click);
    EXPECT_EQ(picture->toolButtonUp(c.click), c.result);
    auto flag = [](const Path& path, uint32_t i) { return std::to_string(path.anchorRecord(i).selected); };
    EXPECT_EQ("P" + std::to_string(p->selected) + " Q" + std::to_string(q->selected) + " " + flag(*p, 0) +
                  flag(*p, 1) + " Q" + flag(*q, 0) + flag(*q, 1),
              c.state);
    if (c.result) {
      EXPECT_EQ(picture->dirtyRect(), IRectangle(picture->size()));
    }
  }
}

TEST_F(ArrowToolTest, AHandlePressReleasedWithoutAMoveIsAClickOnNothingAndEndsThePreview) {
  // For the frame from (30, 30) to (110, 90) these are the upper-right corner and the rotation
  // handle.
  for (const FixedLocation& handle : {spot(110, 90), spot(70, 90)}) {
    freshPicture();
    Path* path = addPath(sheet(), {{40, 40}, {100, 80}}, true);
    // Gives the click an anchor selection to clear, besides that of the path.
    path->selectAnchor(0, false);
    picture->toolButtonDown(handle);
    // The press alone starts the preview, so a release without a drag has to end it too.
    EXPECT_NE(paths().transformMode, 0);
    EXPECT_EQ(picture->toolButtonUp(handle), 1);
    EXPECT_EQ(paths().transformMode, 0) << "no preview outlasts the gesture";
    EXPECT_EQ(path->selected, 0);
    EXPECT_EQ(path->anchorRecord(0).selected, 0);
    // Ending the preview must not apply it: the points stay as they were.
    EXPECT_EQ(path->anchorAt(1), px(100, 80));
  }
}
