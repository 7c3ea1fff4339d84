/*
 * Checks the arithmetic behind resizing, turning and perspective. An affine mapping yields the
 * size of the output and the source position of each sample, while plain reductions average a
 * weighted block of source cells instead. Those averages add up in 32 bits, so the tests cover the
 * weights, the cutting and saturation of the sums, and the refusal of scales whose sums would not
 * fit. The last test maps a coordinate to its cell, including values that are not finite.
 */
#include "imagestore/Resampling.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "SheetFixture.h"
#include "imagestore/Projection.h"
#include "imagestore/SelectedArea.h"

namespace {
using Cells = std::map<std::pair<int32_t, int32_t>, double>;

// Collects the visited cells by position, so a test can look up one weight or count them.
Cells cellsOf(int32_t i, int32_t j, double scale, int32_t w, int32_t h) {
  Cells cells;
  forEachReductionCell(i, j, scale, w, h, [&](int32_t sx, int32_t sy, double weight) { cells[{sx, sy}] = weight; });
  return cells;
}
}  // namespace

// The shortcut needs no turn, no offset, equal scales and a scale below 0.75; 0.75 itself already
// takes the general way.
TEST(AffineMapping, ReductionShortcut) {
  struct Case { double angle, scaleX, scaleY, offsetX, offsetY; bool reduction; };
  for (const Case& c : {Case{0, 0.5, 0.5, 0, 0, true}, Case{0, 0.7499, 0.7499, 0, 0, true},
                        Case{0, 0.75, 0.75, 0, 0, false}, Case{0, 0.5, 0.4, 0, 0, false},
                        Case{1, 0.5, 0.5, 0, 0, false}, Case{0, 0.5, 0.5, 1, 0, false},
                        Case{0, 0.5, 0.5, 0, -1, false}})
    EXPECT_EQ(AffineMapping::isReduction(c.angle, c.scaleX, c.scaleY, c.offsetX, c.offsetY), c.reduction)
        << c.angle << " " << c.scaleX << " " << c.scaleY;
}

TEST(AffineMapping, OutputBlocks) {
  struct Case { ISize source; double angle, scaleX, scaleY, offsetX, offsetY; int32_t width, height; };
  // The converted angle is a little short of the exact one, so corners on an
  // axis land a hair beside it (180 degrees: y from just below -50 to just
  // below 0, which floors to one row more).
  for (const Case& c : {Case{{100, 50}, 0, 1, 1, 0, 0, 100, 50}, Case{{100, 50}, 90, 1, 1, 0, 0, 50, 100},
                        Case{{100, 50}, 0, 0.75, 0.75, 0, 0, 75, 37}, Case{{100, 50}, 180, 1, 1, 0, 0, 100, 51},
                        Case{{10, 10}, 45, 1, 1, 0, 0, 14, 15}, Case{{100, 50}, 0, 2, 0.5, 0.5, 0, 200, 25},
                        Case{{100, 50}, 30, 1, 1, 0, 0, 111, 93}, Case{{0, 0}, 30, 1, 1, 0, 0, 0, 0}}) {
    AffineMapping m(c.source, c.angle, c.scaleX, c.scaleY, c.offsetX, c.offsetY);
    EXPECT_EQ(m.width(), c.width) << c.angle << " " << c.scaleX;
    EXPECT_EQ(m.height(), c.height) << c.angle << " " << c.scaleX;
  }
}

TEST(AffineMapping, QuarterTurnSamplesTheTurnedSheet) {
  AffineMapping m(ISize(100, 50), 90, 1, 1, 0, 0);
  for (int32_t i : {0, 7, 49})
    for (int32_t j : {0, 33, 99}) {
      double u, v;
      m.sourceAt(i, j, 0.0, 0.0, u, v);
      // A quarter turn swaps the axes: the output row runs back along the source width, the output
      // column along its height. The tolerance covers the shortened value of pi.
      EXPECT_NEAR(u, 100 - j, 1e-6);
      EXPECT_NEAR(v, i, 1e-6);
    }
  // Identity: the samples lie at 0, 1/3 and 2/3 of the pixel.
  AffineMapping identity(ISize(10, 10), 0, 1, 1, 0, 0);
  double u, v;
  identity.sourceAt(3, 4, kSubSamples[1], kSubSamples[2], u, v);
  // The sample offsets have five decimals, 0.33333 and 0.66666, so the exact thirds would not
  // compare equal.
  EXPECT_DOUBLE_EQ(u, 3.33333);
  EXPECT_DOUBLE_EQ(v, 4.66666);
}

TEST(Reduction, FootprintCellsAndWeights) {
  // Half size: 3 x 3 whole cells from 2i.
  Cells half = cellsOf(1, 2, 0.5, 10, 10);
  ASSERT_EQ(half.size(), 9u);
  for (const auto& [cell, weight] : half) {
    EXPECT_GE(cell.first, 2);
    EXPECT_LE(cell.first, 4);
    EXPECT_GE(cell.second, 4);
    EXPECT_LE(cell.second, 6);
    EXPECT_EQ(weight, 1.0);
  }
  // 0.4: cells 0 to 2 whole, cell 3 half, the corner cell a quarter.
  Cells fifth = cellsOf(0, 0, 0.4, 10, 10);
  ASSERT_EQ(fifth.size(), 16u);
  EXPECT_EQ((fifth[{2, 2}]), 1.0);
  EXPECT_EQ((fifth[{3, 0}]), 0.5);
  EXPECT_EQ((fifth[{0, 3}]), 0.5);
  EXPECT_EQ((fifth[{3, 3}]), 0.25);
  // Second column of 0.4: from 2.5 to 5 (+1): cell 2 half (left), 3 to 5 whole.
  Cells second = cellsOf(1, 0, 0.4, 10, 10);
  EXPECT_EQ((second[{2, 0}]), 0.5);
  EXPECT_EQ((second[{3, 0}]), 1.0);
  EXPECT_EQ((second[{5, 0}]), 1.0);
  EXPECT_EQ(second.count({6, 0}), 0u);
  // Cells beyond the source are skipped, wholly outside leaves none.
  EXPECT_EQ(cellsOf(4, 0, 0.5, 10, 10).size(), 6u);
  EXPECT_TRUE(cellsOf(6, 0, 0.5, 10, 10).empty());
}

// The sum is cut to a whole number after each cell, so the result depends on the steps: two halves
// of 3 give 2, not 3.
TEST(Reduction, WeightedSumsCutAtEveryStep) {
  EXPECT_EQ(addWeighted(10, 1.0, 3), 13u);
  EXPECT_EQ(addWeighted(10, 0.5, 3), 11u);
  EXPECT_EQ(addWeighted(addWeighted(0, 0.5, 3), 0.5, 3), 2u);  // 1.5 -> 1, 2.5 -> 2
  // Sums beyond 32 bits stay at the largest value.
  EXPECT_EQ(addWeighted(UINT32_MAX - 1, 1.0, 255), UINT32_MAX);
  EXPECT_EQ(addWeighted(UINT32_MAX - 1, 0.75, 255), UINT32_MAX);
}

// A scale of 1/4000 sums up to 4001 x 4001 cells of 255, about 4.08 billion, which just fits in 32
// bits; 1/5000 gives about 6.38 billion. With a source only two rows high the footprint is cut to
// those rows and fits again. A scale of 0 is refused outright.
TEST(Reduction, ScalesWhosePixelsSumTooManyCellsAreRefused) {
  struct Case {
    double scale;
    int32_t w, h;
    uint32_t maxValue;
    bool fits;
  };
  for (const Case& c : {Case{0.5, 32767, 32767, 255, true}, Case{1.0 / 4000, 32767, 32767, 255, true},
                        Case{1.0 / 5000, 32767, 32767, 255, false}, Case{1.0 / 5000, 32767, 2, 255, true},
                        Case{1.0 / 300, 1000, 1000, 65535, false}, Case{0.0, 10, 10, 255, false}})
    EXPECT_EQ(reductionSumsFit(c.scale, c.w, c.h, c.maxValue), c.fits) << c.scale << " " << c.w << "x" << c.h;
}

// The sheet and the selection refuse such a reduction before they make
// anything.
TEST_F(SheetTest, ReductionsTooDeepForTheSumsAreRefused) {
  // The pool has to exist before the selection is made, and the selection has to be gone before
  // the pool is destroyed.
  SelectedArea::createPool();
  Sheet sheet(ISize(20000, 20000), kColorMode8);
  auto selection = std::make_unique<SelectedArea>(ISize(20000, 20000), kColorMode8);
  for (const std::function<void()>& reduce :
       {std::function<void()>([&] { delete sheet.reduction(ISize(3, 3), 1.0 / 6000); }),
        std::function<void()>([&] { delete selection->reduction(ISize(3, 3), 1.0 / 6000); })}) {
    try {
      reduce();
      ADD_FAILURE() << "no exception";
    } catch (const IAccessError& e) {
      EXPECT_EQ(e.errorId(), 31u);
    }
  }
  selection.reset();
  SelectedArea::destroyPool();
}

// This is not a plain floor: zero and negative values are cut toward zero and then lowered by one,
// so 0.0 gives -1 and -1.0 gives -2. NaN and the infinities go to the ends of the 32-bit range,
// since converting them directly is undefined.
TEST(Perspective, CellOfAMappedCoordinate) {
  struct Case { double v; int32_t cell; };
  for (const Case& c : {Case{0.5, 0}, Case{3.99, 3}, Case{0.0, -1}, Case{-0.5, -1}, Case{-1.0, -2}, Case{-1.5, -2},
                        Case{std::nan(""), INT32_MIN}, Case{HUGE_VAL, INT32_MAX}, Case{-HUGE_VAL, INT32_MIN}})
    EXPECT_EQ(perspectiveCell(c.v), c.cell) << c.v;
}
