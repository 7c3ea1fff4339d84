/*
 * Checks how a drag of the line tool becomes a stroke: first the pure geometry of `constrain`,
 * which turns an anchor, an end and the modifier flags into a start and an end, then whole drags
 * sent through the picture. RecordingLine notes the centre of each plain dab on its way to the
 * real tool, so the tests can compare the stroke's ends and number of dabs as well as the coverage
 * left in the picture. The tool has to be current before the press, as the picture passes its
 * mouse calls on to it.
 */
#include "tools/LineDrawTool.h"

#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/ToolFixture.h"

namespace {

using LineDrawToolTest = ToolFixture;

// The line tool, each plain dab's location kept before it is laid.
struct RecordingLine : LineDrawTool {
  // Notes the dab and then lays it as the plain tool would, so that list and pixels describe the
  // same stroke.
  bool plainDab(const FixedLocation& l, Picture& p, uint8_t mode) override {
    dabs.push_back(IPoint(l.x, l.y));
    return LineDrawTool::plainDab(l, p, mode);
  }
  std::vector<IPoint> dabs;  // 16.16
};

TEST(LineConstraintTest, CtrlMirrorsAndShiftSnapsToEightDirections) {
  struct Case {
    const char* name;
    IPoint end;
    int32_t flags;
    IPoint start, constrained;
  };
  // From the anchor (10, 10).
  const Case cases[] = {
      {"free", {30, 21}, 0, {10, 10}, {30, 21}},
      {"Alt is ignored", {30, 21}, 4, {10, 10}, {30, 21}},
      {"Ctrl: the anchor in the middle", {30, 21}, 2, {-10, -1}, {30, 21}},
      {"Shift at 19 degrees: horizontal", {30, 17}, 1, {10, 10}, {30, 10}},
      {"Shift at 31 degrees: diagonal", {30, 22}, 1, {10, 10}, {22, 22}},
      {"Shift at 81 degrees: vertical", {13, 30}, 1, {10, 10}, {10, 30}},
      {"Shift up and left", {-10, 22}, 1, {10, 10}, {-2, 22}},
      {"Shift near the left axis, below it", {-10, 5}, 1, {10, 10}, {-10, 10}},
      {"Shift down and left", {-10, -5}, 1, {10, 10}, {-5, -5}},
      {"Shift straight down", {10, 5}, 1, {10, 10}, {10, 5}},
      {"Shift down and right", {30, -5}, 1, {10, 10}, {25, -5}},
      {"Shift at the anchor", {10, 10}, 1, {10, 10}, {10, 10}},
      {"Shift and Alt", {30, 17}, 5, {10, 10}, {30, 10}},
      {"Ctrl and Shift: snapped, then mirrored", {30, 22}, 3, {-2, -2}, {22, 22}},
  };
  // (30, 22) is (20, 12) from the anchor, 31 degrees, so Shift makes it diagonal with the shorter
  // distance: (22, 22). Ctrl then puts the start at 2 * 10 - 22 = -2. Mirrored before the snap, it
  // would be (-10, -2).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IPoint start, end = c.end;
    LineDrawTool::constrain(IPoint(10, 10), c.flags, start, end);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.constrained);
  }
}

// Nothing is painted before the release; the release paints the line last
// shown as one stroke from its start, wherever the button is let go.
TEST_F(LineDrawToolTest, TheReleasePaintsTheLastLineAsOneStroke) {
  struct Case {
    const char* name;
    uint32_t index;
    uint8_t option;
    IPoint press;
    std::vector<FixedLocation> moves;
    IPoint first, last;
    size_t dabs;
  };
  // The 5-pixel mask at interval 10: a dab a pixel. The 14-pixel one: a
  // spacing of 1.4 pixels.
  const Case cases[] = {
      {"the last move, not the release", 0, 0, {10, 10}, {at(15, 12), at(20, 10)}, {10, 10}, {20, 10}, 11},
      {"snapped by Shift", 0, 0, {10, 10}, {at(20, 13, 1)}, {10, 10}, {20, 10}, 11},
      {"pressed with Ctrl alone: mirrored, not scrolled", 0, 0, {20, 20}, {at(25, 20, 2)}, {15, 20}, {25, 20}, 11},
      {"shorter than a spacing: the start only", 9, 0, {10, 10}, {at(11, 10)}, {10, 10}, {10, 10}, 1},
      {"no move at all", 0, 0, {10, 10}, {}, {10, 10}, {10, 10}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = blankPicture(40, 40);
    RecordingLine line;
    line.brushIndex = c.index;
    line.pressOption = c.option;
    CurrentTool current(line);
    // The press has the flags of the first move, so the Ctrl row begins with Ctrl already held.
    // The fractions of the location must vanish: the first dab is expected on the whole pixel.
    EXPECT_FALSE(p->toolButtonDown(at(c.press.x() + 0.5, c.press.y() + 0.75, c.moves.empty() ? 0 : c.moves[0].flags)));
    for (const FixedLocation& move : c.moves) EXPECT_FALSE(p->toolMouseMove(move));
    EXPECT_TRUE(line.dabs.empty());
    EXPECT_EQ(coverageAt(*p, c.press.x(), c.press.y()), 0u);

    EXPECT_TRUE(p->toolButtonUp(at(35, 35)));
    // Pixels 10 to 20 with both ends make 11 dabs. With brush 9 the line is 1 pixel long, less
    // than the spacing of 1.4, which leaves the start's dab alone.
    ASSERT_EQ(line.dabs.size(), c.dabs);
    EXPECT_EQ(line.dabs.front(), IPoint(c.first.x() * 65536, c.first.y() * 65536));
    EXPECT_EQ(line.dabs.back(), IPoint(c.last.x() * 65536, c.last.y() * 65536));
    EXPECT_EQ(coverageAt(*p, 35, 35), 0u);
    // The area to redraw holds both ends' dabs.
    EXPECT_TRUE(p->dirtyRect().contains(c.first));
    EXPECT_TRUE(p->dirtyRect().contains(c.last));
    // One pixel beside the start: the area must take in the dab's width, not just the line through
    // the centres.
    EXPECT_TRUE(p->dirtyRect().contains(IPoint(c.first.x() - 1, c.first.y())));
  }
}

TEST_F(LineDrawToolTest, ThePressureDabsPaintNothing) {
  for (uint8_t option : {PenTool::kPressSize, PenTool::kPressOpacity}) {
    auto p = blankPicture(32, 32);
    LineDrawTool line;
    line.pressOption = option;
    CurrentTool current(line);
    p->toolButtonDown(at(10, 10));
    p->toolMouseMove(at(20, 10));
    // The release reports whether it painted: true for the plain dabs above, false here.
    EXPECT_FALSE(p->toolButtonUp(at(20, 10))) << int(option);
    EXPECT_EQ(coverageAt(*p, 10, 10), 0u) << int(option);
    EXPECT_EQ(coverageAt(*p, 15, 10), 0u) << int(option);
  }
}

}  // namespace
