/*
 * Exercises a sheet that carries vector paths next to its pixels. Paths are built with evenly
 * spaced control points and tagged through drawInterval, so that a test can read the stacking
 * order back from the list after a move. Other tests run the sheet's searches, flips, transforms,
 * colour operations and drawing calls, and compare single anchors or colours with worked values.
 * The last one saves a sheet to bytes and loads them in two forms. The path pool has to exist
 * before the first sheet is built, which the fixture sees to.
 */
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PathFixture.h"
#include "SheetFixture.h"
#include "imagestore/HistogramRatios.h"
#include "imagestore/LookupTable.h"
#include "imagestore/PathSheet.h"

namespace {

// The pool is created after the base set-up and deleted before the base tear-down, the reverse
// order. Sheets are locals of the test bodies or held there by a unique_ptr, so they are gone
// before the pool is.
class PathSheetTest : public SheetTest {
protected:
  void SetUp() override {
    SheetTest::SetUp();
    PathSheet::createPool();
  }
  void TearDown() override {
    PathSheet::deletePool();
    SheetTest::TearDown();
  }
};

// A straight two-anchor path from a to b (pixels), tagged by its interval.
Path* addLine(PathSheet& sheet, double ax, double ay, double bx, double by, int32_t tag) {
  const IPoint a = px(ax, ay), b = px(bx, by);
  // The control points sit at the thirds of the line. The division is on whole fixed-point units
  // and drops the remainder; from (0, k) to (3, k) the step is exactly one pixel.
  const IPoint third((b.x() - a.x()) / 3, (b.y() - a.y()) / 3);
  auto path = makePath(IPointArray{a, a + third, b - third, b});
  path->drawInterval = tag;
  // The unique_ptr gives the path up before the list receives it, so the returned pointer only
  // refers to the path and must not be deleted by the caller.
  Path* raw = path.release();
  sheet.paths().addPath(raw);
  return raw;
}

// Index 0 is the back of the stack and the last index the front, so the result reads from back to
// front.
std::vector<int32_t> order(const PathSheet& sheet) {
  std::vector<int32_t> out;
  for (uint32_t i = 0; i < sheet.paths().count(); ++i) out.push_back(sheet.paths().getPathAtIndex(i)->drawInterval);
  return out;
}

// A fifth of the values at 0 and 0.4 % a level after: the value 100 of
// the test colour moves.
class Spread : public HistogramRatios {
public:
  uint32_t getTotal() const override { return 100; }
  long double getZeroRatio() const override { return 0.2L; }
  // Level 100 gives 0.2 + 0.4 = 0.6. The cap is reached at level 200 and keeps higher levels from
  // exceeding 1.
  long double getCumulativeRatio(uint32_t level) const override { return std::min(1.0L, 0.2L + 0.004L * level); }
};

// The zoom is a 16.16 factor, so the default 0x10000 means one window pixel to one picture pixel.
FixedLocation at(double x, double y, int32_t zoom = 0x10000) {
  FixedLocation location;
  location.x = px(x, y).x();
  location.y = px(x, y).y();
  location.zoom = zoom;
  return location;
}

}  // namespace

TEST_F(PathSheetTest, ZOrderMovesAsTheirTable) {
  struct Case {
    void (PathSheet::*move)(Path*);
    uint32_t index;
    std::vector<int32_t> after;
  };
  // Each row starts from 0, 1, 2, 3. Taking index 2 to the back shifts 0 and 1 up by one place,
  // while a step backward only swaps it with its lower neighbour. The last two rows try to step
  // past an end and must change nothing.
  const Case cases[] = {
      {&PathSheet::movePathToBack, 2, {2, 0, 1, 3}},   {&PathSheet::movePathToFront, 1, {0, 2, 3, 1}},
      {&PathSheet::movePathBackward, 2, {0, 2, 1, 3}}, {&PathSheet::movePathForward, 1, {0, 2, 1, 3}},
      {&PathSheet::movePathBackward, 0, {0, 1, 2, 3}}, {&PathSheet::movePathForward, 3, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    PathSheet sheet(ISize(4, 4), kColorMode8);
    for (int32_t k = 0; k < 4; ++k) addLine(sheet, 0, k, 3, k, k);
    (sheet.*c.move)(sheet.paths().getPathAtIndex(c.index));
    EXPECT_EQ(order(sheet), c.after) << c.index;
  }
  PathSheet one(ISize(4, 4), kColorMode8);
  Path* only = addLine(one, 0, 0, 3, 3, 7);
  // This path was never added to the sheet, so a move has no position to start from and must leave
  // the list alone.
  Path stranger;
  for (auto move : {&PathSheet::movePathToBack, &PathSheet::movePathToFront, &PathSheet::movePathBackward,
                    &PathSheet::movePathForward}) {
    (one.*move)(only);
    (one.*move)(&stranger);
    EXPECT_EQ(order(one), std::vector<int32_t>{7});
  }
}

TEST_F(PathSheetTest, FindPathAtPrefersSelectedThenFrontMostPaths) {
  PathSheet sheet(ISize(20, 20), kColorMode8);
  Path* back = addLine(sheet, 0, 10, 19, 10, 0);
  Path* front = addLine(sheet, 0, 10, 19, 10, 1);
  // Both lines cover the same pixels, so only the selection and the order can decide. The flags
  // are set explicitly because a new path starts out selected.
  back->selected = 1;
  front->selected = 0;
  EXPECT_EQ(sheet.findPathAt(at(5, 10)), back);
  back->selected = 0;
  EXPECT_EQ(sheet.findPathAt(at(5, 10)), front);
  // Eight pixels below the lines is out of reach at 1:1.
  EXPECT_EQ(sheet.findPathAt(at(5, 18)), nullptr);
  EXPECT_FALSE(sheet.hasSelectedPath());
}

TEST_F(PathSheetTest, FindAnchorAtTurnsFourWindowPixelsIntoPictureUnits) {
  PathSheet sheet(ISize(200, 200), kColorMode8);
  const Path& path = *addLine(sheet, 50, 50, 150, 50, 0);
  struct Case {
    int32_t zoom;
    double dx;
    int32_t found;
  };
  // The reach in picture pixels is 4 divided by the zoom: 8192 is 1/8 and gives 32, 524288 is 8
  // and gives 0.5. A positive dx puts the pointer left of the anchor, at 50 - dx. The span is half
  // open: -32 still finds the anchor, 32 does not.
  const Case cases[] = {
      {0x10000, 4, -1},  {0x10000, -3, 0}, {0x10000, 3.99, 0}, {0, -3, 0},    // 0 read as 1:1
      {8192, 31.9, 0},   {8192, -32, 0},   {8192, 32, -1},     {524288, 0.4, 0},
      {524288, 0.5, -1}, {524288, -0.5, 0},
  };
  for (const Case& c : cases) {
    // The pointer lies dx pixels to the right of the anchor's left side.
    FixedLocation location = at(50 - c.dx, 50, c.zoom);
    EXPECT_EQ(sheet.findAnchorAt(location, path), c.found) << c.zoom << " " << c.dx;
  }
  EXPECT_EQ(sheet.findAnchorAt(at(150, 51), path), 1);
}

TEST_F(PathSheetTest, FlipsMirrorThePathsAboutTheMiddleOfTheSheet) {
  for (int32_t width : {101, 100}) {
    PathSheet sheet(ISize(width, 10), kColorMode8);
    Path* p = addLine(sheet, 10, 2, 20, 3, 0);
    // The axis is (width - 1) / 2, so x becomes width - 1 - x: 10 turns into 90 for width 101 and
    // 89 for width 100. The vertical flip then works on the mirrored path and takes y from 2 to 9
    // - 2 = 7.
    sheet.flipHorizontal();
    // About 50.0 or 49.5 pixels.
    EXPECT_EQ(p->anchorAt(0), px(width - 1 - 10, 2)) << width;
    sheet.flipVertical();
    EXPECT_EQ(p->anchorAt(0), px(width - 1 - 10, 7)) << width;
  }
}

TEST_F(PathSheetTest, MoveAndAffineTransformPathsAndAffineLeavesTheSheet) {
  PathSheet sheet(ISize(10, 10), kColorMode8);
  sheet.setName("paths", true);
  sheet.setOpacity(100);
  Path* p = addLine(sheet, 2, 2, 6, 2, 0);
  // A move works in place and returns the sheet itself, whereas affine and clone return a new
  // sheet that the caller owns.
  EXPECT_EQ(sheet.move(1.0, 2.0), &sheet);
  EXPECT_EQ(p->anchorAt(0), px(3, 4));
  std::unique_ptr<Sheet> scaled(sheet.affine(ISize(20, 20), 0.0, 2.0, 2.0, 0.0, 0.0));
  ASSERT_EQ(scaled->getType(), kPathSheet);
  EXPECT_EQ(scaled->width(), 20u);
  EXPECT_STREQ(scaled->rawName(), "paths");
  EXPECT_EQ(scaled->opacity(), 100u);
  const auto& copy = static_cast<PathSheet&>(*scaled);
  ASSERT_EQ(copy.paths().count(), 1u);
  // Moved by 5 into the larger sheet, then doubled about its centre (10, 10).
  EXPECT_EQ(copy.paths().getPathAtIndex(0)->anchorAt(0), px(6, 8));
  EXPECT_EQ(p->anchorAt(0), px(3, 4));
  EXPECT_EQ(sheet.paths().count(), 1u);
  std::unique_ptr<Sheet> clone(sheet.clone());
  EXPECT_EQ(clone->getType(), kPathSheet);
  // A clone has path objects of its own, so editing one sheet's path cannot reach the other's.
  EXPECT_NE(static_cast<PathSheet&>(*clone).paths().getPathAtIndex(0), p);
}

TEST_F(PathSheetTest, ColourOperationsChangePathColoursAndNotPixels) {
  PathSheet sheet(ISize(4, 4), kColorMode8);
  sheet.setPixel(IPoint(1, 1), bgra(10, 20, 30, 255));
  Path* p = addLine(sheet, 0, 0, 3, 3, 0);
  p->strokeColor = bgra(10, 20, 30, 255);
  LookupTable table;
  table.setGamma(2.0);
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"invert", [&] { sheet.invert(); }},
      {"lookup", [&] { sheet.applyLookupTable(table); }},
      {"hue", [&] { sheet.changeHue(1.0); }},
      {"contrast", [&] { sheet.changeContrast(50); }},
      {"brightness", [&] { sheet.changeBrightness(30); }},
      {"saturation", [&] { sheet.changeSaturation(-50); }},
      {"density", [&] { sheet.changeDensity(table, 0); }},
      {"equalize", [&] { sheet.equalize(Spread()); }},
  };
  for (const auto& [name, operation] : operations) {
    // The colour is reset before each operation so that results do not build on each other. It is
    // not a grey, since a saturation change would leave a grey as it is.
    p->strokeColor = bgra(100, 80, 60, 255);
    const PixelColor before = p->strokeColor;
    operation();
    EXPECT_NE(p->strokeColor, before) << name;
    EXPECT_EQ(pixelOf(sheet, 1, 1), bgra(10, 20, 30, 255)) << name;
  }
}

TEST_F(PathSheetTest, EndPathKeepsClosesOrDropsThePathBeingDrawn) {
  PathSheet sheet(ISize(20, 20), kColorMode8);
  sheet.beginPath(softRound, 5, bgra(1, 2, 3, 255), bgra(4, 5, 6, 255), bgra(7, 8, 9, 255));
  sheet.addAnchor(px(2, 2));
  sheet.addAnchor(px(10, 2));
  sheet.addAnchor(px(10, 10));
  sheet.endPath(true, true);
  ASSERT_EQ(sheet.paths().count(), 1u);
  const Path& kept = *sheet.paths().getPathAtIndex(0);
  EXPECT_EQ(kept.closed, 1);
  EXPECT_EQ(kept.anchorCount(), 3);
  EXPECT_EQ(kept.brushType, softRound);
  EXPECT_EQ(kept.brushIndex, 5);
  EXPECT_EQ(kept.fillColor, bgra(4, 5, 6, 255));
  EXPECT_EQ(sheet.currentPath(), nullptr);
  sheet.beginPath(hardRound, 1, {}, {}, {});
  sheet.addAnchor(px(1, 1));
  // A path of one anchor has no segment, so it is dropped although the call is otherwise an
  // ordinary end.
  sheet.endPath(false, true);
  EXPECT_EQ(sheet.paths().count(), 1u);
  EXPECT_EQ(sheet.currentPath(), nullptr);
  // Leaves a path unfinished, so that both the copy and the later assignment have one to leave
  // out.
  sheet.beginPath(hardRound, 1, {}, {}, {});
  PathSheet copy(sheet);
  EXPECT_EQ(copy.currentPath(), nullptr);
  sheet = copy;
  EXPECT_EQ(sheet.currentPath(), nullptr) << "assignment drops the unfinished path";
}

TEST_F(PathSheetTest, RecordRoundTripAndTheOlderFormWithoutRecord) {
  PathSheet sheet(ISize(3, 2), kColorMode8);
  sheet.setName("vector", true);
  sheet.setVisible(true);
  sheet.setOpacity(200);
  sheet.setPreserveTransparency(true);
  sheet.setPixelValue(IPoint(2, 1), 0xFF102030);
  addLine(sheet, 0, 0, 2, 1, 4)->fillOn = 1;
  std::ostringstream out;
  sheet.save(out, true);
  const std::string bytes = out.str();
  EXPECT_EQ(bytes.substr(0, 4), le32(3));
  // The flag given to save lies at byte 532 and comes back through the last argument of load.
  EXPECT_EQ(bytes.substr(532, 4), le32(1));

  PathSheet back;
  int32_t linked = 0;
  std::istringstream in(bytes);
  back.load(in, "050000", false, linked);
  EXPECT_EQ(linked, 1);
  EXPECT_STREQ(back.rawName(), "vector");
  EXPECT_EQ(back.opacity(), 200u);
  EXPECT_TRUE(back.preservesTransparency());
  EXPECT_EQ(back.getPixelValue(IPoint(2, 1)), 0xFF102030u);
  ASSERT_EQ(back.paths().count(), 1u);
  EXPECT_EQ(back.paths().getPathAtIndex(0)->fillOn, 1);

  // An older document stored the block and the list alone.
  PathSheet old;
  // A value load would not produce from a flag, so finding 5 afterwards shows that the older form
  // leaves the argument untouched.
  int32_t oldLinked = 5;
  // Skips the 552 bytes of the record; width and height must then come from the pixel block
  // itself.
  std::istringstream withoutRecord(bytes.substr(552));
  old.load(withoutRecord, "040000", true, oldLinked);
  EXPECT_EQ(oldLinked, 5);
  EXPECT_EQ(old.width(), 3u);
  EXPECT_EQ(old.height(), 2u);
  EXPECT_EQ(old.getPixelValue(IPoint(2, 1)), 0xFF102030u);
  EXPECT_EQ(old.paths().count(), 1u);

  std::ostringstream failed;
  // With the stream already failed, save must return without writing or throwing.
  failed.setstate(std::ios::failbit);
  sheet.save(failed, false);
  EXPECT_TRUE(failed.str().empty());
}
