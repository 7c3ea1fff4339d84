#include <memory>

#include "imagestore/Bitmap.h"
#include "imagestore/Sheet.h"

#include "SheetFixture.h"

namespace {
const PixelColor kFill = unpackPixel(Sheet::kFillColor);

void expectSamePixels(const Sheet& a, const Sheet& b) {
  ASSERT_EQ(a.size(), b.size());
  for (int32_t y = 0; y < int32_t(a.height()); ++y)
    for (int32_t x = 0; x < int32_t(a.width()); ++x)
      ASSERT_EQ(pixelOf(a, x, y), pixelOf(b, x, y)) << x << "," << y;
}

// Counts the calls of the virtual reduction that the affine shortcut makes.
class CountingSheet : public Sheet {
public:
  using Sheet::Sheet;
  Sheet* reduction(const ISize& size, double scale) override {
    ++reductions;
    return Sheet::reduction(size, scale);
  }
  int reductions = 0;
};
}  // namespace

class SheetTransformTest : public SheetTest {};

TEST_F(SheetTransformTest, AffineHandsUniformDownScalesBelowThreeQuartersToTheReduction) {
  struct Case { double scale; int reductions; };
  for (const Case& c : {Case{0.5, 1}, Case{0.7499, 1}, Case{0.75, 0}}) {
    CountingSheet sheet(ISize(20, 12), kColorMode8);
    for (int32_t y = 0; y < 12; ++y)
      for (int32_t x = 0; x < 20; ++x) sheet.setPixel(IPoint(x, y), bgra(uint32_t(x * 11), uint32_t(y * 13), 5, 200));
    const ISize size(int32_t(20 * c.scale), int32_t(12 * c.scale));
    std::unique_ptr<Sheet> viaAffine(sheet.affine(size, 0, c.scale, c.scale, 0, 0));
    EXPECT_EQ(sheet.reductions, c.reductions) << c.scale;
    if (c.reductions) {
      std::unique_ptr<Sheet> direct(sheet.Sheet::reduction(size, c.scale));
      expectSamePixels(*viaAffine, *direct);
    }
  }
}

TEST_F(SheetTransformTest, QuarterTurnLandsEachPixelWhereTheTurnPutsIt) {
  setInterpolation(0);
  auto sheet = rampSheet(100, 50);
  std::unique_ptr<Sheet> turned(sheet->affine(ISize(50, 100), 90, 1, 1, 0, 0));
  ASSERT_EQ(turned->size(), ISize(50, 100));
  // Output (i, j) samples (100 - j, i) and two thirds of its samples fall
  // in the column and row of the pixel, one third in the next ones: the
  // mean keeps the pixel of source (99 - j, i). Row 49 of the source has no
  // row above it inside the sheet, column 100 lies outside.
  for (int32_t j = 1; j < 100; ++j)
    for (int32_t i = 0; i < 49; ++i)
      ASSERT_EQ(pixelOf(*turned, i, j), bgra(uint32_t(99 - j), uint32_t(i), 7, 255)) << i << "," << j;
  EXPECT_LT(pixelOf(*turned, 10, 0).alpha, 255u);
}

TEST_F(SheetTransformTest, IdentityAffineReproducesARampButItsLastColumnAndRow) {
  for (uint8_t interpolation : {0, 1, 2}) {
    setInterpolation(interpolation);
    auto sheet = rampSheet(9, 7);
    std::unique_ptr<Sheet> same(sheet->affine(ISize(9, 7), 0, 1, 1, 0, 0));
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 8; ++x)
        ASSERT_EQ(pixelOf(*same, x, y), pixelOf(*sheet, x, y)) << int(interpolation) << ": " << x << "," << y;
    // The samples at 1/3 and 2/3 beyond the last column read the fill colour.
    EXPECT_NE(pixelOf(*same, 8, 3), pixelOf(*sheet, 8, 3)) << int(interpolation);
  }
}

TEST_F(SheetTransformTest, ResultsCarryTheSourcesSettingsAndWriteDespiteItsPreserveFlag) {
  auto sheet = rampSheet(16, 16);
  sheet->setName("Ebene \xC3\xA4", true);
  sheet->setVisible(true);
  sheet->setOpacity(100);
  sheet->setPreserveTransparency(true);
  std::unique_ptr<Sheet> results[] = {std::unique_ptr<Sheet>(sheet->affine(ISize(13, 13), 0, 0.8, 0.8, 0, 0)),
                                      std::unique_ptr<Sheet>(sheet->reduction(ISize(8, 8), 0.5))};
  for (const auto& result : results) {
    EXPECT_STREQ(result->rawName(), "Ebene \xC3\xA4");
    EXPECT_TRUE(result->isVisible());
    EXPECT_EQ(result->opacity(), 100u);
    EXPECT_TRUE(result->preservesTransparency());
    EXPECT_EQ(pixelOf(*result, 4, 4).alpha, 255u);
    // The thumbnail shows the new pixels, not plain white.
    EXPECT_NE(thumbnailPixel(*result->getThumbnail(), 20, 20), bgra(255, 255, 255, 0));
  }
}

TEST_F(SheetTransformTest, ReductionByHalfAveragesThreeByThreeWholeCells) {
  Sheet sheet(ISize(8, 8), kColorMode8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) sheet.setPixel(IPoint(x, y), bgra(uint32_t(x * 30), uint32_t(y * y), 0, 255));
  std::unique_ptr<Sheet> half(sheet.reduction(ISize(4, 4), 0.5));
  // Cells 2i to 2i + 2: blue (2i, 2i + 1, 2i + 2) x 30 three times.
  EXPECT_EQ(pixelOf(*half, 1, 1), bgra(90, (4 + 9 + 16) / 3, 0, 255));
  EXPECT_EQ(pixelOf(*half, 2, 0), bgra(150, (0 + 1 + 4) / 3, 0, 255));
  // The last column's footprint reaches past the sheet: cells 6 and 7 only.
  EXPECT_EQ(pixelOf(*half, 3, 3), bgra(195, (36 + 49) / 2, 0, 255));
}

TEST_F(SheetTransformTest, ReductionWeighsPartialCellsAndCutsTheSumAtEveryStep) {
  Sheet sheet(ISize(10, 10), kColorMode8);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) sheet.setPixel(IPoint(x, y), bgra(x == 3 ? 200 : 100, 0, 0, 255));
  std::unique_ptr<Sheet> reduced(sheet.reduction(ISize(4, 4), 0.4));
  // Output (0, 0): cells 0 to 2 whole, cell 3 of each row and row 3 of each
  // column half, cell (3, 3) a quarter; total weight 12.25. Blue sums to
  // 1400; alpha loses the half of every partial cell: 3120 / 12.25.
  EXPECT_EQ(pixelOf(*reduced, 0, 0), bgra(114, 0, 0, 254));
}

TEST_F(SheetTransformTest, ReductionLeavesPixelsWithoutCellsInsideTheSourceTransparentWhite) {
  auto sheet = rampSheet(4, 4);
  std::unique_ptr<Sheet> reduced(sheet->reduction(ISize(6, 6), 0.5));
  EXPECT_EQ(pixelOf(*reduced, 1, 1).alpha, 255u);
  for (auto [x, y] : {std::pair{2, 0}, {0, 2}, {5, 5}}) EXPECT_EQ(pixelOf(*reduced, x, y), kFill) << x << "," << y;
}

TEST_F(SheetTransformTest, MoveShiftsInPlaceByWholeAndHalfPixels) {
  // Odd sizes: every column and row is visited.
  struct Case { double dx, dy; };
  for (const Case& c : {Case{3.0, -2.0}, Case{-1.0, 4.0}, Case{0.0, 0.0}, Case{8.0, 0.0}, Case{0.0, -5.0}}) {
    auto sheet = rampSheet(7, 5);
    Sheet* same = sheet->move(c.dx, c.dy);
    EXPECT_EQ(same, sheet.get());
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 7; ++x) {
        const int32_t sx = x - int32_t(c.dx), sy = y - int32_t(c.dy);
        const bool inside = sx >= 0 && sx < 7 && sy >= 0 && sy < 5;
        ASSERT_EQ(pixelOf(*sheet, x, y), inside ? bgra(uint32_t(sx), uint32_t(sy), 7, 255) : kFill)
            << c.dx << "," << c.dy << " at " << x << "," << y;
      }
  }
}

TEST_F(SheetTransformTest, MoveByHalfAPixelMixesNeighboursAndEmptiesColumnZero) {
  setInterpolation(1);
  Sheet sheet(ISize(8, 6), kColorMode8);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x) sheet.setPixel(IPoint(x, y), bgra(uint32_t(x * 20), 50, 0, 255));
  sheet.move(0.5, 0);
  for (int32_t y = 0; y < 6; ++y) EXPECT_EQ(pixelOf(sheet, 0, y), kFill) << y;
  // Inside the bitmap's interpolated area: the mean of columns X - 1 and X.
  for (int32_t y = 1; y < 5; ++y)
    for (int32_t x = 2; x < 8; ++x) EXPECT_EQ(pixelOf(sheet, x, y).blue, uint32_t(x * 20 - 10)) << x << "," << y;
}

TEST_F(SheetTransformTest, MoveKeepsTheSheetsSettingsAndWhitensItsThumbnail) {
  auto sheet = rampSheet(9, 9);
  sheet->setName("Hintergrund", true);
  sheet->setVisible(true);
  sheet->setOpacity(77);
  sheet->setPreserveTransparency(true);
  sheet->makeThumbnail();
  sheet->move(2.0, 2.0);
  EXPECT_STREQ(sheet->rawName(), "Hintergrund");
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->opacity(), 77u);
  EXPECT_TRUE(sheet->preservesTransparency());
  // Pixels moved into fully transparent places despite the preserve flag.
  EXPECT_EQ(pixelOf(*sheet, 8, 8), bgra(6, 6, 7, 255));
  EXPECT_EQ(thumbnailPixel(*sheet->getThumbnail(), 20, 20), bgra(255, 255, 255, 0));
}
