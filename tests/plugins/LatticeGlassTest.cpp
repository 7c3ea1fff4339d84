// The lattice-glass filter through the relay.
#include <gtest/gtest.h>

#include <vector>

#include "FilterDialogTest.h"
#include "platform/ui/INumericSpinButton.h"
#include "plugins/skeleton/PlugInSkeleton.h"

namespace {

constexpr uint32_t kCellWidth = 113, kBorder = 115, kDepth = 117, kCellHeight = 119;

class LatticeGlassTest : public FilterDialogTest {
public:
  void SetUp() override {
    FilterDialogTest::SetUp();
    loadFilter("LATTICE.so");
  }
  // One run with the cell width and height, border and depth.
  void lattice(int32_t width, int32_t height, int32_t border, int32_t depth) {
    runWith({{kCellWidth, width}, {kCellHeight, height}, {kBorder, border}, {kDepth, depth}});
  }
  static std::vector<int32_t> rgba(int32_t x, int32_t y) {
    const PixelRecord p = host.at(0, x, y);
    return {p.red, p.green, p.blue, p.alpha};
  }
};

PixelRecord grey(int32_t, int32_t, int32_t) { return pixelOf(100, 100, 100, 60); }

}  // namespace

TEST_F(LatticeGlassTest, BandsAlongTheLinesAreLighterAboveAndRightOfThemAndDarkerBelowAndLeft) {
  // Cells of 10 x 10, a border of 3 and a depth of 20: grey 100 moves to
  // 151 or 49; the pixels beyond the bands are neither read nor written.
  host.reset(10, 10, 1, grey);
  lattice(10, 10, 3, 20);
  struct Case {
    int32_t x, y, value;
  } const cases[] = {
      {0, 0, 151},  // on both lines
      {5, 5, 100},  // in the pane
      {5, 1, 49},   // just below the horizontal line
      {5, 9, 151},  // just above it
      {1, 5, 151},  // right of the vertical line
      {9, 5, 49},   // left of it
      {9, 9, 49},   // above and left, as near to both
      {8, 9, 151},  // above and further left
      {1, 1, 49},   // below and right, as near to both
      {1, 2, 151},  // further below and right
      {9, 1, 49},   // below and left
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rgba(c.x, c.y), (std::vector<int32_t>{c.value, c.value, c.value, 60})) << c.x << ", " << c.y;
  }
  int32_t panes = 0;
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) panes += (x >= 3 && x <= 7 && y >= 3 && y <= 7) ? 1 : 0;
  EXPECT_EQ(host.reads, 100 - panes);
  EXPECT_EQ(host.puts.size(), std::size_t(100 - panes));
  EXPECT_EQ(host.puts.front(), 0);
  EXPECT_EQ(host.progress, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

TEST_F(LatticeGlassTest, ChangesOnlyTheValueAndKeepsHue) {
  struct Case {
    const char* name;
    PixelRecord colour;
    int32_t x, y;  // on the defaults' lattice of 50, border 5
    std::vector<int32_t> expected;
  } const cases[] = {
      {"grey on both lines", pixelOf(100, 100, 100), 0, 0, {151, 151, 151, 255}},
      {"pure red on a dark band", pixelOf(255, 0, 0), 25, 1, {204, 0, 0, 255}},
      {"orange on a light band keeps its hue", pixelOf(255, 128, 0), 0, 0, {255, 128, 0, 255}},
      {"orange on a dark band", pixelOf(255, 128, 0), 25, 1, {204, 102, 0, 255}},
      {"a value pushed past 255", pixelOf(250, 250, 250), 0, 0, {255, 255, 255, 255}},
      {"a value pushed below 0", pixelOf(30, 30, 30), 25, 1, {0, 0, 0, 255}},
      {"blue on a light band", pixelOf(20, 40, 160, 7), 1, 25, {26, 52, 211, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.reset(60, 60, 1, [&c](int32_t, int32_t, int32_t) { return c.colour; });
    runWith({});
    EXPECT_EQ(rgba(c.x, c.y), c.expected);
  }
}

TEST_F(LatticeGlassTest, ACellSideOf0DrawsNoLinesAcrossItAndABorderOf0NoBands) {
  struct Case {
    const char* name;
    int32_t width, height, border;
    bool horizontal, vertical;  // whether the lines at y = 0 and at x = 0 shade
  } const cases[] = {
      {"both sides", 10, 10, 3, true, true},
      {"a cell width of 0", 0, 10, 3, true, false},
      {"a cell height of 0", 10, 0, 3, false, true},
      {"both 0", 0, 0, 3, false, false},
      {"a border of 0", 10, 10, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.reset(10, 10, 1, grey);
    lattice(c.width, c.height, c.border, 20);
    EXPECT_EQ(rgba(5, 0)[0], c.horizontal ? 151 : 100);
    EXPECT_EQ(rgba(0, 5)[0], c.vertical ? 151 : 100);
    if (!c.horizontal && !c.vertical) {
      EXPECT_EQ(host.reads, 0);
      EXPECT_TRUE(host.puts.empty());
    }
  }
}
