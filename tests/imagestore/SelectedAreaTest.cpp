/*
 * Checks SelectedArea, a Sheet with a coverage mask that stands over a source sheet. The tests
 * attach a source and cover pixels, which lifts them from the source; they then paint, move, drop,
 * copy or read the result and compare it with values worked out by hand. Writing coverage leaves
 * the bounds alone, so updateBounds has to run before they are read or used, unless a call such as
 * selectAll or invertMask sets them. Source sheets filled by patternAt let a test tell from a
 * pixel's value where it came from.
 */
#include "imagestore/SelectedArea.h"

#include <gtest/gtest.h>

#include "SheetFixture.h"
#include "imagestore/Bitmap.h"
#include "platform/system/DosMemory.h"

namespace {
// Selections are locals of the test bodies or deleted there, so none is left when TearDown
// destroys the pool.
class SelectedAreaTest : public SheetTest {
protected:
  void SetUp() override {
    SheetTest::SetUp();
    SelectedArea::createPool();
  }
  // Undoes SetUp in reverse: the pool goes while the base fixture is still standing.
  void TearDown() override {
    SelectedArea::destroyPool();
    SheetTest::TearDown();
  }
};
}  // namespace

TEST_F(SelectedAreaTest, NewSelectionIsEmptyAndCopiesKeepEverything) {
  SelectedArea area(ISize(70, 30), kColorMode8);
  EXPECT_FALSE(area.isFloating());
  EXPECT_EQ(area.bounds(), IRectangle());
  EXPECT_EQ(area.getMaskValue(IPoint(5, 5)), 0u);
  // 255 means no outline, and 0 marks one. Positions outside the sheet also read 255, so a caller
  // may ask beyond the borders.
  EXPECT_EQ(area.getEdgeValue(IPoint(5, 5)), 255u);
  EXPECT_EQ(area.getEdgeValue(IPoint(-1, 5)), 255u);
  EXPECT_EQ(area.getEdgeValue(IPoint(70, 5)), 255u);
  EXPECT_EQ(area.source(), nullptr);

  Sheet sheet(ISize(70, 30), kColorMode8);
  area.setSource(sheet);
  area.setMaskPixel(IPoint(65, 20), 200);
  // The right and top sides of the bounds are exclusive, so the single pixel (65, 20) gives (65,
  // 20, 66, 21).
  area.updateBounds();
  area.setOrigin(IPoint(3, 4));
  // The offset is the new point less the origin: (5 - 3, 9 - 4) = (2, 5).
  area.moveTo(IPoint(5, 9));

  SelectedArea copy(area);
  // Made with another size on purpose: assignment has to replace the size along with pixels and
  // mask.
  SelectedArea assigned(ISize(10, 10), kColorMode8);
  assigned = area;
  for (const SelectedArea* s : {&copy, &assigned}) {
    EXPECT_EQ(s->size(), ISize(70, 30));
    EXPECT_EQ(s->getMaskValue(IPoint(65, 20)), 200u);
    EXPECT_EQ(s->bounds(), IRectangle(65, 20, 66, 21));
    EXPECT_EQ(s->dragOffset(), IPoint(2, 5));
    EXPECT_EQ(s->dragOrigin(), IPoint(3, 4));
    EXPECT_EQ(s->source(), &sheet);
    EXPECT_TRUE(s->isFloating());
  }
  // Self-assignment must not give up the mask before copying from it.
  assigned = assigned;
  EXPECT_EQ(assigned.getMaskValue(IPoint(65, 20)), 200u);

  SelectedArea* pooled = new SelectedArea(ISize(8, 8), kColorMode8);
  delete pooled;
}

namespace {
// A distinct pixel at every position, with alphas 0 to 255 among them.
uint32_t patternAt(int32_t x, int32_t y) {
  // Red is x and green is y, which keeps positions below 256 apart. At (70, 10) alpha is (2590 +
  // 110) & 255 = 140, so the word is 0x8C460A50.
  return uint32_t((x * 37 + y * 11) & 255) << 24 | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 |
         uint32_t((x + y) & 255);
}
void fillPattern(Sheet& sheet) {
  for (int32_t y = 0; y < int32_t(sheet.height()); ++y)
    for (int32_t x = 0; x < int32_t(sheet.width()); ++x) sheet.setPixelValue(IPoint(x, y), patternAt(x, y));
}
// Stops at the first wrong pixel, so one fault doesn't print thousands of lines.
void expectPattern(const Sheet& sheet, const char* what) {
  for (int32_t y = 0; y < int32_t(sheet.height()); ++y)
    for (int32_t x = 0; x < int32_t(sheet.width()); ++x)
      ASSERT_EQ(sheet.getPixelValue(IPoint(x, y)), patternAt(x, y)) << what << " at " << x << "," << y;
}
}  // namespace

TEST_F(SelectedAreaTest, LiftingAndDroppingKeepsEveryPixel) {
  // Whole, partial and soft coverage, over a source whose preserve flag is
  // on: lifting and dropping write pixels whole, and the flags come back.
  Sheet source(ISize(90, 70), kColorMode8);
  fillPattern(source);
  // With the flag on, a drop that painted in the ordinary way could hold back pixels of alpha 0,
  // and the pattern has such pixels.
  source.setPreserveTransparency(true);
  SelectedArea area(ISize(90, 70), kColorMode8);
  area.setSource(source);
  // setSource also copies the source's pixels into the selection. Without the clear, the uncovered
  // pixel (71, 10) would still show the pattern and not the fill colour.
  area.clear();  // only lifted pixels remain
  // The span includes its last column, so 70 is covered and 71 isn't, and the part left of 0 is
  // cut. Coverage is y * 4 in 8 bits: 40 in row 10, but 0 in row 64, where 256 wraps, and 4 again
  // in row 65.
  for (int32_t y = 5; y < 68; ++y) area.setSpan(-3, 70, y, uint8_t(y * 4));
  area.setSpan(80, 200, 69, 255);
  area.setMaskPixel(IPoint(89, 0), 1);
  area.setMaskPixel(IPoint(90, 0), 255);  // outside: ignored
  ASSERT_TRUE(area.updateBounds());
  // Row 69 gives the top of 70, (89, 0) the bottom and the right side, and the spans from column 0
  // the left side. A coverage of 1 is enough to count.
  EXPECT_EQ(area.bounds(), IRectangle(0, 0, 90, 70));
  EXPECT_EQ(area.getMaskValue(IPoint(70, 10)), 40u);
  EXPECT_EQ(area.getMaskValue(IPoint(71, 10)), 0u);
  EXPECT_EQ(area.getPixelValue(IPoint(70, 10)), patternAt(70, 10));
  EXPECT_EQ(area.getPixelValue(IPoint(71, 10)), Sheet::kFillColor);

  // Nothing was painted, so each channel is mixed with itself: ((255 - c) * v + c * v) / 255 is v
  // for any coverage c. A difference would mean that a lift or a drop changed the pixel.
  area.dropPixels(ISize(90, 70));
  expectPattern(source, "after drop");
  EXPECT_TRUE(source.preservesTransparency());
  EXPECT_TRUE(area.preservesTransparency());

  area.selectAll();
  // The limit is larger than either sheet, so the drop must also stop at their own edges.
  area.dropPixels(ISize(200, 200));
  expectPattern(source, "after drop of everything");
}

TEST_F(SelectedAreaTest, DropWritesOwnPixelsWhereCoveredAndMixesWherePartial) {
  Sheet source(ISize(20, 10), kColorMode8);
  fillPattern(source);
  SelectedArea area(ISize(20, 10), kColorMode8);
  area.setSource(source);
  area.setMaskPixel(IPoint(2, 2), 255);
  area.setMaskPixel(IPoint(3, 2), 128);
  area.setMaskPixel(IPoint(15, 8), 255);
  area.updateBounds();
  const PixelColor paint = bgra(10, 20, 30, 255);
  for (int32_t x = 0; x < 20; ++x) area.setPixel(IPoint(x, 2), paint);  // only covered pixels take it
  // pixelOf on the selection gives an empty colour where coverage is 0. Sheet::getPixelValue reads
  // the stored word regardless of coverage, and it shows that the paint didn't reach (4, 2).
  EXPECT_EQ(pixelOf(area, 4, 2), PixelColor{});
  EXPECT_EQ(area.Sheet::getPixelValue(IPoint(4, 2)), patternAt(4, 2));

  area.dropPixels(ISize(10, 10));  // the limit keeps (15, 8) out
  EXPECT_EQ(pixelOf(source, 2, 2), paint);
  const PixelColor b = unpackPixel(patternAt(3, 2));
  // Coverage 128 weighs the paint by 128 and the source by 127. The source pixel is blue 5, green
  // 2, red 3, alpha 133, so blue becomes (635 + 1280) / 255 = 7, green 11, red 16 and alpha 194,
  // each rounded down.
  EXPECT_EQ(pixelOf(source, 3, 2),
            bgra((127 * b.blue + 128 * 10) / 255, (127 * b.green + 128 * 20) / 255, (127 * b.red + 128 * 30) / 255,
                 (127 * b.alpha + 128 * 255) / 255));
  EXPECT_EQ(source.getPixelValue(IPoint(4, 2)), patternAt(4, 2));
  EXPECT_EQ(source.getPixelValue(IPoint(15, 8)), patternAt(15, 8));
}

TEST_F(SelectedAreaTest, RaisedCoverageKeepsWhatWasPaintedAndLiftsOnlyNewPixels) {
  Sheet source(ISize(20, 10), kColorMode8);
  fillPattern(source);
  SelectedArea area(ISize(20, 10), kColorMode8);
  area.setSource(source);
  // Two painted pixels, one partly and one fully covered, are set against two that are not covered
  // yet.
  area.setMaskPixel(IPoint(2, 2), 100);
  area.setMaskPixel(IPoint(3, 2), 255);
  const PixelColor paint = bgra(10, 20, 30, 255);
  area.setPixel(IPoint(2, 2), paint);
  area.setPixel(IPoint(3, 2), paint);
  // The source changes under pixels not yet covered.
  source.setPixelValue(IPoint(4, 2), 0xFF102030u);
  // These writes come after setSource, so the selection's own copy is out of date at (4, 2) and
  // (5, 2). Covering them has to read the source anew.
  source.setPixelValue(IPoint(5, 2), 0xFF405060u);

  // One span over three situations: (2, 2) goes from 100 to 255 and keeps its paint, (3, 2) is at
  // 255 already, and (4, 2) goes from 0 to 255 and is lifted.
  area.setSpan(2, 4, 2, 255);
  area.setMaskPixel(IPoint(5, 2), 255);
  // Going through 0 ends the pixel's time in the selection. Covering it again lifts the source's
  // pixel, and the paint put there is lost.
  area.setMaskPixel(IPoint(3, 2), 0);
  area.setMaskPixel(IPoint(3, 2), 200);
  EXPECT_EQ(area.Sheet::getPixelValue(IPoint(2, 2)), packPixel(paint));
  EXPECT_EQ(area.Sheet::getPixelValue(IPoint(4, 2)), 0xFF102030u);
  EXPECT_EQ(area.Sheet::getPixelValue(IPoint(5, 2)), 0xFF405060u);
  // Uncovered, then covered again: lifted anew.
  EXPECT_EQ(area.Sheet::getPixelValue(IPoint(3, 2)), patternAt(3, 2));
}

// Words of cells against the same pixels one at a time: lifted when newly
// covered, kept when covered already, cut at the right edge, nothing
// outside the rows.
TEST_F(SelectedAreaTest, CellWordsCoverAsTheirPixelsOneAtATime) {
  Sheet source(ISize(150, 70), kColorMode8);
  fillPattern(source);
  // Both selections get the same steps, one through setCells and one through setMaskPixel, so the
  // single-pixel path serves as the reference.
  SelectedArea byWord(ISize(150, 70), kColorMode8), byPixel(ISize(150, 70), kColorMode8);
  struct Step {
    int32_t x, y;
    uint64_t cells;
    uint8_t coverage;
  };
  // Bit k of cells stands for column x + k, the lowest bit being the leftmost. In the third step
  // bits 0 to 21 land on columns 128 to 149 and the other 42 fall outside; 0x0FF0 covers columns 4
  // to 11.
  const Step steps[] = {
      {0, 3, 0x8000'0000'0000'0001u, 255},  // both ends of a word
      {64, 3, ~uint64_t(0), 128},           // a whole word
      {128, 3, ~uint64_t(0), 255},          // past the right edge at 150
      {0, 3, 0x0000'0000'0000'00F0u, 0},    // uncovered again
      {0, 3, 0x0000'0000'0000'0FF0u, 200},  // partly new, partly uncovered
      {64, 69, 0x5555'5555'5555'5555u, 1},  // the top row, in a second tile row
      {0, 70, ~uint64_t(0), 255},           // above the selection
      {0, -1, ~uint64_t(0), 255},           // below it
      {192, 5, ~uint64_t(0), 255},          // right of it
      {0, 66, 0x0000'F000'0000'0000u, 0},   // clearing an absent tile makes none
  };
  for (SelectedArea* area : {&byWord, &byPixel}) {
    area->setSource(source);
    area->clear();
    area->setMaskPixel(IPoint(1, 3), 90);
    area->setPixelValue(IPoint(1, 3), 0xFF010203u);  // painted: kept when raised
  }
  for (const Step& s : steps) {
    // Rows -1 and 70 and column 192 are passed on as they are: both calls have to ignore what lies
    // outside.
    byWord.setCells(s.x, s.y, s.cells, s.coverage);
    for (int32_t k = 0; k < 64; ++k)
      if (s.cells >> k & 1) byPixel.setMaskPixel(IPoint(s.x + k, s.y), s.coverage);
  }
  for (int32_t y = 0; y < 70; ++y)
    for (int32_t x = 0; x < 150; ++x) {
      ASSERT_EQ(byWord.getMaskValue(IPoint(x, y)), byPixel.getMaskValue(IPoint(x, y))) << x << "," << y;
      // Stored words are compared as well as coverage, since a wrong lift can leave the mask
      // correct.
      ASSERT_EQ(byWord.Sheet::getPixelValue(IPoint(x, y)), byPixel.Sheet::getPixelValue(IPoint(x, y))) << x << "," << y;
    }
  ASSERT_TRUE(byWord.updateBounds());
  ASSERT_TRUE(byPixel.updateBounds());
  EXPECT_EQ(byWord.bounds(), byPixel.bounds());
  EXPECT_EQ(byWord.getMaskValue(IPoint(149, 3)), 255u);
  // Nothing lands in the tile's bytes beyond the edge.
  const uint8_t* edgeTile = byWord.mask().tile(2);
  ASSERT_NE(edgeTile, nullptr);
  // Mask tiles hold one byte a pixel, 64 to a row, and tile 2 begins at column 128. Column 150 of
  // row 3 is byte 3 * 64 + 22 = 214; bytes from there to the end of the row have to stay 0.
  for (int32_t x = 150; x < 192; ++x) EXPECT_EQ(edgeTile[3 * 64 + (x & 63)], 0) << x;
  EXPECT_EQ(byWord.getMaskValue(IPoint(5, 3)), 200u);
  EXPECT_EQ(byWord.Sheet::getPixelValue(IPoint(1, 3)), 0xFF010203u);
  // Index 3 is the first tile of the second tile row. Only the step that clears cells in row 66
  // addressed it, and clearing must not allocate a tile.
  EXPECT_EQ(byWord.mask().tile(byWord.mask().tilesAcross()), nullptr);
}

TEST_F(SelectedAreaTest, CoverageAwareAndBlendedReads) {
  Sheet source(ISize(8, 8), kColorMode8);
  source.setPixelValue(IPoint(1, 1), packPixel(bgra(200, 100, 50, 255)));
  source.setPixelValue(IPoint(1, 7), packPixel(bgra(200, 100, 50, 255)));
  SelectedArea area(ISize(8, 8), kColorMode8);
  area.setSource(source);
  const PixelColor own = bgra(0, 255, 10, 200);
  for (const IPoint& p : {IPoint(1, 1), IPoint(1, 7), IPoint(2, 2)}) {
    // Cover first, then paint: setPixel passes uncovered pixels by.
    area.setMaskPixel(p, p == IPoint(2, 2) ? 255 : 128);
    area.setPixel(p, own);
  }
  area.setOpacity(128);

  PixelColor c;
  area.getPixel(IPoint(1, 1), c, false);
  // Coverage scales only the alpha: 128 * 200 / 255 = 100. Asked for opacity as well, the next
  // read scales that again to 128 * 100 / 255 = 50. Each division drops its remainder, so the
  // order of the steps matters.
  EXPECT_EQ(c, bgra(0, 255, 10, 128 * 200 / 255));
  area.getPixel(IPoint(1, 1), c, true);
  EXPECT_EQ(c, bgra(0, 255, 10, 128 * 100 / 255));
  // getAlpha includes coverage but not the selection's opacity, although that is 128 here.
  EXPECT_EQ(area.getAlpha(IPoint(1, 1)), 200u * 128 / 255);
  EXPECT_EQ(area.getAlpha(IPoint(2, 2)), 200u);
  for (const IPoint& p : {IPoint(3, 3), IPoint(-1, 0), IPoint(8, 0), IPoint(0, 8)}) {
    // Preset to ones so that a read that leaves c untouched is caught; an uncovered or outside
    // position must write an empty colour.
    c = bgra(1, 1, 1, 1);
    area.getPixel(p, c, false);
    EXPECT_EQ(c, PixelColor{}) << p.x() << "," << p.y();
    EXPECT_EQ(area.getAlpha(p), 0u);
  }

  // Mixed: colour by coverage, alpha always with the selection's opacity.
  const PixelColor mixed = bgra((127 * 200 + 128 * 0) / 255, (127 * 100 + 128 * 255) / 255,
                                (127 * 50 + 128 * 10) / 255, (((127 * 255 + 128 * 200) * 128) >> 8) / 255);
  for (bool withOpacity : {false, true}) {
    area.getBlendedPixel(IPoint(1, 1), c, withOpacity);
    EXPECT_EQ(c, mixed);
  }
  area.getBlendedPixel(IPoint(2, 2), c, true);
  EXPECT_EQ(c, bgra(0, 255, 10, 100));
  area.getBlendedPixel(IPoint(1, 0), c, false);
  EXPECT_EQ(c, unpackPixel(Sheet::kFillColor));
  area.getBlendedPixel(IPoint(20, 0), c, false);
  EXPECT_EQ(c, unpackPixel(Sheet::kFillColor));
  // The same sum without opacity: 57985 / 255 = 227.
  EXPECT_EQ(area.getBlendedAlpha(IPoint(1, 1)), (127u * 255 + 128 * 200) / 255);
  EXPECT_EQ(area.getBlendedAlpha(IPoint(2, 2)), 200u);
  EXPECT_EQ(area.getBlendedAlpha(IPoint(0, 0)), 0u);

  // The interpolated form at whole positions, the source's top row and
  // last column included.
  for (const IPoint& p : {IPoint(1, 1), IPoint(1, 7)}) {
    // Positions are 16.16 fixed point. A whole position has no fraction, so interpolation has to
    // give the plain read's result, even in row 7, which has no row above it to mix with.
    area.getBlendedPixelAt(IPoint(p.x() * 65536, p.y() * 65536), c, false);
    EXPECT_EQ(c, mixed) << p.y();
  }
  area.getPixelAt(IPoint(65536, 7 * 65536), c, false);
  EXPECT_EQ(c, bgra(0, 255, 10, 128 * 200 / 255));
  area.getPixelAt(IPoint(3 * 65536, 3 * 65536), c, false);
  EXPECT_EQ(c, PixelColor{});
}

TEST_F(SelectedAreaTest, BoundsOfEmptyAndInvertedMasks) {
  // No covered pixel: empty bounds and not floating, never inverted or
  // full bounds that a crop or copy would take a size from.
  SelectedArea area(ISize(30, 20), kColorMode8);
  EXPECT_FALSE(area.updateBounds());
  EXPECT_EQ(area.bounds(), IRectangle());

  // Inverting an empty mask covers the whole sheet, and inverting again leaves nothing. The return
  // value tells whether a pixel is covered, and the bounds are brought up to date by the call
  // itself.
  EXPECT_TRUE(area.invertMask());
  EXPECT_EQ(area.bounds(), IRectangle(0, 0, 30, 20));
  EXPECT_EQ(area.getMaskValue(IPoint(29, 19)), 255u);
  EXPECT_FALSE(area.invertMask());
  EXPECT_EQ(area.bounds(), IRectangle());
  EXPECT_FALSE(area.isFloating());

  area.setSpan(4, 9, 3, 100);
  // 100 turns into 255 - 100 = 155 and uncovered pixels into 255. None ends at 0, so the bounds
  // are the whole sheet.
  EXPECT_TRUE(area.invertMask());
  EXPECT_EQ(area.getMaskValue(IPoint(5, 3)), 155u);
  EXPECT_EQ(area.bounds(), IRectangle(0, 0, 30, 20));

  EXPECT_TRUE(area.selectAll());
  area.clearMask();
  EXPECT_EQ(area.getMaskValue(IPoint(5, 3)), 0u);
  EXPECT_EQ(area.bounds(), IRectangle(0, 0, 30, 20));  // clearing keeps the bounds
  EXPECT_FALSE(area.updateBounds());

  PoolBitmap mask(ISize(30, 20), 0);
  mask.setValue(7, 8, 255);
  mask.setValue(25, 2, 30);
  Sheet source(ISize(30, 20), kColorMode8);
  fillPattern(source);
  // setSourceSheet only attaches the source and copies no pixels, unlike setSource, so (24, 2) can
  // show below that an uncovered pixel wasn't lifted.
  area.setSourceSheet(&source);
  // The mask and its bounds come from the caller: (7, 8) and (25, 2) span columns 7 to 25 and rows
  // 2 to 8, with exclusive ends 26 and 9.
  area.select(mask, IRectangle(7, 2, 26, 9));
  EXPECT_EQ(area.bounds(), IRectangle(7, 2, 26, 9));
  EXPECT_EQ(area.getPixelValue(IPoint(25, 2)), patternAt(25, 2));
  EXPECT_NE(area.getPixelValue(IPoint(24, 2)), patternAt(24, 2));
}

TEST_F(SelectedAreaTest, OutlineFollowsTheDrag) {
  SelectedArea area(ISize(40, 30), kColorMode8);
  for (int32_t y = 10; y < 20; ++y) area.setSpan(10, 19, y, 255);
  area.setSpan(20, 25, 15, 128);  // soft: never outline
  area.updateBounds();
  area.makeEdgeMap();
  // The outline is the outermost ring of the fully covered 10 x 10 square and lies inside it.
  // Pixel (19, 15) belongs to it although its right neighbour is softly covered.
  auto outlineAt = [&](int32_t x, int32_t y) {
    return (x == 10 || x == 19 || y == 10 || y == 19) && x >= 10 && x < 20 && y >= 10 && y < 20;
  };
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x)
      ASSERT_EQ(area.getEdgeValue(IPoint(x, y)), outlineAt(x, y) ? 0u : 255u) << x << "," << y;

  area.setOrigin(IPoint(100, 100));
  area.moveTo(IPoint(97, 105));
  EXPECT_EQ(area.dragOffset(), IPoint(-3, 5));
  // The map isn't rebuilt by a move; the offset is taken off the position asked for. (7, 15) less
  // (-3, 5) is the corner (10, 10), and (13, 17) turns into (16, 12), inside the square.
  EXPECT_EQ(area.getEdgeValue(IPoint(7, 15)), 0u);
  EXPECT_EQ(area.getEdgeValue(IPoint(13, 17)), 255u);
  EXPECT_EQ(area.getEdgeValue(IPoint(42, 20)), 255u);  // (45, 15): beside the sheet
}

TEST_F(SelectedAreaTest, FixOffsetWithoutOffsetDoesNothing) {
  Sheet source(ISize(10, 10), kColorMode8);
  SelectedArea area(ISize(10, 10), kColorMode8);
  area.setSource(source);
  area.setMaskPixel(IPoint(3, 3), 255);
  area.setPixel(IPoint(3, 3), bgra(1, 2, 3, 255));
  area.updateBounds();
  area.setOrigin(IPoint(5, 5));
  // Moving to the origin itself leaves an offset of (0, 0).
  area.moveTo(IPoint(5, 5));
  area.fixOffset(true);
  // The source still has its fill colour, so the painted pixel wasn't dropped, and it remains
  // covered in the selection.
  EXPECT_EQ(source.getPixelValue(IPoint(3, 3)), Sheet::kFillColor);
  EXPECT_EQ(area.getMaskValue(IPoint(3, 3)), 255u);
}

TEST_F(SelectedAreaTest, ClipboardBlockRoundTrip) {
  Sheet source(ISize(70, 40), kColorMode8);
  fillPattern(source);
  SelectedArea area(ISize(70, 40), kColorMode8);
  area.setSource(source);
  // Seven columns and three rows with coverage 250, 251 and 252, so a row out of order is noticed
  // in the mask plane.
  for (int32_t y = 30; y < 33; ++y) area.setSpan(60, 66, y, uint8_t(250 + y - 30));
  area.setMaskPixel(IPoint(63, 31), 0);
  area.updateBounds();
  ASSERT_EQ(area.bounds(), IRectangle(60, 30, 67, 33));

  unsigned long size = 0;
  ClipBlock* block = area.makeBlock(size);
  const std::size_t n = 7 * 3;
  // Five planes of one byte a pixel and 20 bytes ahead of them: 5 * 21 + 20 = 125.
  EXPECT_EQ(size, 5 * n + 20);
  EXPECT_EQ(block->size, size);
  EXPECT_EQ(IRectangle(block->x, block->y, block->x + block->width, block->y + block->height), area.bounds());
  // The uncovered pixel (63, 31) is row 1, column 3 of the block, byte 10 of each plane. Its
  // colour bytes must be 0 as well, not only its mask.
  const std::size_t hole = 1 * 7 + 3;
  for (ClipBlock::Plane plane : {ClipBlock::red, ClipBlock::green, ClipBlock::blue, ClipBlock::alpha, ClipBlock::mask})
    EXPECT_EQ(block->plane(plane)[hole], 0) << plane;
  // Byte 14 starts the third row, which holds y = 32 and coverage 252, so rows are stored from the
  // lowest y up. The byte after it is x = 61, y = 32.
  EXPECT_EQ(block->plane(ClipBlock::mask)[7 * 2], 252);
  EXPECT_EQ(block->plane(ClipBlock::red)[7 * 2 + 1], 61);
  EXPECT_EQ(block->plane(ClipBlock::green)[7 * 2 + 1], 32);

  SelectedArea pasted(ISize(70, 40), kColorMode8);
  // With the flag on, ordinary painting may refuse changes to transparent pixels. The paste has to
  // write them all the same and leave the flag as it found it.
  pasted.setPreserveTransparency(true);
  pasted.pasteBlock(*block);
  EXPECT_TRUE(pasted.preservesTransparency());
  EXPECT_EQ(pasted.bounds(), area.bounds());
  for (int32_t y = 30; y < 33; ++y)
    for (int32_t x = 60; x < 67; ++x) {
      const IPoint p(x, y);
      EXPECT_EQ(pasted.getMaskValue(p), area.getMaskValue(p)) << x << "," << y;
      // Block pixels with coverage 0 are not pasted, so the hole shows the fill colour and not the
      // zeros stored in the block.
      const uint32_t expected = area.getMaskValue(p) ? patternAt(x, y) : Sheet::kFillColor;
      EXPECT_EQ(pasted.getPixelValue(p), expected) << x << "," << y;
    }
  // The block belongs to the caller and is released with DosFreeMem, not with delete.
  DosFreeMem(block);
}

TEST_F(SelectedAreaTest, PasteKeepsOnlyThePartInside) {
  // A 6 x 5 block, fully covered, at several places of a 4 x 4 selection.
  struct Case { IPoint at; IRectangle bounds; IRectangle written; };
  for (const Case& c : {Case{{0, 0}, {0, 0, 4, 4}, {0, 0, 4, 4}},
                        Case{{2, 1}, {2, 1, 6, 5}, {2, 1, 4, 4}},
                        Case{{-2, -3}, {-2, -3, 2, 1}, {0, 0, 4, 2}},
                        Case{{5, 0}, {}, {}}}) {
    ClipBlock* block = ClipBlock::create(6, 5, c.at.x(), c.at.y());
    for (std::size_t k = 0; k < 30; ++k) {
      block->plane(ClipBlock::mask)[k] = 255;
      block->plane(ClipBlock::alpha)[k] = 255;
      // Blue holds the byte's own index, so a pasted pixel tells which block pixel it came from.
      block->plane(ClipBlock::blue)[k] = uint8_t(k);
    }
    SelectedArea area(ISize(4, 4), kColorMode8);
    area.pasteBlock(*block);
    EXPECT_EQ(area.bounds(), c.bounds) << c.at.x() << "," << c.at.y();
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x) {
        const bool written = c.written.contains(IPoint(x, y));
        EXPECT_EQ(area.getMaskValue(IPoint(x, y)), written ? 255u : 0u) << x << "," << y;
        if (written) {
          // Row times 6 plus column, counted from the block's corner. With the block at (-2, -3),
          // sheet pixel (0, 0) shows 3 * 6 + 2 = 20.
          EXPECT_EQ(pixelOf(area, x, y).blue, uint32_t((y - c.at.y()) * 6 + x - c.at.x())) << x << "," << y;
        }
      }
    DosFreeMem(block);
  }
}

TEST_F(SelectedAreaTest, BlockTooLargeForItsSizeFieldIsRefused) {
  SelectedArea area(ISize(4, 4), kColorMode8);
  // 40000 x 40000 is 1.6 billion pixels, and five times that passes the 32-bit limit of about 4.29
  // billion. Setting the bounds directly avoids a sheet of that size.
  area.setBounds(IRectangle(0, 0, 40000, 40000));  // 5 n + 20 beyond 32 bits
  unsigned long size = 7;
  try {
    area.makeBlock(size);
    ADD_FAILURE() << "no exception";
  } catch (const IOutOfMemory& error) {
    EXPECT_EQ(error.errorId(), 8u);
  }
  // size is left as it was when the call fails.
  EXPECT_EQ(size, 7u);
}

TEST_F(SelectedAreaTest, ColourOperationsStayInsideTheBounds) {
  // Columns 3 to 69 and rows 66 to 68, so the area crosses the tile edge at column 64.
  const IRectangle bounds(3, 66, 70, 69);  // above row 0, across a tile edge
  auto inside = [&](int32_t x, int32_t y) { return bounds.contains(IPoint(x, y)); };
  struct Case {
    const char* name;
    void (*apply)(SelectedArea&);
    uint32_t (*expected)(int32_t x, int32_t y, bool in);
  };
  // Inverting flips the colour bits and leaves alpha alone. The flips use the bounds along one
  // axis only: flipVertical mirrors columns 3 to 69 over the full height, so (3, 0) takes the
  // pixel of (3, 79), and flipHorizontal mirrors rows 66 to 68 over the full width.
  const Case cases[] = {
      {"invert", [](SelectedArea& a) { a.invert(); },
       [](int32_t x, int32_t y, bool in) { return in ? patternAt(x, y) ^ 0x00FFFFFFu : patternAt(x, y); }},
      {"flipVertical", [](SelectedArea& a) { a.flipVertical(); },
       [](int32_t x, int32_t y, bool) { return x >= 3 && x < 70 ? patternAt(x, 79 - y) : patternAt(x, y); }},
      {"flipHorizontal", [](SelectedArea& a) { a.flipHorizontal(); },
       [](int32_t x, int32_t y, bool) { return y >= 66 && y < 69 ? patternAt(79 - x, y) : patternAt(x, y); }},
  };
  for (const Case& c : cases) {
    Sheet source(ISize(80, 80), kColorMode8);
    fillPattern(source);
    SelectedArea area(ISize(80, 80), kColorMode8);
    area.setSource(source);
    area.setMaskPixel(IPoint(4, 67), 255);
    // Set by hand and much larger than the one covered pixel: these operations go by the bounds
    // and not by coverage.
    area.setBounds(bounds);
    c.apply(area);
    for (int32_t y = 0; y < 80; ++y)
      for (int32_t x = 0; x < 80; ++x)
        ASSERT_EQ(area.getPixelValue(IPoint(x, y)), c.expected(x, y, inside(x, y))) << c.name << " " << x << "," << y;
    // The mask takes no part in a flip, so the covered pixel stays where it was.
    EXPECT_EQ(area.getMaskValue(IPoint(4, 67)), 255u) << c.name;
    EXPECT_EQ(area.bounds(), bounds) << c.name;
  }

  // Adjustments that pass transparent pixels by.
  Sheet source(ISize(80, 80), kColorMode8);
  fillPattern(source);
  SelectedArea area(ISize(80, 80), kColorMode8);
  area.setSource(source);
  area.setBounds(bounds);
  area.changeBrightness(50);
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 80; ++x) {
      const uint32_t before = patternAt(x, y);
      // Outside the bounds, or with alpha 0, a pixel has to keep its word exactly.
      const bool changes = inside(x, y) && (before >> 24) != 0;
      const uint32_t after = area.getPixelValue(IPoint(x, y));
      if (!changes) {
        // Inside, a pixel has to change, except that a fully white one is held to neither outcome.
        ASSERT_EQ(after, before) << x << "," << y;
      } else if ((before & 0xFFFFFF) != 0xFFFFFF) {
        ASSERT_NE(after, before) << x << "," << y;
      }
    }
}

TEST_F(SelectedAreaTest, CopyFromTakesPixelsAndCoverageDisplaced) {
  Sheet source(ISize(50, 40), kColorMode8);
  fillPattern(source);
  SelectedArea other(ISize(50, 40), kColorMode8);
  other.setSource(source);
  other.setName("Kept", true);
  other.setOpacity(100);
  other.setVisible(true);
  other.setSpan(20, 30, 25, 77);

  SelectedArea crop(ISize(12, 10), kColorMode8);
  // Pixel (x, y) of the crop is (x + 19, y + 20) of the other. Name, opacity and visibility come
  // along with the pixels.
  crop.copyFrom(other, IPoint(19, 20));
  EXPECT_STREQ(crop.rawName(), "Kept");
  EXPECT_EQ(crop.opacity(), 100u);
  EXPECT_TRUE(crop.isVisible());
  for (int32_t x = 0; x < 12; ++x) {
    // Row 5 is row 25 of the other, whose span starts at column 20, so crop column 0 (column 19)
    // is uncovered and column 1 is the first at 77.
    EXPECT_EQ(crop.getMaskValue(IPoint(x, 5)), x >= 1 ? 77u : 0u) << x;
    // Row 23 has no coverage in the other, yet its pixels are copied too.
    EXPECT_EQ(crop.getPixelValue(IPoint(x, 3)), patternAt(x + 19, 23)) << x;
  }

  SelectedArea beyond(ISize(12, 10), kColorMode8);
  beyond.copyFrom(other, IPoint(45, 35));  // partly outside the other: uncovered there
  // 45 + 6 = 51 is beyond the other's 50 columns, so the pixel is uncovered and has the fill
  // colour; (4, 4) is (49, 39), its last pixel.
  EXPECT_EQ(beyond.getMaskValue(IPoint(6, 0)), 0u);
  EXPECT_EQ(beyond.getPixelValue(IPoint(6, 0)), Sheet::kFillColor);
  EXPECT_EQ(beyond.getPixelValue(IPoint(4, 4)), patternAt(49, 39));
}

TEST_F(SelectedAreaTest, ThumbnailShowsTheSelectionOverItsSource) {
  Sheet source(ISize(40, 20), kColorMode8);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 40; ++x) source.setPixelValue(IPoint(x, y), packPixel(bgra(0, 0, 255, 255)));
  SelectedArea area(ISize(40, 20), kColorMode8);
  area.setSource(source);
  // The left half has to be covered before it is painted, or setPixel would change nothing.
  for (int32_t y = 0; y < 20; ++y) area.setSpan(0, 19, y, 255);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) area.setPixel(IPoint(x, y), bgra(255, 0, 0, 128));
  area.setOpacity(256);
  area.makeThumbnail();
  const ColorBitmap& thumbnail = *area.getThumbnail();
  // 40 x 20 at one pixel a pixel, centred vertically.
  EXPECT_EQ(thumbnailPixel(thumbnail, 5, 15), bgra(255, 127, 127, 0));  // half-transparent blue over white
  EXPECT_EQ(thumbnailPixel(thumbnail, 30, 15), bgra(0, 0, 255, 0));     // the source
  EXPECT_EQ(thumbnailPixel(thumbnail, 30, 5), bgra(255, 255, 255, 0));  // the rest stays white
}
