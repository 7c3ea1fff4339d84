// The gradient and shape tools on real pictures: the renders as tables of
// pixels, the drag's geometry by the modifiers, the settings, and the
// render threads (stopped by a new render, by another tool's render into
// the same picture and by the picture's destruction).
#include "tools/GradationTool.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/IProfile.h"
#include "platform/ui/GuiThread.h"
#include "tests/tools/ThreadRecorder.h"
#include "tests/tools/ToolFixture.h"

namespace {

// Blue, green, red, alpha.
constexpr PixelColor kF{0, 0, 255, 255};
// F, B and T each fill one colour channel of their own, so a mixed pixel tells its shares: a red
// of 170 beside a green of 85 is two parts F and one part T.
constexpr PixelColor kB{255, 0, 0, 255};
constexpr PixelColor kT{0, 255, 0, 255};
// Put into the tool in place of the mode it read from the settings.
constexpr uint8_t kSetMode = 254;

// A row of a pixel table. The pixels not listed go unchecked, so an edge is pinned by two rows,
// one on each side of it.
struct Expected {
  int32_t x, y;
  PixelColor colour;  // alpha 0: the picture's blank pixel
};

class GradationToolTest : public ToolFixture {
protected:
  // Runs anew before each test, so a test that changes a colour of the model leaves the next one
  // its F, B and T.
  void SetUp() override {
    ToolFixture::SetUp();
    model().setForeColor(kF);
    model().setBackColor(kB);
    model().setThirdColor(kT);
  }

  // Renders the tool's geometry into `picture` as a press and a release
  // without a move do, and waits for the render.
  static void renderOnce(GradationTool& tool, Picture& picture) {
    // The picture's mouse calls reach this tool until the end of the function. Both calls are at
    // (0, 0) with no move between, so the geometry already in the tool's fields is the one
    // rendered.
    CurrentTool current(tool);
    EXPECT_EQ(picture.toolButtonDown(at(0, 0)), 0);
    EXPECT_EQ(picture.toolButtonUp(at(0, 0)), 0);
    // The render has a thread of its own: before this wait neither the pixels nor isRendering()
    // have settled.
    picture.waitForJobs();
    EXPECT_FALSE(tool.isRendering());
  }

  // The tool's render of g0 .. g1 into a new picture in the set mode, so
  // that each painted colour is stored as it is.
  static std::unique_ptr<Picture> rendered(GradationTool& tool, IPoint g0, IPoint g1, ISize size) {
    // The geometry goes straight into the fields, past the drag and its modifiers, so corners
    // outside the picture and reversed directions arrive as they stand.
    tool.x0 = g0.x();
    tool.y0 = g0.y();
    tool.x1 = g1.x();
    tool.y1 = g1.y();
    tool.drawType = kSetMode;
    auto picture = blankPicture(size.width(), size.height());
    renderOnce(tool, *picture);
    return picture;
  }

  static void expectPixels(const Picture& picture, const std::vector<Expected>& table) {
    // Read from a new picture rather than written down here, so the tables follow whatever a new
    // sheet starts with.
    const PixelColor blank = sheetPixelAt(*blankPicture(1, 1), 0, 0);
    for (const Expected& e : table) {
      // An alpha of 0 in the table is a marker, not a colour: the other channels of such a row are
      // ignored.
      const PixelColor want = e.colour.alpha == 0 ? blank : e.colour;
      const PixelColor got = sheetPixelAt(picture, e.x, e.y);
      EXPECT_EQ(got, want) << "at (" << e.x << ", " << e.y << "): " << got.blue << " " << got.green << " "
                           << got.red << " " << got.alpha;
    }
  }
};

// Value-initialised, so its alpha is 0 and expectPixels takes it for the marker.
constexpr PixelColor kBlank{};
// Halfway from F to B is 127.5 in both channels and each drops its fraction, so blue and red add
// up to 254, not 255.
constexpr PixelColor kHalf{127, 0, 127, 255};

// Both ends belong to the gradient: 10 and 20 are painted, 9 and 21 stay blank unless the outside
// is filled. Where the drag lies across its axis doesn't matter, as rows 0 and 2 get the colours
// of a drag along y = 1.
TEST_F(GradationToolTest, LinearGradientsAlongAnAxisPaintWholeColumnsAndRows) {
  struct Case {
    const char* name;
    IPoint g0, g1;
    ISize size;
    bool fillOutRange;
    std::vector<Expected> pixels;
  };
  // With the outside filled, the side before the start takes F and the side past the end B. The
  // drag's direction decides, not the coordinate: dragged from 20 to 10, x = 29 is F and x = 0 is
  // B.
  const Case cases[] = {
      {"x 10 to 20", {10, 1}, {20, 1}, {30, 3}, false,
       {{9, 0, kBlank}, {10, 0, kF}, {10, 2, kF}, {15, 1, kHalf}, {20, 2, kB}, {21, 0, kBlank}}},
      {"x 10 to 20, outside too", {10, 1}, {20, 1}, {30, 3}, true,
       {{0, 0, kF}, {9, 2, kF}, {15, 1, kHalf}, {21, 0, kB}, {29, 2, kB}}},
      {"x 20 to 10, outside too", {20, 1}, {10, 1}, {30, 3}, true,
       {{20, 0, kF}, {29, 1, kF}, {15, 1, kHalf}, {10, 2, kB}, {0, 0, kB}}},
      {"y 2 to 6", {3, 2}, {3, 6}, {5, 10}, false,
       {{0, 1, kBlank}, {0, 2, kF}, {4, 4, kHalf}, {2, 6, kB}, {2, 7, kBlank}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HorizontalGrad tool;
    tool.fillOutRange = c.fillOutRange;
    tool.antiAlias = 1;  // no part in an axis-aligned drag
    // The picture is a temporary that lives to the end of this statement, long enough for the
    // reference expectPixels takes.
    expectPixels(*rendered(tool, c.g0, c.g1, c.size), c.pixels);
  }
}

TEST_F(GradationToolTest, LinearGradientsInAGeneralDirectionAndTheirAntiAliasedEdges) {
  struct Case {
    const char* name;
    IPoint g0, g1;
    bool antiAlias, fillOutRange;
    std::vector<Expected> pixels;
  };
  // A pixel's value is its projection on the drag. For (3, 2) in the first row that is (1 * 4 + 0
  // * 4) / 32 = 1/8: blue 31.875 and red 223.125, stored as 31 and 223. (0, 8) gives (-8 + 24) /
  // 32 = 1/2, the same as (4, 4).
  const Case cases[] = {
      // Equal values along each right-angle line; F on the start's, B on
      // the end's.
      {"diagonal", {2, 2}, {6, 6}, false, false,
       {{2, 2, kF}, {6, 6, kB}, {4, 4, kHalf}, {0, 8, kHalf}, {3, 2, {31, 0, 223, 255}}, {0, 0, kBlank},
        {9, 9, kBlank}}},
      {"diagonal, outside too", {2, 2}, {6, 6}, false, true, {{0, 0, kF}, {1, 2, kF}, {9, 9, kB}, {4, 4, kHalf}}},
      // Nine samples inside: their mean. On the start's line some samples
      // lie beyond it and count as the blank pixel laid over white.
      {"anti-aliased", {2, 2}, {8, 5}, true, false,
       {{4, 3, {84, 0, 170, 255}}, {2, 2, {117, 113, 250, 141}}, {8, 5, {248, 113, 119, 141}}, {1, 2, kBlank},
        {9, 5, kBlank}}},
      {"anti-aliased, outside too", {2, 2}, {8, 5}, true, true,
       {{4, 3, {84, 0, 170, 255}}, {2, 2, {4, 0, 250, 255}}, {8, 5, {248, 0, 6, 255}}, {1, 2, kF}, {9, 5, kB}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HorizontalGrad tool;
    // The start's pixel (2, 2) gets alpha 141 because five of its nine samples lie inside: 255 * 5
    // / 9 = 141.67. With the outside filled the other four count as F, and the alpha is 255 again.
    tool.antiAlias = c.antiAlias;
    tool.fillOutRange = c.fillOutRange;
    expectPixels(*rendered(tool, c.g0, c.g1, {10, 10}), c.pixels);
  }
}

// The expected values agree with the larger of the two distances from the centre, each over its
// half side: (7, 5) in the box (2, 2) .. (8, 6) gives max(2/3, 1/2) = 2/3. Its red is 84 here,
// while the ellipse's table has 85 at the same 2/3, so the two can't share a constant.
TEST_F(GradationToolTest, RectangularGradientsRunFromTheCentreToTheLowEdgesInsideTheirBands) {
  // The inside is mn .. mx - 1: F in the centre, B on the row mn.y and the
  // column mn.x, one step short of B on mx - 1.
  constexpr PixelColor kTwoThirds{170, 0, 84, 255};
  struct Case {
    const char* name;
    IPoint g1;
    bool outLine, fillOutRange;
    int32_t width;
    std::vector<Expected> pixels;
  };
  // An outline of width 3 covers columns 1 to 3 and 7 to 9, so the centre (5, 4) still shows F.
  // The outline reaches mx, which the gradient doesn't: (8, 6) is T with an outline and blank
  // without.
  const Case cases[] = {
      {"plain", {8, 6}, false, false, 0,
       {{2, 2, kB}, {2, 5, kB}, {5, 4, kF}, {7, 5, kTwoThirds}, {8, 6, kBlank}, {1, 1, kBlank}}},
      {"outside too", {8, 6}, false, true, 0, {{5, 4, kF}, {8, 6, kB}, {1, 1, kB}, {11, 9, kB}}},
      {"outline 1 on the edges", {8, 6}, true, false, 1,
       {{2, 2, kT}, {8, 6, kT}, {5, 6, kT}, {8, 4, kT}, {5, 2, kT}, {3, 3, kTwoThirds}, {1, 2, kBlank},
        {9, 6, kBlank}, {5, 7, kBlank}}},
      {"outline 3 centred on the edges", {8, 6}, true, false, 3,
       {{1, 1, kT}, {9, 7, kT}, {3, 4, kT}, {0, 2, kBlank}, {10, 4, kBlank}, {5, 4, kF}}},
      {"one pixel wide: B throughout", {3, 8}, false, false, 0, {{2, 2, kB}, {2, 7, kB}, {3, 5, kBlank}}},
      {"no height: the outside alone", {8, 2}, false, true, 0, {{2, 2, kB}, {5, 2, kB}, {5, 5, kB}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectGrad tool;
    tool.outLine = c.outLine;
    tool.outLineWidth = c.width;
    tool.fillOutRange = c.fillOutRange;
    expectPixels(*rendered(tool, {2, 2}, c.g1, {12, 10}), c.pixels);
  }
}

// The value is the length of (dx / 4, dy / 3) from the centre: (7, 3) is 3/4, so blue is 191 and
// red 63, and (4, 5) is 2/3.
TEST_F(GradationToolTest, EllipticalGradientsByTheMeasureWithOutlineAndAntiAliasedRim) {
  // The ellipse inscribed in (0, 0) .. (8, 6): centre (4, 3), half axes
  // 4 and 3.
  struct Case {
    const char* name;
    bool antiAlias, fillOutRange, outLine;
    int32_t width;
    std::vector<Expected> pixels;
  };
  // (8, 3) lies on the rim, yet the plain row leaves it blank, as with w = 0 the work box ends
  // before x = 8. The anti-aliased row passes width 1 with the outline off, which moves that limit
  // to 9 and lets the rim's samples in.
  const Case cases[] = {
      // The work box leaves out mx.x + w and mx.y + w.
      {"plain", false, false, false, 0,
       {{4, 3, kF}, {6, 3, kHalf}, {7, 3, {191, 0, 63, 255}}, {4, 5, {170, 0, 85, 255}}, {8, 3, kBlank},
        {4, 6, kBlank}, {0, 0, kBlank}}},
      {"outside too, beyond the work box as well", false, true, false, 0,
       {{4, 3, kF}, {0, 0, kB}, {11, 9, kB}}},
      {"outline 2 in T", false, false, true, 2,
       {{8, 3, kT}, {9, 3, kT}, {7, 3, kT}, {6, 3, kHalf}, {4, 3, kF}, {10, 3, kBlank}}},
      // Counted samples only: four of nine on the rim.
      {"anti-aliased", true, false, false, 1,
       {{8, 3, {239, 0, 14, 113}}, {4, 3, {26, 0, 227, 255}}, {10, 3, kBlank}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CircleGrad tool;
    // Anti-aliased, even the centre isn't pure F: the samples around it already lie a little
    // towards the rim, and the mean gives a blue of 26.
    tool.antiAlias = c.antiAlias;
    tool.fillOutRange = c.fillOutRange;
    tool.outLine = c.outLine;
    tool.outLineWidth = c.width;
    expectPixels(*rendered(tool, {0, 0}, {8, 6}, {12, 10}), c.pixels);
  }
}

// The outline lies over the fill: with width 3 around (3, 3) .. (9, 7) the bars take columns 2 to
// 4 and 8 to 10, and F remains between them. The fill alone stops short of the far corner, so (8,
// 6) is F and (9, 7) blank.
TEST_F(GradationToolTest, RectangleShapesFillAndOutline) {
  struct Case {
    const char* name;
    IPoint g1;
    bool fill, outLine;
    int32_t width;
    std::vector<Expected> pixels;
  };
  const Case cases[] = {
      {"width 3 and filled", {9, 7}, true, true, 3,
       {{2, 2, kT}, {10, 8, kT}, {4, 5, kT}, {8, 5, kT}, {6, 6, kT}, {5, 5, kF}, {7, 5, kF}, {1, 5, kBlank},
        {11, 5, kBlank}, {5, 9, kBlank}}},
      {"width 1, not filled", {9, 7}, false, true, 1,
       {{3, 3, kT}, {9, 7, kT}, {6, 3, kT}, {3, 5, kT}, {5, 5, kBlank}, {2, 3, kBlank}, {10, 7, kBlank}}},
      {"filled only", {9, 7}, true, false, 3, {{3, 3, kF}, {8, 6, kF}, {9, 7, kBlank}}},
      {"neither", {9, 7}, false, false, 3, {{3, 3, kBlank}, {5, 5, kBlank}}},
      {"a horizontal line: one bar", {9, 5}, true, true, 3,
       {{2, 4, kT}, {6, 5, kT}, {10, 6, kT}, {6, 7, kBlank}, {6, 3, kBlank}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectArea tool;
    tool.fill = c.fill;
    tool.outLine = c.outLine;
    tool.outLineWidth = c.width;
    // A row that ends at y = 5 also starts there, which makes its drag level; the others start at
    // (3, 3). A new row with a g1.y of 5 would get the level start too.
    expectPixels(*rendered(tool, {3, c.g1.y() == 5 ? 5 : 3}, c.g1, {14, 12}), c.pixels);
  }
}

// Here the rim belongs to the shape: (8, 3) is F, where the elliptical gradient of the same box
// leaves it blank.
TEST_F(GradationToolTest, EllipseShapesFillAndOutlineWithAntiAliasedRims) {
  struct Case {
    const char* name;
    IPoint g0, g1;
    bool antiAlias, fill, outLine;
    int32_t width;
    std::vector<Expected> pixels;
  };
  // Fill and outline mix by samples: (7, 4) has three of T and six of F, so green is 255 * 3 / 9 =
  // 85 and red 170, with full alpha. At (8, 4) seven are T and two uncovered: the colour stays
  // pure T and the alpha falls to 255 * 7 / 9 = 198.
  const Case cases[] = {
      {"filled", {0, 0}, {8, 6}, false, true, false, 0, {{4, 3, kF}, {8, 3, kF}, {9, 3, kBlank}, {0, 0, kBlank}}},
      {"outline 1", {0, 0}, {8, 6}, false, false, true, 1,
       {{8, 3, kT}, {4, 6, kT}, {6, 3, kBlank}, {9, 3, kBlank}, {4, 3, kBlank}}},
      {"outline 3", {0, 0}, {8, 6}, false, false, true, 3,
       {{9, 3, kT}, {7, 3, kT}, {4, 7, kT}, {10, 3, kBlank}, {6, 3, kBlank}}},
      // k covered samples of nine give an alpha of k * M / 9.
      {"anti-aliased fill", {0, 0}, {8, 6}, true, true, false, 0,
       {{8, 3, {0, 0, 255, 113}}, {4, 3, kF}, {10, 3, kBlank}}},
      {"anti-aliased fill and outline mix", {0, 0}, {8, 6}, true, true, true, 1,
       {{8, 3, kT}, {7, 4, {0, 85, 170, 255}}, {6, 5, {0, 113, 141, 255}}, {8, 4, {0, 255, 0, 198}}}},
      {"partly outside the picture", {-4, -3}, {4, 3}, false, true, false, 0,
       {{0, 0, kF}, {3, 0, kF}, {4, 2, kBlank}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CircleArea tool;
    tool.antiAlias = c.antiAlias;
    tool.fill = c.fill;
    tool.outLine = c.outLine;
    tool.outLineWidth = c.width;
    expectPixels(*rendered(tool, c.g0, c.g1, {12, 10}), c.pixels);
  }
}

// Even an empty geometry sends the whole sequence, so whoever reacts to the "NotifyDisable" gets
// the matching "NotifyEnable" as well.
TEST_F(GradationToolTest, DegenerateGeometriesPaintNothingButStillEndTheRender) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<GradationTool>()> make;
    IPoint g0, g1;
  };
  const Case cases[] = {
      {"line of no length", [] { return std::make_unique<HorizontalGrad>(); }, {3, 3}, {3, 3}},
      {"rectangle of no size", [] { return std::make_unique<RectArea>(); }, {3, 3}, {3, 3}},
      {"ellipse of no width", [] { return std::make_unique<CircleGrad>(); }, {3, 1}, {3, 6}},
      {"ellipse of no height", [] { return std::make_unique<CircleArea>(); }, {1, 3}, {6, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tool = c.make();
    // Fill, outline and outside are all switched on, so a blank result is due to the geometry and
    // not to a part that was off.
    tool->fillOutRange = tool->fill = tool->outLine = 1;
    tool->outLineWidth = 3;
    auto picture = blankPicture(8, 8);
    ThreadRecorder recorder;
    // Registered before the render starts, or its first notification could be missed, and taken
    // off again before the recorder's scope ends.
    recorder.handleNotificationsFor(*picture);
    tool->x0 = c.g0.x();
    tool->y0 = c.g0.y();
    tool->x1 = c.g1.x();
    tool->y1 = c.g1.y();
    renderOnce(*tool, *picture);
    EXPECT_EQ(recorder.fromWorker(), (std::vector<std::string>{"NotifyDisable", "NotifyRefresh", "NotifyEnable"}));
    expectPixels(*picture, {{3, 3, kBlank}, {0, 0, kBlank}});
    recorder.stopHandlingNotificationsFor(*picture);
  }
}

// ---------------------------------------------------------------- the drag

TEST_F(GradationToolTest, TheDragsGeometryFollowsTheModifiers) {
  constexpr int32_t kShift = 1, kCtrl = 2;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<GradationTool>()> make;
    IPoint end;
    int32_t flags;
    IPoint g0, g1;
  };
  // Shift snaps the line to a direction but the box and the ellipse to a square, so the cases need
  // both kinds of tool.
  const auto line = [] { return std::make_unique<HorizontalGrad>(); };
  const auto box = [] { return std::make_unique<RectArea>(); };
  const auto ellipse = [] { return std::make_unique<CircleGrad>(); };
  // Every drag starts at (20, 20).
  const Case cases[] = {
      {"plain", line, {30, 24}, 0, {20, 20}, {30, 24}},
      {"Ctrl centres on the press", box, {30, 24}, kCtrl, {10, 16}, {30, 24}},
      {"Shift: (10, 4) stays horizontal", line, {30, 24}, kShift, {20, 20}, {30, 20}},
      {"Shift: (10, 5) turns diagonal", line, {30, 25}, kShift, {20, 20}, {25, 25}},
      {"Shift: (-3, 10) turns vertical", line, {17, 30}, kShift, {20, 20}, {20, 30}},
      {"Shift: (-10, -9) diagonal down-left", line, {10, 11}, kShift, {20, 20}, {11, 11}},
      {"Shift: a square towards the quadrant", box, {12, 26}, kShift, {20, 20}, {14, 26}},
      {"Shift: a straight drag is an empty square", ellipse, {30, 20}, kShift, {20, 20}, {20, 20}},
      {"Ctrl and Shift: a square centred", ellipse, {24, 14}, kCtrl | kShift, {16, 24}, {24, 16}},
      {"Alt plays no part", line, {30, 24}, 4, {20, 20}, {30, 24}},
  };
  // Ctrl mirrors the end at the press: 2 * 20 - 30 = 10 and 2 * 20 - 24 = 16. For a diagonal or a
  // square Shift takes the shorter distance: (12, 26) is (-8, 6) from the press, so the end is
  // (14, 26). With both, the end is snapped first and then mirrored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tool = c.make();
    auto picture = blankPicture(4, 4);
    // The fractions are there to be dropped: 20.5 counts as 20 and 30.75 as 30.
    tool->buttonDown(at(20.5, 20.5, c.flags), *picture);
    // A detour without modifiers. The geometry comes from the press and the last move, so this one
    // must leave no trace.
    tool->mouseMove(at(5, 5), *picture);
    tool->mouseMove(at(c.end.x() + 0.75, c.end.y() + 0.25, c.flags), *picture);
    EXPECT_EQ(IPoint(tool->x0, tool->y0), c.g0);
    EXPECT_EQ(IPoint(tool->x1, tool->y1), c.g1);
  }
}

TEST_F(GradationToolTest, AReleaseWithoutAMoveRendersThePreviousDragAndSelectionMaskModeNothing) {
  CircleArea tool;
  tool.fill = 1;
  tool.outLine = 0;
  tool.antiAlias = 0;
  tool.drawType = kSetMode;
  // A tool never dragged paints nothing.
  auto picture = blankPicture(12, 10);
  renderOnce(tool, *picture);
  expectPixels(*picture, {{0, 0, kBlank}});

  tool.buttonDown(at(0, 0), *picture);
  tool.mouseMove(at(8, 6), *picture);
  // Let go far from the last move: F at (4, 3) shows that the ellipse reaches to the move's (8,
  // 6), not to the release's (1, 1).
  tool.buttonUp(at(1, 1), *picture);
  picture->waitForJobs();
  expectPixels(*picture, {{4, 3, kF}, {9, 3, kBlank}});

  auto again = blankPicture(12, 10);
  // The geometry is remembered but the colour isn't: the next render takes the foreground of its
  // own time.
  model().setForeColor(kT);
  renderOnce(tool, *again);
  expectPixels(*again, {{4, 3, kT}, {9, 3, kBlank}});

  // In the mask mode the drag isn't taken at all: x1 and y1 keep the (8, 6) of the drag before,
  // though this one moves to (10, 9).
  auto masked = blankPicture(12, 10, true);
  tool.buttonDown(at(0, 0), *masked);
  tool.mouseMove(at(10, 9), *masked);
  tool.buttonUp(at(10, 9), *masked);
  EXPECT_FALSE(tool.isRendering());
  EXPECT_EQ(IPoint(tool.x1, tool.y1), IPoint(8, 6));
}

// ---------------------------------------------------------------- settings

TEST_F(GradationToolTest, SettingsAreReadWithDefaultsAndWrittenBackPerTool) {
  // Opens the settings anew at each call, so it sees what is stored and not a tool's field. -999
  // marks a missing key, since 0 and -1 can be stored values.
  const auto read = [&](const char* key) {
    IProfile file = model().openSettings();
    return file.containsKeyName(key) ? file.integerWithKey(key) : -999;
  };
  // Stored before the tools are made, as they read their settings when constructed.
  model().openSettings().addOrReplaceElementWithKey("CircleArea_DrawType", 6);
  {
    HorizontalGrad linear;
    RectGrad rectangular;
    CircleGrad elliptical;
    RectArea rectangle;
    CircleArea ellipse;
    EXPECT_EQ(linear.antiAlias, 1);
    // A tool without this key has 0 in the field, where the linear gradient reads its default of
    // 1.
    EXPECT_EQ(rectangular.antiAlias, 0);
    EXPECT_EQ(rectangular.outLineWidth, 3);
    EXPECT_EQ(rectangle.outLine, 1);
    EXPECT_EQ(rectangle.antiAlias, 0);
    EXPECT_EQ(ellipse.drawType, 6);
    // Defaults are written at once.
    EXPECT_EQ(read("RectArea_OutLine"), 1);
    EXPECT_EQ(read("HorizontalGrad_AntiAlias"), 1);
    EXPECT_EQ(read("RectGrad_OutLineWidth"), 3);
    // The new values reach the settings when the tools are destroyed at the end of this block, so
    // the reads that check them stand after it.
    rectangle.outLineWidth = 7;
    rectangular.outLineWidth = 5;
    elliptical.drawType = 255;
    linear.fillOutRange = 1;
  }
  EXPECT_EQ(read("RectArea_OutLineWidth"), 7);
  EXPECT_EQ(read("RectGrad_OutLineWidth"), 5);
  // The mode set to 255 comes back as a signed byte: 255 - 256 = -1.
  EXPECT_EQ(read("CircleGrad_DrawType"), -1);
  EXPECT_EQ(read("HorizontalGrad_FillOutRange"), 1);
  // Keys a tool has none of are never written.
  EXPECT_EQ(read("RectGrad_AntiAlias"), -999);
  EXPECT_EQ(read("RectArea_FillOutRange"), -999);
}

// ---------------------------------------------------------------- threads

// Holds the first render in its "NotifyDisable" until the picture asks it
// to stop; `later` runs at each later "NotifyDisable".
void holdUntilStopped(ThreadRecorder& recorder, Picture& picture, std::atomic<int>& held,
                      std::function<void()> later = {}) {
  // The hook runs long after this function has returned. It refers to the picture and the counter,
  // which must outlive the renders, but holds its own copy of `later`.
  recorder.hook = [&picture, &held, later](const std::string& id) {
    if (id != "NotifyDisable") return;
    // fetch_add returns the count before the addition: 0 for the first render, which goes on to
    // spin below, while later ones pass. The tests wait for `held` to be 1 to know that a render
    // is caught here.
    if (held.fetch_add(1) != 0) {
      if (later) later();
      return;
    }
    while (!picture.renderStopRequested()) std::this_thread::yield();
  };
}

TEST_F(GradationToolTest, ASecondReleaseStopsTheRunningRenderAndCompletesItsOwn) {
  auto picture = blankPicture(40, 30);
  ThreadRecorder recorder;
  std::atomic<int> held{0};
  holdUntilStopped(recorder, *picture, held);
  recorder.handleNotificationsFor(*picture);
  HorizontalGrad tool;
  tool.x1 = 39;
  tool.fillOutRange = 1;
  tool.startRender(*picture);
  // Without this wait the second start could come before the first render has sent anything, and
  // the list of notifications would be open.
  serveUntil([&] { return held.load() == 1; });
  // This start has to request the first render's stop, or the hook would spin for ever and
  // waitForJobs() never return.
  tool.startRender(*picture);
  picture->waitForJobs();
  EXPECT_FALSE(tool.isRendering());
  // The first left out its refresh and its enable.
  EXPECT_EQ(recorder.fromWorker(),
            (std::vector<std::string>{"NotifyDisable", "NotifyDisable", "NotifyRefresh", "NotifyEnable"}));
  EXPECT_TRUE(picture->isModified());
  recorder.stopHandlingNotificationsFor(*picture);
}

TEST_F(GradationToolTest, ARenderOfAnotherToolIntoThePictureStopsTheFirstBeforeItPaints) {
  auto picture = blankPicture(40, 30);
  RectGrad first;
  CircleArea second;
  first.x1 = second.x1 = 30;
  first.y1 = second.y1 = 20;
  second.fill = 1;
  ThreadRecorder recorder;
  std::atomic<int> held{0};
  // Starts as true, so the check also fails if the second render never reaches its
  // "NotifyDisable".
  std::atomic<bool> firstRunning{true};
  // Asked from the second render's "NotifyDisable": the first must have ended by then, so the two
  // don't paint into the picture at the same time.
  holdUntilStopped(recorder, *picture, held, [&] { firstRunning = first.isRendering(); });
  recorder.handleNotificationsFor(*picture);
  first.startRender(*picture);
  serveUntil([&] { return held.load() == 1; });
  second.startRender(*picture);
  picture->waitForJobs();
  EXPECT_FALSE(firstRunning.load());
  EXPECT_EQ(recorder.fromWorker(),
            (std::vector<std::string>{"NotifyDisable", "NotifyDisable", "NotifyRefresh", "NotifyEnable"}));
  recorder.stopHandlingNotificationsFor(*picture);
}

TEST_F(GradationToolTest, DestroyingThePictureStopsTheRenderAndWaitsForIt) {
  auto picture = blankPicture(40, 30);
  ThreadRecorder recorder;
  std::atomic<int> held{0};
  holdUntilStopped(recorder, *picture, held);
  recorder.handleNotificationsFor(*picture);
  CircleGrad tool;
  tool.x1 = 30;
  tool.y1 = 20;
  tool.startRender(*picture);
  serveUntil([&] { return held.load() == 1; });
  // The destructor requests the stop, which frees the held render, and returns after it has ended.
  // The recorder is still registered here to catch "NotifyClosePicture"; there is no picture left
  // to take it off from afterwards.
  picture.reset();
  EXPECT_FALSE(tool.isRendering());
  const std::vector<std::string> seen = recorder.seen();
  EXPECT_EQ(recorder.fromWorker(), std::vector<std::string>{"NotifyDisable"});
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "NotifyClosePicture"), 1);
}

TEST_F(GradationToolTest, APictureJobsThreadIsWaitedForAndNeverAskedToStop) {
  auto picture = blankPicture(4, 4);
  std::atomic<bool> done{false}, askedToStop{false};
  // Announced before the thread exists. Done by the thread itself, it could come after the
  // picture's destruction.
  picture->jobThreadStarted();
  // The raw pointer is copied before the thread starts, because the reset below changes `picture`
  // itself while the job is still using the object.
  std::thread job([&, p = picture.get()] {
    // Many rounds, to make it likely that the destructor is already waiting while the job looks
    // for a stop request.
    for (int i = 0; i < 200; ++i) {
      askedToStop = askedToStop || p->renderStopRequested();
      std::this_thread::yield();
    }
    // Has to precede jobThreadEnded(): that call lets the destructor go on, after which `done` is
    // checked and the picture may not be touched.
    done = true;
    p->jobThreadEnded();
  });
  picture.reset();
  EXPECT_TRUE(done.load());
  EXPECT_FALSE(askedToStop.load());
  // The thread may still be on its way out after jobThreadEnded(), and a std::thread destroyed
  // while joinable ends the program.
  job.join();
}

}  // namespace
