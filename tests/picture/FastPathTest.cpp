// The fast paths of the display composite, the paint compositor and the
// custom filter against their per-pixel forms, on random pictures of every
// draw mode, opacity and visibility: every pixel must be identical.
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "PictureFixture.h"
#include "picture/FilterMatrix.h"

namespace {

using FastPathTest = PictureTest;

// Crosses tile borders in both directions and ends inside a tile.
constexpr int32_t kWidth = 150, kHeight = 90;

// Describes one picture for randomPicture(). `sheets` is the whole number of sheets, the one the
// picture starts with included, so 1 adds none.
struct Scene {
  const char* name;
  int32_t sheets;
  bool maskMode;
  bool floating;
  bool pathSheet;  // the current sheet is a path sheet
};

const std::vector<Scene> kScenes = {
    {"one sheet", 1, false, false, false},
    {"a stack", 4, false, false, false},
    {"a stack with a floating selection", 4, false, true, false},
    {"mask mode", 3, true, false, false},
    {"a path sheet under a floating selection", 3, false, true, true},
};

// Five of the eight picks take an alpha from the table, the values where blending shortcuts begin
// or end; the other three draw one from 0 to 255. The colour is drawn separately, so a word with
// alpha 0 usually still has colour bits, and a path that drops or alters them shows up when words
// are compared.
uint32_t randomWord(std::mt19937& random) {
  const uint32_t alphas[] = {0, 255, 1, 254, 128};
  const uint32_t pick = random() % 8;
  const uint32_t alpha = pick < 5 ? alphas[pick] : random() & 255;
  return alpha << 24 | (random() & 0xFFFFFFu);
}

// Some tiles absent, some opaque, the rest random.
void fillRandomly(Sheet& sheet, std::mt19937& random) {
  RgbaBitmap& bitmap = sheet.bitmap();
  for (uint32_t k = 0; k < bitmap.tileCount(); ++k) {
    const uint32_t kind = random() % 4;
    // No createTile() here, so the tile stays absent and the paths under test also meet null
    // tiles. Kind 1 gives an opaque tile; kinds 2 and 3 both give random words.
    if (kind == 0) continue;
    uint32_t* tile = bitmap.createTile(k);
    for (uint32_t w = 0; w < RgbaBitmap::kTilePixels; ++w)
      tile[w] = kind == 1 ? 0xFF000000u | (random() & 0xFFFFFFu) : randomWord(random);
  }
}

// The same scene and seed give the same picture, which is how the tests below obtain a fast and a
// slow copy that start out equal. The draws come from one generator in a fixed order, so an added
// or moved draw changes everything generated after it.
std::unique_ptr<Picture> randomPicture(const Scene& scene, uint32_t seed) {
  std::mt19937 random(seed);
  auto p = std::make_unique<Picture>(ISize(kWidth, kHeight), 72, kColorMode8, scene.maskMode);
  for (int32_t s = 1; s < scene.sheets; ++s)
    p->newSheet(nullptr, scene.pathSheet && s == scene.sheets - 1 ? kPathSheet : kRasterSheet, 1);
  const uint32_t opacities[] = {0, 1, 128, 255, 256};
  // The bottom sheet is kept at opacity 256 and visible and uses up no draw for either. The sheets
  // above it take one of five opacities, 0 and 256 among them, and are hidden one time in four on
  // average.
  for (uint32_t s = 0; s < p->sheetCount(); ++s) {
    Sheet& sheet = *p->getSheetAtIndex(s);
    fillRandomly(sheet, random);
    sheet.setOpacity(s == 0 ? 256 : opacities[random() % 5]);
    sheet.setVisible(s == 0 || random() % 4 != 0);
  }
  // The mask is written for x from 20 to 139 and y from 10 to 79, which leaves a border untouched
  // on all sides. About a quarter of the values are 0, a quarter 255 and the rest random. A
  // floating scene needs this mask too, so it passes through here before the next block.
  if (scene.maskMode || scene.floating) {
    SelectedArea& area = *p->selection();
    for (int32_t y = 10; y < 80; ++y)
      for (int32_t x = 20; x < 140; ++x) {
        const uint32_t pick = random() % 4;
        area.setMaskPixel(IPoint(x, y), uint8_t(pick == 0 ? 0 : pick == 1 ? 255 : random() & 255));
      }
    // Called once after the last mask pixel, so that the bounds are taken from the finished mask.
    area.updateBounds();
  }
  if (scene.floating) {
    SelectedArea& area = *p->selection();
    // The source sheet and the pixels are set before the selection is made floating. The pixels
    // cover the whole picture, also where the mask is 0, and the Sheet:: call writes them without
    // going through an override in SelectedArea.
    area.setSourceSheet(p->currentSheet());
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) area.Sheet::setPixelValue(IPoint(x, y), randomWord(random));
    p->setSelectionFloating(true);
  }
  return p;
}

// The cache against the per-pixel composite over `area`.
void expectDisplayIsVisible(const Picture& p, const IRectangle& area) {
  // Counts all the differing pixels but prints the first three: ++wrong is reached only on a
  // mismatch, and from the fourth on the comparison with 3 stops the message.
  int32_t wrong = 0;
  for (int32_t y = area.minY(); y < area.maxY(); ++y)
    for (int32_t x = area.minX(); x < area.maxX(); ++x) {
      PixelColor visible;
      p.getVisiblePixel(IPoint(x, y), visible);
      if (p.displayCache()->pixel(x, y) != packPixel(visible) && ++wrong <= 3)
        ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << p.displayCache()->pixel(x, y) << " against "
                      << packPixel(visible);
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace

TEST_F(FastPathTest, DisplayCompositeEqualsTheVisiblePixel) {
  for (const Scene& scene : kScenes)
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(testing::Message() << scene.name << ", seed " << seed);
      auto p = randomPicture(scene, seed);
      p->updateDisplay(IRectangle(0, 0, kWidth, kHeight), nullptr);
      expectDisplayIsVisible(*p, IRectangle(0, 0, kWidth, kHeight));
      // A small area and a sheet-limited one leave the rest as it was.
      p->displayCache()->clear();
      // Covers x from 61 to 69 and y from 5 to 65, so it straddles 64 in both directions. The
      // cache was cleared just before, so pixel (60, 5), directly left of the area, must still
      // hold the fill colour.
      p->updateDisplay(IRectangle(61, 5, 70, 66), nullptr);
      expectDisplayIsVisible(*p, IRectangle(61, 5, 70, 66));
      EXPECT_EQ(p->displayCache()->pixel(60, 5), Sheet::kFillColor);
      Sheet* sheet = p->getSheetAtIndex(p->sheetCount() - 1);
      p->displayCache()->clear();
      // With a sheet given, just the pixels where that sheet has a nonzero alpha are composed; the
      // others keep the fill colour that clear() left. For the current sheet the alpha is asked of
      // the picture and not of the sheet.
      p->updateDisplay(IRectangle(0, 0, kWidth, kHeight), sheet);
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
          const IPoint at(x, y);
          const bool covered = (sheet == p->currentSheet() ? p->getCurrentAlpha(at) : sheet->getAlpha(at)) != 0;
          PixelColor visible;
          p->getVisiblePixel(at, visible);
          ASSERT_EQ(p->displayCache()->pixel(x, y), covered ? packPixel(visible) : Sheet::kFillColor) << x << "," << y;
        }
    }
}

namespace {

// Same tiles present and the same words in them.
template <class Bitmap>
void expectSameTiles(const Bitmap& fast, const Bitmap& slow, const char* what) {
  ASSERT_EQ(fast.tileCount(), slow.tileCount()) << what;
  for (uint32_t k = 0; k < fast.tileCount(); ++k) {
    // A missing tile and a present tile full of zeros count as different, so a fast path may not
    // create tiles that the slow one leaves out. A failed ASSERT leaves this helper only; the
    // caller goes on to its next comparison.
    ASSERT_EQ(fast.tile(k) != nullptr, slow.tile(k) != nullptr) << what << ", tile " << k;
    if (!fast.tile(k)) continue;
    ASSERT_EQ(std::memcmp(fast.tile(k), slow.tile(k), Bitmap::kTileBytes), 0) << what << ", tile " << k;
  }
}

// Both pictures must come from the same scene, since the sheet count of `fast` bounds the loop for
// both. The coverage and the display cache are dereferenced, so they must exist: the callers run
// updateDisplay() and openChange() on both pictures first.
void expectSamePictures(const Picture& fast, const Picture& slow) {
  for (uint32_t s = 0; s < fast.sheetCount(); ++s)
    expectSameTiles(fast.getSheetAtIndex(s)->bitmap(), slow.getSheetAtIndex(s)->bitmap(), "sheet");
  expectSameTiles(fast.selection()->bitmap(), slow.selection()->bitmap(), "selection");
  expectSameTiles(fast.selection()->mask(), slow.selection()->mask(), "mask");
  expectSameTiles(*fast.coverage(), *slow.coverage(), "coverage");
  expectSameTiles(*fast.displayCache(), *slow.displayCache(), "display");
}

}  // namespace

// Random dabs of every draw mode, partly outside the picture, overlapping
// within one action: a dab and its pixels one at a time give the same
// target, coverage and display.
TEST_F(FastPathTest, DabEqualsItsPixels) {
  const uint8_t modes[] = {0, 4, 5, 7, 8, 9, 10, 254, 255};
  const uint32_t strengths[] = {1, 100, 255, 256, 70001, 4294967295u};
  for (const Scene& scene : kScenes)
    for (const uint8_t mode : modes) {
      SCOPED_TRACE(testing::Message() << scene.name << ", mode " << int(mode));
      const uint32_t seed = 7u + mode;
      auto fast = randomPicture(scene, seed), slow = randomPicture(scene, seed);
      for (Picture* p : {fast.get(), slow.get()}) {
        // Preserving transparency is tried with mode 0 alone, where the seed is 7, and then for an
        // odd number of sheets: 7 + 1 and 7 + 3 are even, 7 + 4 is not.
        p->currentSheet()->setPreserveTransparency(mode == 0 && (seed + uint32_t(scene.sheets)) % 2 == 0);
        p->updateDisplay(IRectangle(0, 0, kWidth, kHeight), nullptr);
        p->openChange(p->targetKind());
      }
      // One generator makes the dabs for both pictures, and each dab is complete before either
      // picture is painted.
      std::mt19937 random(seed);
      for (int32_t dab = 0; dab < 12; ++dab) {
        // Sides run from 1 to 70 and corners from (-20, -20) to (149, 89), so a dab may be cut by
        // any edge or miss the picture altogether. In that last case the slow loops do nothing and
        // paintDab() must return 0.
        const int32_t side = 1 + int32_t(random() % 70);
        const IRectangle area(IPoint(int32_t(random() % (kWidth + 20)) - 20, int32_t(random() % (kHeight + 20)) - 20),
                              ISize(side, side));
        std::vector<uint32_t> alphas(size_t(side * side));
        for (uint32_t& a : alphas) a = random() % 3 == 0 ? 0 : randomWord(random) >> 24;
        const PixelColor colour = unpackPixel(randomWord(random));
        const uint32_t strength = strengths[random() % 6];
        int32_t slowCount = 0;
        // The loops are clipped to the picture, while the index into `alphas` still counts from
        // the corner of the unclipped dab. For a dab at (-20, -20) with side 30, pixel (0, 0)
        // takes alpha 20 * 30 + 20 = 620. paintDab() gets the unclipped area and must find the
        // same alphas.
        for (int32_t y = std::max(0, area.minY()); y < std::min(kHeight, area.maxY()); ++y)
          for (int32_t x = std::max(0, area.minX()); x < std::min(kWidth, area.maxX()); ++x) {
            PixelColor paint = colour;
            paint.alpha = alphas[size_t((y - area.minY()) * side + (x - area.minX()))];
            // A pixel with alpha 0 is not painted and adds nothing to the count; the sum of the
            // other results must equal what paintDab() returns.
            if (paint.alpha) slowCount += slow->paintPixel(IPoint(x, y), paint, mode, strength);
          }
        EXPECT_EQ(fast->paintDab(area, colour, alphas.data(), side, mode, strength), slowCount);
      }
      // Compared after all twelve dabs while the change is still open, so the coverage built up by
      // overlapping dabs is part of the comparison.
      expectSamePictures(*fast, *slow);
    }
}

// Dabs on whole tile rows, over the picture's clipped last tile, and with
// alphas above 255 (which leave the one-pass rows): the same pixels as the
// per-pixel form, two dabs each in one action.
TEST_F(FastPathTest, DabsOnWholeRowsAndWideAlphasEqualTheirPixels) {
  // The corner of `area` must not be negative, as the pixel loops below clip on the right and at
  // the bottom but not at 0. The far side may pass the picture: the last case reaches to (170,
  // 100) in a picture of 150 x 90.
  struct Case {
    const char* name;
    IRectangle area;
    uint32_t alphaLimit;  // alphas are 0 .. alphaLimit - 1
    uint32_t strength;
  };
  const Case cases[] = {
      {"whole tile rows", IRectangle(IPoint(64, 0), ISize(64, 64)), 256, 256},
      {"the whole picture", IRectangle(IPoint(0, 0), ISize(kWidth, kHeight)), 256, 255},
      {"wide alphas", IRectangle(IPoint(30, 20), ISize(50, 40)), 600, 256},
      {"wide alphas past the picture, a large strength", IRectangle(IPoint(100, 50), ISize(70, 50)), 600, 70001},
  };
  for (const Case& c : cases)
    for (const Scene& scene : {kScenes[0], kScenes[1]}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << scene.name);
      auto fast = randomPicture(scene, 3), slow = randomPicture(scene, 3);
      for (Picture* p : {fast.get(), slow.get()}) {
        p->updateDisplay(IRectangle(0, 0, kWidth, kHeight), nullptr);
        p->openChange(p->targetKind());
      }
      std::mt19937 random(11);
      const int32_t width = c.area.width(), height = c.area.height();
      for (int32_t dab = 0; dab < 2; ++dab) {
        std::vector<uint32_t> alphas(size_t(width) * size_t(height));
        // About a quarter of the alphas are forced to 0, so painted and skipped pixels mix within
        // a row. With a limit of 600 the rest go up to 599.
        for (uint32_t& a : alphas) a = random() % 4 == 0 ? 0 : random() % c.alphaLimit;
        const PixelColor colour = unpackPixel(randomWord(random));
        int32_t slowCount = 0;
        for (int32_t y = c.area.minY(); y < std::min(kHeight, c.area.maxY()); ++y)
          for (int32_t x = c.area.minX(); x < std::min(kWidth, c.area.maxX()); ++x) {
            PixelColor paint = colour;
            paint.alpha = alphas[size_t((y - c.area.minY()) * width + (x - c.area.minX()))];
            if (paint.alpha) slowCount += slow->paintPixel(IPoint(x, y), paint, 0, c.strength);
          }
        EXPECT_EQ(fast->paintDab(c.area, colour, alphas.data(), width, 0, c.strength), slowCount);
      }
      expectSamePictures(*fast, *slow);
    }
}

namespace {

// The filter pixel by pixel: each window read through the picture, the
// results kept in a copy of the sheet, then written back one pixel at a time.
void filterPixelByPixel(Picture& p, const FilterMatrix& matrix, bool grey, int32_t offset) {
  if (p.currentSheet()->getType() != kRasterSheet) return;  // path sheets are drawn from their paths
  // The results go into this copy because a window must see unfiltered neighbours. Written
  // straight into the picture, pixel (0, 0) would already be changed when the window of (1, 0)
  // reads it.
  Sheet work(*p.currentSheet());
  // A copy, so that the weights come along and the caller's matrix keeps its own pixels. All 49
  // pixels are set anew before apply() runs.
  FilterMatrix window(matrix);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      for (int32_t r = 0; r < 7; ++r)
        for (int32_t c = 0; c < 7; ++c) {
          // Coordinates past an edge are clamped, which repeats the edge pixel: at x = 0 the
          // window columns 0 to 3 all read picture column 0.
          PixelColor colour;
          p.getCurrentPixel(IPoint(std::clamp(x + c - 3, 0, kWidth - 1), std::clamp(y + r - 3, 0, kHeight - 1)),
                            colour, false);
          // The mean is an integer division that drops the remainder, so 10, 20 and 31 give 20.
          // The alpha is left as it was read.
          if (grey) colour.red = colour.green = colour.blue = (colour.red + colour.green + colour.blue) / 3;
          window.setPixel(IPoint(c, r), colour);
        }
      PixelColor out;
      window.apply(out, offset, p.maxValue());
      work.setPixel(IPoint(x, y), out);
    }
  // A second pass, begun after the last window was read. It writes through paintPixel(), so the
  // result takes the same route as the slow dabs and the selection, coverage and display can be
  // compared as well.
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      PixelColor colour;
      work.getPixel(IPoint(x, y), colour, false);
      p.paintPixel(IPoint(x, y), colour, 254, p.maxValue());
    }
}

// A weight is `low` plus a random number from 0 to high - low, so both ends can occur. The value
// high - low + 1 has to fit in an int32_t; for the widest kernel it is 2,000,000,001, which does.
struct Kernel {
  const char* name;
  int32_t low, high;  // the weights' range
  bool grey;
  int32_t offset;
};

}  // namespace

// Weights small enough for 32-bit sums and too large for them, summing to
// zero or not, grey or in colour, on every scene and with the sheet's
// transparency preserved.
TEST_F(FastPathTest, CustomFilterEqualsThePerPixelFilter) {
  // With weights up to 4, 49 products with channels up to 255 stay below 50,000. At 3,000,000 one
  // product is 765,000,000 and three of the same sign pass the 32-bit limit; at 1,000,000,000 a
  // single product does.
  const std::vector<Kernel> kernels = {
      {"blur", 0, 3, false, 0},
      {"edges in grey", -4, 4, true, 128},
      {"large weights", -3000000, 3000000, false, -20},
      {"huge weights", -1000000000, 1000000000, false, 7},
  };
  uint32_t seed = 40;
  for (const Scene& scene : kScenes)
    for (const Kernel& kernel : kernels) {
      SCOPED_TRACE(testing::Message() << scene.name << ", " << kernel.name);
      // The seed rises by one per run, from 41 to 60. As there are four kernels, each keeps its
      // parity in all scenes: the second and fourth run with transparency preserved, the first and
      // third without. Adding or removing a kernel shifts this pairing.
      ++seed;
      std::mt19937 random(seed);
      FilterMatrix matrix(ISize(7, 7));
      for (int32_t r = 0; r < 7; ++r)
        for (int32_t c = 0; c < 7; ++c)
          matrix.setWeight(IPoint(c, r), kernel.low + int32_t(random() % uint32_t(kernel.high - kernel.low + 1)));
      auto fast = randomPicture(scene, seed), slow = randomPicture(scene, seed);
      for (Picture* p : {fast.get(), slow.get()}) {
        p->currentSheet()->setPreserveTransparency(seed % 2 == 0);
        p->updateDisplay(IRectangle(0, 0, kWidth, kHeight), nullptr);
        p->openChange(p->targetKind());
      }
      fast->customFilter(matrix, kernel.grey, kernel.offset);
      filterPixelByPixel(*slow, matrix, kernel.grey, kernel.offset);
      expectSamePictures(*fast, *slow);
    }
}
