/*
 * Checks what happens to a selection's pixels, mask and bounds when it is moved, reduced, turned,
 * put in perspective, mapped to four corners or dropped after a drag. Apart from the reduction
 * test, each selects from a ramp sheet whose colours spell out their own coordinates, so a result
 * pixel tells which source position it shows. Colour and coverage are compared separately, because
 * a pixel has a colour even where the mask is 0. move and fixOffset change the selection in place,
 * while reduction, affine, parspect2 and transform return a new object the test owns.
 */
#include <memory>

#include "imagestore/PoolBitmap.h"
#include "imagestore/SelectedArea.h"

#include "SheetFixture.h"

namespace {
// The colour of a result pixel no transform has written, which tells an untouched pixel from one
// that was written.
const PixelColor kFill = unpackPixel(Sheet::kFillColor);

// A selection of `source` covering `area` with `coverage`.
std::unique_ptr<SelectedArea> selectionOf(Sheet& source, const IRectangle& area, uint8_t coverage = 255) {
  auto selection = std::make_unique<SelectedArea>(source.size(), source.colorMode());
  selection->setSource(source);
  // setSpan includes its last column while the area's maximum is exclusive, hence the minus one:
  // columns 2 to 7 of an area write 2 to 6.
  for (int32_t y = area.minY(); y < area.maxY(); ++y) selection->setSpan(area.minX(), area.maxX() - 1, y, coverage);
  // The bounds come from the mask, so this has to follow the last span.
  selection->updateBounds();
  return selection;
}

// The selection's own pixel, whatever its coverage.
PixelColor rawPixelOf(const SelectedArea& selection, int32_t x, int32_t y) {
  PixelColor c;
  // The qualified call goes past any override in SelectedArea, so uncovered pixels can be read as
  // well.
  selection.Sheet::getPixel(IPoint(x, y), c, false);
  return c;
}
uint32_t maskOf(const SelectedArea& selection, int32_t x, int32_t y) { return selection.getMaskValue(IPoint(x, y)); }

// `expect(x, y, from)` answers the coverage of (x, y), 0 for none, and
// where it is covered the ramp position `from` whose pixel it shows.
template <class Expect>
void expectRampImage(const SelectedArea& result, Expect&& expect) {
  // A failed ASSERT returns from this helper only, so the calling test carries on with its next
  // check.
  for (int32_t y = 0; y < int32_t(result.height()); ++y)
    for (int32_t x = 0; x < int32_t(result.width()); ++x) {
      IPoint from;
      if (const uint32_t coverage = expect(x, y, from)) {
        ASSERT_EQ(maskOf(result, x, y), coverage) << x << "," << y;
        ASSERT_EQ(rawPixelOf(result, x, y), bgra(uint32_t(from.x()), uint32_t(from.y()), 7, 255)) << x << "," << y;
      } else {
        ASSERT_EQ(maskOf(result, x, y), 0u) << x << "," << y;
      }
    }
}
}  // namespace

class SelectedAreaTransformTest : public SheetTest {
protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, with the pool living inside it.
    // Selections are locals of the test bodies, so they are gone before TearDown destroys the
    // pool.
    SheetTest::SetUp();
    SelectedArea::createPool();
    setInterpolation(0);
  }
  void TearDown() override {
    SelectedArea::destroyPool();
    SheetTest::TearDown();
  }
};

TEST_F(SelectedAreaTransformTest, WholePixelMovesCarryPixelsMaskAndBoundsInEveryInterpolation) {
  struct Case { double dx, dy; IRectangle bounds; };
  // Bounds shift with the pixels and are clipped to the sheet: moving columns 2 to 7 by -4 gives
  // -2 to 3, which becomes 0 to 3.
  const Case cases[] = {{3.0, -2.0, IRectangle(5, 0, 10, 4)},
                        {-4.0, 3.0, IRectangle(0, 5, 3, 9)},
                        {0.0, 0.0, IRectangle(2, 2, 7, 6)},
                        // Wholly off the sheet: nothing stays covered.
                        {20.0, 0.0, IRectangle()}};
  for (uint8_t interpolation : {0, 1, 2})
    for (const Case& c : cases) {
      setInterpolation(interpolation);
      auto sheet = rampSheet(12, 10);
      auto selection = selectionOf(*sheet, IRectangle(2, 2, 7, 6));
      // One pixel of different coverage shows that the mask travels with the colours. It lies
      // inside the area, so the bounds stay as they were.
      selection->setMaskPixel(IPoint(3, 3), 100);
      selection->setName("Auswahl", true);
      selection->setOpacity(200);
      // move returns the selection itself, so the result must not be put into a second owner.
      EXPECT_EQ(selection->move(c.dx, c.dy), selection.get());
      EXPECT_EQ(selection->bounds(), c.bounds) << c.dx << "," << c.dy;
      EXPECT_STREQ(selection->rawName(), "Auswahl");
      EXPECT_EQ(selection->opacity(), 200u);
      SCOPED_TRACE(testing::Message() << int(interpolation) << ": " << c.dx << "," << c.dy);
      expectRampImage(*selection, [&](int32_t x, int32_t y, IPoint& from) {
        // Goes back from the result to the source: after a move by (3, -2), result (6, 1) shows
        // (3, 3) and carries its coverage of 100. With a move of 20 the source column is negative
        // throughout, so no pixel is expected to be covered.
        from = IPoint(x - int32_t(c.dx), y - int32_t(c.dy));
        return !IRectangle(2, 2, 7, 6).contains(from) ? 0u : (from == IPoint(3, 3) ? 100u : 255u);
      });
    }
}

TEST_F(SelectedAreaTransformTest, HalfPixelMoveSpillsIntoTheColumnBeyondTheBounds) {
  setInterpolation(1);
  auto sheet = rampSheet(12, 10);
  auto selection = selectionOf(*sheet, IRectangle(2, 2, 7, 6));
  selection->move(0.5, 0.0);
  EXPECT_EQ(selection->bounds(), IRectangle(2, 2, 7, 6));
  EXPECT_EQ(maskOf(*selection, 4, 4), 255u);
  // Column 7 mixes source column 6, covered, with column 7, uncovered: (255 + 0) / 2 is 127 after
  // rounding down. Column 4 lies between two covered columns and column 8 between two uncovered
  // ones.
  EXPECT_EQ(maskOf(*selection, 7, 4), 127u);
  EXPECT_EQ(maskOf(*selection, 8, 4), 0u);
}

TEST_F(SelectedAreaTransformTest, ReductionAveragesOnlyCoveredCells) {
  Sheet sheet(ISize(8, 8), kColorMode8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) sheet.setPixel(IPoint(x, y), bgra(uint32_t(x * 10), 0, 0, 255));
  auto selection = selectionOf(sheet, IRectangle(0, 0, 4, 8));
  for (int32_t y = 0; y < 8; ++y) selection->setMaskPixel(IPoint(4, y), 128);
  selection->setPreserveTransparency(true);
  std::unique_ptr<SelectedArea> half(selection->reduction(ISize(4, 4), 0.5));
  // Output column i averages source columns 2i to 2i + 2. Column 0 takes 0, 10 and 20, giving 10.
  // Column 1 takes 20, 30 and 40, giving 30, so a half covered cell counts fully towards the
  // colour. In column 2 only source column 4 is covered, and it alone sets colour 40 and mask 128.
  struct Column { int32_t i; uint32_t mask; PixelColor pixel; };
  for (const Column& c : {Column{0, 255, bgra(10, 0, 0, 255)},
                          // Cells 2 to 4: (255 + 255 + 128) x 3 / 9.
                          Column{1, 212, bgra(30, 0, 0, 255)},
                          Column{2, 128, bgra(40, 0, 0, 255)},
                          // No covered cell: nothing written.
                          Column{3, 0, kFill}}) {
    EXPECT_EQ(maskOf(*half, c.i, 1), c.mask) << c.i;
    EXPECT_EQ(rawPixelOf(*half, c.i, 1), c.pixel) << c.i;
  }
  // The bounds span the whole output, although column 3 has no coverage.
  EXPECT_EQ(half->bounds(), IRectangle(0, 0, 4, 4));
  EXPECT_TRUE(half->preservesTransparency());

  // With no source and no coverage, reduction still returns an object, one that is not floating
  // and has empty bounds.
  auto empty = std::make_unique<SelectedArea>(ISize(8, 8), kColorMode8);
  std::unique_ptr<SelectedArea> none(empty->reduction(ISize(4, 4), 0.5));
  EXPECT_FALSE(none->isFloating());
  EXPECT_EQ(none->bounds(), IRectangle());
}

TEST_F(SelectedAreaTransformTest, AffineShortcutAndQuarterTurn) {
  auto sheet = rampSheet(100, 50);
  auto selection = selectionOf(*sheet, IRectangle(10, 5, 20, 15));
  // With angle 0 and equal factors, affine has to agree with reduction in every pixel and mask
  // value.
  std::unique_ptr<SelectedArea> viaAffine(selection->affine(ISize(50, 25), 0, 0.5, 0.5, 0, 0));
  std::unique_ptr<SelectedArea> direct(selection->reduction(ISize(50, 25), 0.5));
  for (int32_t y = 0; y < 25; ++y)
    for (int32_t x = 0; x < 50; ++x) {
      ASSERT_EQ(maskOf(*viaAffine, x, y), maskOf(*direct, x, y));
      ASSERT_EQ(rawPixelOf(*viaAffine, x, y), rawPixelOf(*direct, x, y));
    }

  // Output (i, j) samples source (100 - j, i): covered where that is; full
  // where all nine samples are, showing source (99 - j, i).
  std::unique_ptr<SelectedArea> turned(selection->affine(ISize(50, 100), 90, 1, 1, 0, 0));
  ASSERT_EQ(turned->size(), ISize(50, 100));
  for (int32_t j = 0; j < 100; ++j)
    for (int32_t i = 0; i < 50; ++i) {
      // The first sample decides whether a pixel is covered at all. For j = 80 it falls on source
      // column 20, just outside, so the pixel stays unwritten although column 19 is covered. For j
      // = 90 it hits column 10 but others hit column 9; such edge pixels meet neither condition
      // and are not compared.
      const bool first = IRectangle(10, 5, 20, 15).contains(IPoint(100 - j, i));
      const bool all = first && IRectangle(10, 5, 20, 15).contains(IPoint(99 - j, i + 1));
      if (all) {
        ASSERT_EQ(maskOf(*turned, i, j), 255u) << i << "," << j;
        ASSERT_EQ(rawPixelOf(*turned, i, j), bgra(uint32_t(99 - j), uint32_t(i), 7, 255)) << i << "," << j;
      } else if (!first) {
        ASSERT_EQ(maskOf(*turned, i, j), 0u) << i << "," << j;
        ASSERT_EQ(rawPixelOf(*turned, i, j), kFill) << i << "," << j;
      }
    }
}

TEST_F(SelectedAreaTransformTest, IdentityPerspectiveReproducesTheSelection) {
  auto sheet = rampSheet(40, 20);
  const IRectangle area(3, 2, 30, 17);
  auto selection = selectionOf(*sheet, area);
  // Equal distances of 500 give a scale of 1, so the origin must make no difference, even in a
  // corner of the sheet.
  for (const IPoint& origin : {IPoint(20, 10), IPoint(0, 0), IPoint(39, 19)}) {
    std::unique_ptr<SelectedArea> same(
        selection->parspect2(ISize(40, 20), 1, 1, 0, 0, 0, 0, 0, 0, 500, 500, origin, false));
    EXPECT_EQ(same->bounds(), area);
    expectRampImage(*same, [&](int32_t x, int32_t y, IPoint& from) {
      from = IPoint(x, y);
      return area.contains(from) ? 255u : 0u;
    });
  }
  // Smooth: the mean of nine samples, two thirds of them in the pixel, so a
  // ramp keeps its values inside the selection.
  std::unique_ptr<SelectedArea> smooth(
      selection->parspect2(ISize(40, 20), 1, 1, 0, 0, 0, 0, 0, 0, 500, 500, IPoint(20, 10), true));
  // Along each axis a third of the samples fall in the next pixel: (10 + 10 + 11) / 3 is stored as
  // 10.
  EXPECT_EQ(rawPixelOf(*smooth, 10, 8), bgra(10, 8, 7, 255));
  EXPECT_EQ(maskOf(*smooth, 10, 8), 255u);
  // The last column: one third of the samples lie beyond it, uncovered.
  EXPECT_EQ(maskOf(*smooth, 29, 8), 170u);
}

TEST_F(SelectedAreaTransformTest, PerspectiveAtTwiceTheFocalDistanceHalvesAboutTheOrigin) {
  auto sheet = rampSheet(40, 20);
  auto selection = std::make_unique<SelectedArea>(sheet->size(), sheet->colorMode());
  selection->setSource(*sheet);
  selection->selectAll();
  std::unique_ptr<SelectedArea> half(
      selection->parspect2(ISize(40, 20), 1, 1, 0, 0, 0, 0, 0, 0, 1000, 500, IPoint(20, 10), false));
  // The offsets are chosen so that their doubles stay on the sheet: (9, 4) reads source (38, 18),
  // and (-9, -4) reads (2, 2).
  for (auto [x, y] : {std::pair{0, 0}, {-9, -4}, {9, 4}, {-3, 2}})
    EXPECT_EQ(rawPixelOf(*half, 20 + x, 10 + y), bgra(uint32_t(20 + 2 * x), uint32_t(10 + 2 * y), 7, 255));
}

TEST_F(SelectedAreaTransformTest, PerspectiveThatWritesNothingLeavesNoSelection) {
  auto sheet = rampSheet(20, 20);
  auto selection = selectionOf(*sheet, IRectangle(5, 5, 10, 10));
  // Shifted far beyond the picture, and a zero divisor.
  for (double shiftX : {1e6, 0.0}) {
    // The shift also selects the case: a shift of 0 goes with distance 0, the far shift with an
    // ordinary distance.
    const double distance = shiftX == 0.0 ? 0.0 : 500;
    std::unique_ptr<SelectedArea> none(
        selection->parspect2(ISize(20, 20), 1, 1, shiftX, 0, 0, 0, 0, 0, distance, 500, IPoint(10, 10), true));
    EXPECT_EQ(none->bounds(), IRectangle()) << shiftX;
    EXPECT_FALSE(none->isFloating());
  }
}

TEST_F(SelectedAreaTransformTest, FourCornerTransform) {
  auto sheet = rampSheet(40, 30);
  const IRectangle area(5, 4, 15, 14);
  auto selection = selectionOf(*sheet, area);
  auto saved = std::make_unique<SelectedArea>(*selection);
  // Corners use the exclusive maxima, here (15, 14), and are passed in the order maximum, top
  // right, minimum, bottom left as y grows upwards or not.
  const int32_t x0 = area.minX(), y0 = area.minY(), x1 = area.maxX(), y1 = area.maxY();

  // Untouched corners D, B, A, C: the selection as it was, its closing
  // column and row taking the first ones beyond the bounds, uncovered.
  std::unique_ptr<SelectedArea> same(
      selection->transform(*saved, IPoint(x1, y1), IPoint(x1, y0), IPoint(x0, y0), IPoint(x0, y1)));
  expectRampImage(*same, [&](int32_t x, int32_t y, IPoint& from) {
    from = IPoint(x, y);
    return area.contains(from) ? 255u : 0u;
  });

  // A parallelogram, top edge shifted right by the height: rows keep their
  // y and slide by their height above y0.
  const int32_t s = y1 - y0;
  std::unique_ptr<SelectedArea> sheared(
      selection->transform(*saved, IPoint(x1 + s, y1), IPoint(x1, y0), IPoint(x0, y0), IPoint(x0 + s, y1)));
  expectRampImage(*sheared, [&](int32_t x, int32_t y, IPoint& from) {
    from = IPoint(x - (y - y0), y);
    return area.contains(from) ? 255u : 0u;
  });

  // Corners far outside or wholly left of the picture: only what lies
  // inside is visited, nothing beyond it is written.
  struct Corners { IPoint p0, p1, p2, p3; bool writes; };
  for (const Corners& c : {Corners{{100000, 100000}, {100000, -5}, {-7, -5}, {-7, 100000}, true},
                           Corners{{-2, 20}, {-2, 2}, {-40, 2}, {-40, 20}, false}}) {
    std::unique_ptr<SelectedArea> clipped(selection->transform(*saved, c.p0, c.p1, c.p2, c.p3));
    EXPECT_EQ(clipped->size(), selection->size());
    // updateBounds answers whether any coverage was found, which here tells whether anything was
    // written.
    EXPECT_EQ(clipped->updateBounds(), c.writes) << c.p0.x();
  }
}

TEST_F(SelectedAreaTransformTest, FixingADragDropsAtTheOldPlaceAndMovesTheSelection) {
  auto sheet = rampSheet(12, 10);
  auto selection = selectionOf(*sheet, IRectangle(2, 2, 5, 5));
  // This colour differs from the ramp's (3, 3, 7), so finding it in the sheet proves that the
  // selection's pixel was dropped there.
  selection->setPixel(IPoint(3, 3), bgra(1, 2, 3, 255));
  selection->setOrigin(IPoint(50, 50));
  // Only the difference to the origin counts: (54, 51) less (50, 50) is (4, 1), which takes pixel
  // (3, 3) to (7, 4).
  selection->moveTo(IPoint(54, 51));
  selection->fixOffset(true);
  EXPECT_EQ(selection->dragOffset(), IPoint(0, 0));
  EXPECT_EQ(pixelOf(*sheet, 3, 3), bgra(1, 2, 3, 255));
  EXPECT_EQ(selection->bounds(), IRectangle(6, 3, 9, 6));
  EXPECT_EQ(rawPixelOf(*selection, 7, 4), bgra(1, 2, 3, 255));
  EXPECT_EQ(maskOf(*selection, 7, 4), 255u);
  EXPECT_EQ(maskOf(*selection, 3, 3), 0u);
}
