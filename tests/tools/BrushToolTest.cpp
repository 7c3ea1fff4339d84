#include "tools/BrushTool.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/TempDir.h"
#include "tests/imagestore/BmpBytes.h"
#include "tests/tools/ToolFixture.h"

namespace {

using BrushToolTest = ToolFixture;

// The coverage plane over a square of `side` pixels from (x0, y0), rows
// from the top.
std::vector<std::vector<uint32_t>> coverageBlock(const Picture& p, int32_t x0, int32_t y0, int32_t side) {
  std::vector<std::vector<uint32_t>> rows;
  for (int32_t y = y0 + side - 1; y >= y0; --y) {
    rows.emplace_back();
    for (int32_t x = x0; x < x0 + side; ++x) rows.back().push_back(coverageAt(p, x, y));
  }
  return rows;
}

// Every coverage value of the picture that is not 0.
int32_t coveredPixels(const Picture& p) {
  int32_t n = 0;
  for (int32_t y = 0; y < p.size().height(); ++y)
    for (int32_t x = 0; x < p.size().width(); ++x) n += coverageAt(p, x, y) != 0;
  return n;
}

TEST(DabPlacementTest, SamplesAndBoxPerAxis) {
  struct Case {
    const char* name;
    double x;
    uint32_t mask;
    bool placed;
    int32_t sampleStart, sampleEnd, first, boxLow, boxHigh;
  };
  // A 32-pixel picture on both axes.
  const Case cases[] = {
      {"odd mask at a pixel corner: from 1.0", 10.0, 5, true, 65536, 4 * 65536, 9, 9, 13},
      {"even mask at a pixel corner: from 0.5", 10.0, 6, true, 32768, 5 * 65536, 8, 8, 13},
      {"odd mask a quarter on", 10.25, 5, true, 49152, 4 * 65536, 9, 9, 13},
      {"even mask three quarters on: the first pixel falls short", 10.75, 6, true, -16384, 5 * 65536, 8, 8, 13},
      {"cut at the left edge", 0.0, 5, true, 2 * 65536, 4 * 65536, 0, 0, 3},
      {"only the border inside", -3.0, 5, true, 5 * 65536, 4 * 65536, 0, 0, 0},
      {"wholly left", -4.0, 5, false, 0, 0, 0, 0, 0},
      {"over the right edge", 31.0, 5, true, 65536, 4 * 65536, 30, 30, 32},
      {"from the last pixel", 32.0, 5, true, 65536, 4 * 65536, 31, 31, 32},
      {"wholly right", 33.0, 5, false, 0, 0, 0, 0, 0},
      {"an empty mask", 10.0, 0, false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool vertical : {false, true}) {
      DabPlacement placement;
      const FixedLocation l = vertical ? at(16, c.x) : at(c.x, 16);
      const bool placed = vertical ? PenTool::placeDab(l, 9, c.mask, 32, 32, placement)
                                   : PenTool::placeDab(l, c.mask, 9, 32, 32, placement);
      ASSERT_EQ(placed, c.placed) << vertical;
      if (!placed) continue;
      EXPECT_EQ(vertical ? placement.sampleStartY : placement.sampleStartX, c.sampleStart) << vertical;
      EXPECT_EQ(vertical ? placement.sampleEndY : placement.sampleEndX, c.sampleEnd) << vertical;
      EXPECT_EQ(vertical ? placement.firstY : placement.firstX, c.first) << vertical;
      EXPECT_EQ(vertical ? placement.box.minY() : placement.box.minX(), c.boxLow) << vertical;
      EXPECT_EQ(vertical ? placement.box.maxY() : placement.box.maxX(), c.boxHigh) << vertical;
    }
  }
}

// At full strength in an 8-bit picture the coverage plane holds the mask's
// samples: which mask pixels a dab reads shows on the plane.
TEST_F(BrushToolTest, DabsSampleTheMaskByItsCentre) {
  using Block = std::vector<std::vector<uint32_t>>;
  struct Case {
    const char* name;
    uint32_t index;
    double x, y;
    Block block;  // from (9, 9), rows from the top
  };
  const Case cases[] = {
      {"diameter 1 at a corner: the centre pixel", 0, 10, 10, {{0, 0, 0}, {0, 255, 0}, {0, 0, 0}}},
      {"diameter 1 half a pixel on", 0, 10.5, 10, {{0, 0, 0}, {0, 127, 127}, {0, 0, 0}}},
      {"diameter 2 at a corner: the core's middle", 1, 10, 10, {{63, 127, 63}, {127, 255, 127}, {63, 127, 63}}},
      {"diameter 3", 2, 10, 10, {{21, 127, 21}, {127, 255, 127}, {21, 127, 21}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = blankPicture(32, 32);
    BrushTool brush;
    brush.pressOption = PenTool::kPressNone;
    brush.brushIndex = c.index;
    CurrentTool current(brush);
    EXPECT_TRUE(p->toolButtonDown(at(c.x, c.y)));
    EXPECT_EQ(coverageBlock(*p, 9, 9, 3), c.block);
    p->toolButtonUp(at(c.x, c.y));
  }
}

TEST_F(BrushToolTest, DabsAtTheEdgesPaintOnlyInside) {
  model().setForeColor(rgba(0, 0, 255, 0));
  struct Case {
    const char* name;
    double x, y;
    bool changed;
    IRectangle box;
    std::vector<std::vector<uint32_t>> block;  // rows from the top
    int32_t x0, y0;
  };
  // The diameter-3 mask: 255 in the centre, 127 beside, 21 diagonal.
  const Case cases[] = {
      {"lower-left corner", 0, 0, true, IRectangle(0, 0, 4, 4), {{127, 21}, {255, 127}}, 0, 0},
      {"upper-right corner, the last pixel included", 15, 15, true, IRectangle(13, 13, 16, 16), {{127, 255}, {21, 127}}, 14,
       14},
      {"wholly left", -5, 8, false, IRectangle(), {}, 0, 0},
      {"wholly below", 8, -5, false, IRectangle(), {}, 0, 0},
      {"only the mask's empty columns inside", -2, 8, false, IRectangle(), {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = blankPicture(16, 16);
    BrushTool brush;
    brush.pressOption = PenTool::kPressNone;
    brush.brushIndex = 2;
    CurrentTool current(brush);
    p->setDirtyRect(IRectangle());
    EXPECT_EQ(p->toolButtonDown(at(c.x, c.y)) != 0, c.changed);
    EXPECT_EQ(p->dirtyRect(), c.box);
    if (c.changed) {
      EXPECT_EQ(coverageBlock(*p, c.x0, c.y0, 2), c.block);
      EXPECT_EQ(coveredPixels(*p), 4);
      EXPECT_EQ(sheetPixelAt(*p, int32_t(c.x), int32_t(c.y)), rgba(0, 0, 255, 255));
    } else {
      EXPECT_EQ(coveredPixels(*p), 0);
    }
    p->toolButtonUp(at(c.x, c.y));
  }
}

// The first bitmap brush a 6 x 6 square of full coverage: its dabs paint
// up to the edges of their box.
class FullBitmapBrushTest : public ToolFixture {
protected:
  ProgramFolder::Options folderOptions() const override { return {.plugIns = false, .missingBrush = 1}; }
  void prepareFolder(const ProgramFolder& folder) override {
    folder.write("Brush/brush1.bmp", greyBmp(6, 6, std::vector<uint8_t>(36, 255)).bytes());
  }
};

TEST_F(FullBitmapBrushTest, ADabsBoxIsItsGeometrysBoxAndUndoRedrawsIt) {
  struct Brush {
    BrushType type;
    uint32_t index;
  };
  // Hard round masks are 5 + index pixels square: 55, 56, 7 and 6.
  const Brush brushesUsed[] = {{hardRound, 50}, {hardRound, 51}, {hardRound, 2}, {hardRound, 1}, {bitmapSet1, 0}};
  const double places[][2] = {{40, 40}, {40.25, 40.75}, {40.75, 40.25}, {0, 0.5}, {0.75, 0}, {79, 79.5}, {79.75, 79}};
  for (const Brush& b : brushesUsed)
    for (const auto& place : places) {
      SCOPED_TRACE(::testing::Message() << "brush " << int(b.type) << "/" << b.index << " at " << place[0] << ", "
                                        << place[1]);
      auto p = blankPicture(80, 80);
      BrushTool brush;
      brush.pressOption = PenTool::kPressNone;
      brush.brushType = b.type;
      brush.brushIndex = b.index;
      CurrentTool current(brush);
      std::vector<uint32_t> shown;
      for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 80; ++x) shown.push_back(p->displayCache()->pixel(x, y));
      const FixedLocation l = at(place[0], place[1]);
      ASSERT_TRUE(p->toolButtonDown(l));
      const GrayScaleBitmap* mask = brushes().getBrush(b.type, b.index, 255, false);
      DabPlacement placement;
      ASSERT_TRUE(PenTool::placeDab(l, uint32_t(mask->width()), uint32_t(mask->height()), 80, 80, placement));
      EXPECT_EQ(p->dirtyRect(), placement.box);
      // Every painted pixel lies in the box, its last column and row
      // included.
      const IRectangle& box = placement.box;
      for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 80; ++x)
          if (coverageAt(*p, x, y) != 0) {
            ASSERT_TRUE(x >= box.minX() && x <= box.maxX() && y >= box.minY() && y <= box.maxY()) << x << ", " << y;
          }
      p->toolButtonUp(l);
      p->undo();
      std::vector<uint32_t> after;
      for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 80; ++x) after.push_back(p->displayCache()->pixel(x, y));
      EXPECT_TRUE(after == shown) << "the undone dab is drawn away";
    }
}

TEST_F(BrushToolTest, StrengthFollowsTheTransparency) {
  struct Case {
    int32_t transparency;
    bool changed;
    uint32_t coverage;  // of the diameter-1 dab's one pixel
  };
  // Strength 2 at 1 %: an alpha of 2 x 255 / 256 = 1.
  const Case cases[] = {{0, false, 0}, {1, true, 1}, {50, true, 127}, {100, true, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transparency);
    auto p = blankPicture(16, 16);
    BrushTool brush;
    brush.pressOption = PenTool::kPressNone;
    brush.transparency = c.transparency;
    CurrentTool current(brush);
    p->setModified(false);
    EXPECT_EQ(p->toolButtonDown(at(8, 8)) != 0, c.changed);
    EXPECT_EQ(coverageAt(*p, 8, 8), c.coverage);
    EXPECT_EQ(coveredPixels(*p), c.changed ? 1 : 0);
    EXPECT_EQ(p->isModified(), c.changed);
    p->toolButtonUp(at(8, 8));
  }
}

// The mouse's pressure is full: the size option keeps the tool's own mask
// with a fraction of 0, the opacity option scales by 255 / 255.
TEST_F(BrushToolTest, MousePressureGivesThePlainCoverage) {
  for (BrushType type : {hardRound, softRound}) {
    std::vector<std::vector<uint32_t>> planes;
    for (uint8_t option : {PenTool::kPressNone, PenTool::kPressSize, PenTool::kPressOpacity}) {
      auto p = blankPicture(32, 32);
      BrushTool brush;
      brush.brushType = type;
      brush.brushIndex = 7;
      brush.pressOption = option;
      CurrentTool current(brush);
      p->toolButtonDown(at(15.3, 16.6));
      p->toolMouseMove(at(20.1, 13.2));
      std::vector<uint32_t> plane;
      for (const auto& row : coverageBlock(*p, 0, 0, 32)) plane.insert(plane.end(), row.begin(), row.end());
      planes.push_back(plane);
      p->toolButtonUp(at(20.1, 13.2));
    }
    EXPECT_NE(planes[0], std::vector<uint32_t>(32 * 32, 0)) << int(type);
    EXPECT_EQ(planes[1], planes[0]) << int(type);
    EXPECT_EQ(planes[2], planes[0]) << int(type);
  }
}

TEST_F(BrushToolTest, PressureSizeBlendsTowardsTheNextMaskAndStopsAtTheLargest) {
  struct Case {
    uint32_t index;
    int32_t pressure;
    uint32_t centre, beside;  // at the dab's centre pixel and the one right of it
  };
  const Case cases[] = {
      // Level 127 of index 2: diameter 1 blended with diameter 2, sampled
      // half a pixel further, by the fraction (127 << 16) x 2 / 255 = 65279:
      // beside the centre (0 x 257 + 127 x 65279) >> 16.
      {2, 127 << 16, 255, 126},
      // The largest mask and full pressure: no larger mask to blend with,
      // with a fraction of 0 and of 25443.
      {99, BrushContainer::kFullPressure, 255, 255},
      {99, BrushContainer::kMaxPressure, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    auto p = blankPicture(128, 128);
    BrushTool brush;
    brush.brushIndex = c.index;
    brush.pressOption = PenTool::kPressSize;
    brushes().setCurrentBrush(hardRound, c.index, false);
    CurrentTool current(brush);
    FixedLocation l = at(64, 64);
    l.pressure = c.pressure;
    EXPECT_TRUE(p->toolButtonDown(l));
    EXPECT_EQ(coverageAt(*p, 64, 64), c.centre);
    EXPECT_EQ(coverageAt(*p, 65, 64), c.beside);
    p->toolButtonUp(l);
  }
}

// The map's grey weights the coverage: t x c x s / 255 / 256, the map
// tiling the picture from its lower-left corner.
TEST_F(BrushToolTest, TheTextureMapWeightsEachPixel) {
  TempDir dir;
  const std::string file = dir.write("map.bmp", greyBmp(3, 2, {0, 200, 255, 100, 50, 10}).bytes());
  brushes().loadMap(IString(file));
  struct Case {
    int32_t enabled;
    uint32_t centre, left, right, above, below;
  };
  const Case cases[] = {
      {0, 255, 127, 127, 127, 127},
      // Centre (4, 4) on map (1, 0); left (0, 0) is 0; above and below on
      // map (1, 1): 50 x 127 x 256 / 255 / 256 = 24.
      {1, 200, 0, 127, 24, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enabled);
    brushes().setMapEnabled(c.enabled);
    auto p = blankPicture(16, 16);
    BrushTool brush;
    brush.pressOption = PenTool::kPressNone;
    brush.brushIndex = 2;
    CurrentTool current(brush);
    p->toolButtonDown(at(4, 4));
    EXPECT_EQ(coverageAt(*p, 4, 4), c.centre);
    EXPECT_EQ(coverageAt(*p, 3, 4), c.left);
    EXPECT_EQ(coverageAt(*p, 5, 4), c.right);
    EXPECT_EQ(coverageAt(*p, 4, 5), c.above);
    EXPECT_EQ(coverageAt(*p, 4, 3), c.below);
    p->toolButtonUp(at(4, 4));
  }
}

// In selection-mask mode the dabs go into the selection's mask.
TEST_F(BrushToolTest, InMaskModeTheDabGoesIntoTheMask) {
  auto p = blankPicture(16, 16, true);
  BrushTool brush;
  brush.pressOption = PenTool::kPressNone;
  brush.brushIndex = 2;
  CurrentTool current(brush);
  const PixelColor before = sheetPixelAt(*p, 8, 8);
  EXPECT_TRUE(p->toolButtonDown(at(8, 8)));
  EXPECT_EQ(p->getMaskValue(IPoint(8, 8)), 255u);
  EXPECT_EQ(p->getMaskValue(IPoint(9, 8)), 127u);
  EXPECT_EQ(sheetPixelAt(*p, 8, 8), before);
  p->toolButtonUp(at(8, 8));
}

}  // namespace
