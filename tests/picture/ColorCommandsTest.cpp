/*
 * Runs the picture's colour, flip, equalise and custom-filter jobs on small pictures and compares
 * the resulting pixels with a reference. The reference is the matching sheet operation applied to
 * a copy, a few hand-worked numbers, or a kernel evaluated pixel by pixel. Copies must be taken
 * before startAndWait, because a job changes the current sheet in place. Table-driven tests call
 * reset() for each case, so that pixels and undo history from one case cannot leak into the next.
 */
#include <functional>
#include <memory>
#include <vector>

#include "JobCommandFixture.h"
#include "Recorder.h"
#include "imagestore/LookupTable.h"
#include "picture/FilterMatrix.h"
#include "picture/Histgram.h"
#include "picture/PictureJobs.h"

namespace {

constexpr int32_t kSide = 4;

// Every pixel of a sheet, row after row.
std::vector<uint32_t> pixelsOf(const Sheet& s) {
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < int32_t(s.height()); ++y)
    for (int32_t x = 0; x < int32_t(s.width()); ++x) out.push_back(s.getPixelValue(IPoint(x, y)));
  return out;
}

// Distinct opaque colours, one transparent pixel, the rest absent.
void fill(Sheet& s) {
  // The corners (0, 0), (3, 0) and (0, 3) differ, so a flip either way changes the sheet.
  s.setPixel(IPoint(0, 0), rgba(128, 64, 200, 255));
  s.setPixel(IPoint(3, 0), rgba(10, 20, 30, 255));
  s.setPixel(IPoint(0, 3), rgba(250, 5, 100, 255));
  s.setPixel(IPoint(2, 2), rgba(90, 180, 40, 128));
  s.setPixel(IPoint(1, 2), rgba(70, 70, 70, 0));
}

// An identity kernel with one weight moved: cell (c, r) reads the
// neighbour at (c - 3, r - 3).
std::unique_ptr<FilterMatrix> shiftKernel(int32_t c, int32_t r) {
  auto m = std::make_unique<FilterMatrix>(ISize(7, 7));
  // All 49 weights are written, the zeros too, so the kernel does not depend on what the
  // constructor leaves in them.
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 7; ++x) m->setWeight(IPoint(x, y), x == c && y == r ? 1 : 0);
  return m;
}

class ColorCommandsTest : public JobCommandTest {
public:
  // Replaces the whole picture, so pointers to its earlier sheets must not be used afterwards.
  // Some tests use picture_ without calling this first and count on it having run before their
  // body.
  void reset() override {
    picture_ = std::make_unique<Picture>(ISize(kSide, kSide), 72, kColorMode8, false);
    fill(*picture_->currentSheet());
    picture_->refreshAll(nullptr);
  }
};

}  // namespace

// Each adjustment gives what its sheet operation gives, with the argument
// as the command converts it; one kind-3 step that undoes and redoes.
TEST_F(ColorCommandsTest, EachAdjustmentAppliesItsSheetOperationAsOneUndoStep) {
  LookupTable curve;
  // Halves each value, so 200 becomes 100; only 0 maps to itself.
  for (int i = 0; i < 256; ++i) curve[std::size_t(i)] = uint8_t(i / 2);
  using Make = std::function<PictureJob*(Picture*)>;
  using Expect = std::function<void(Sheet&)>;
  struct Case {
    const char* name;
    Make job;
    Expect reference;
  };
  const Case cases[] = {
      {"gamma", [](Picture* p) { return new GammaJob(p, 2.0); },
       [](Sheet& s) {
         LookupTable t;
         t.setGamma(2.0);
         s.applyLookupTable(t);
       }},
      // Degrees to radians with the program's pi, multiplied first.
      {"hue", [](Picture* p) { return new HueJob(p, 180); }, [](Sheet& s) { s.changeHue(180 * 3.14159265 / 180.0); }},
      {"contrast", [](Picture* p) { return new ContrastJob(p, 40); }, [](Sheet& s) { s.changeContrast(40); }},
      {"brightness", [](Picture* p) { return new BrightnessJob(p, -30); }, [](Sheet& s) { s.changeBrightness(-30); }},
      {"saturation", [](Picture* p) { return new SaturationJob(p, 50); }, [](Sheet& s) { s.changeSaturation(50); }},
      {"invert", [](Picture* p) { return new InvertJob(p); }, [](Sheet& s) { s.invert(); }},
      {"density", [&](Picture* p) { return new DensityJob(p, curve, 1); },
       [&](Sheet& s) { s.changeDensity(curve, 1); }},
      {"density of blue", [&](Picture* p) { return new DensityJob(p, curve, 3); },
       [&](Sheet& s) { s.changeDensity(curve, 3); }},
      {"flip left-right", [](Picture* p) { return new FlipJob(p, false); }, [](Sheet& s) { s.flipHorizontal(); }},
      {"flip top-bottom", [](Picture* p) { return new FlipJob(p, true); }, [](Sheet& s) { s.flipVertical(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    Sheet* sheet = picture_->currentSheet();
    const std::vector<uint32_t> before = pixelsOf(*sheet);
    // The copy keeps the untouched pixels, so the reference operation and the job start from the
    // same input.
    Sheet expected(*sheet);
    c.reference(expected);
    // Without this check a job that does nothing would pass whenever its reference operation also
    // changed nothing.
    ASSERT_NE(pixelsOf(expected), before);
    startAndWait(c.job(picture_.get()));
    EXPECT_EQ(pixelsOf(*sheet), pixelsOf(expected));
    EXPECT_EQ(picture_->undoHistory()->undoCount(), 1);
    EXPECT_EQ(newestKind(), 3);
    // The current sheet is fetched again after undo and redo, so the checks do not rely on the
    // earlier pointer still being the current sheet.
    picture_->undo();
    EXPECT_EQ(pixelsOf(*picture_->currentSheet()), before);
    picture_->redo();
    EXPECT_EQ(pixelsOf(*picture_->currentSheet()), pixelsOf(expected));
  }
}

// For 128 the sum is 128 x 128 / 255 = 64.25, cut to 64; 64 gives 16 and 200 gives 156. The pixel
// then moves from (0, 0) to (3, 0) with false and on to (3, 3) with true, which fixes the meaning
// of the flag.
TEST_F(ColorCommandsTest, GammaTwoMapsHalfToAQuarterAndFlipsGoTheirWays) {
  Sheet* s = picture_->currentSheet();
  startAndWait(new GammaJob(picture_.get(), 2.0));
  PixelColor c;
  s->getPixel(IPoint(0, 0), c, false);
  EXPECT_EQ(c, rgba(64, 16, 156, 255));  // trunc((v / 255)^2 * 255)
  startAndWait(new FlipJob(picture_.get(), false));
  EXPECT_EQ(s->getPixelValue(IPoint(3, 0)), packPixel(rgba(64, 16, 156, 255)));
  startAndWait(new FlipJob(picture_.get(), true));
  EXPECT_EQ(s->getPixelValue(IPoint(3, 3)), packPixel(rgba(64, 16, 156, 255)));
}

TEST_F(ColorCommandsTest, HistogramCountsTheDisplayedCompositeWithAbsentTilesAsWhite) {
  // 70 x 2 gives the total of 140. The expected bins follow the largest colour component: 100 for
  // (100, 20, 30) and 50 for (5, 50, 6). The other 138 pixels are white, among them (2, 0), whose
  // only colour is on the hidden sheet.
  picture_ = std::make_unique<Picture>(ISize(70, 2), 72, kColorMode8, false);
  Sheet* bottom = picture_->currentSheet();
  bottom->setPixel(IPoint(0, 0), rgba(100, 20, 30, 255));
  Sheet* top = picture_->newSheet(nullptr, kRasterSheet);
  top->setPixel(IPoint(1, 0), rgba(5, 50, 6, 255));
  Sheet* hidden = picture_->newSheet(nullptr, kRasterSheet);
  hidden->setPixel(IPoint(2, 0), rgba(7, 7, 7, 255));
  hidden->setVisible(false);
  picture_->refreshAll(nullptr);
  Histgram h;
  picture_->countHistgram(h);
  EXPECT_EQ(h.getTotal(), 140u);
  EXPECT_EQ(h.at(100), 1u);
  EXPECT_EQ(h.at(50), 1u);
  EXPECT_EQ(h.at(7), 0u);
  EXPECT_EQ(h.at(255), 138u);

  // Equalising maps the current sheet through that histogram.
  picture_->setCurrentSheet(bottom);
  // EqualizeJob is given no histogram, so it matches only if it counts the same composite as h,
  // not just the bottom sheet.
  Sheet expected(*bottom);
  expected.equalize(h);
  startAndWait(new EqualizeJob(picture_.get()));
  EXPECT_EQ(pixelsOf(*bottom), pixelsOf(expected));
}

TEST_F(ColorCommandsTest, FloatingSelectionOnlyItsMaskAndNothingOverAPathSheet) {
  Sheet* sheet = picture_->currentSheet();
  // Only (0, 0) is in the mask; (3, 0) has a colour but lies outside it and shows whether the job
  // reaches too far.
  picture_->setMaskValue(IPoint(0, 0), 255);
  picture_->recalcSelectionBounds();
  picture_->setSelectionFloating(true);
  startAndWait(new InvertJob(picture_.get()));
  // A change to the floating selection is recorded as kind 4, where a change to the whole sheet is
  // kind 3.
  EXPECT_EQ(newestKind(), 4);
  // The selection has to be dropped before the sheet is read, so that its inverted pixel is back
  // in the sheet.
  picture_->dropSelection();
  PixelColor c;
  sheet->getPixel(IPoint(0, 0), c, false);
  EXPECT_EQ(c, rgba(127, 191, 55, 255));
  sheet->getPixel(IPoint(3, 0), c, false);
  EXPECT_EQ(c, rgba(10, 20, 30, 255));

  // Over a path sheet the selection is left alone; the step is recorded.
  Sheet* path = picture_->newSheet(nullptr, kPathSheet);
  path->setPixel(IPoint(0, 0), rgba(1, 2, 3, 255));
  picture_->setSelectionFloating(true);
  picture_->selection()->setSource(*path);
  const std::vector<uint32_t> before = pixelsOf(*picture_->selection());
  // The history already holds the first invert, so only the difference is checked.
  const int32_t steps = picture_->undoHistory()->undoCount();
  startAndWait(new InvertJob(picture_.get()));
  EXPECT_EQ(pixelsOf(*picture_->selection()), before);
  EXPECT_EQ(picture_->undoHistory()->undoCount(), steps + 1);
}

TEST_F(ColorCommandsTest, PathSheetWithoutSelectionIsDrawnAgainFromItsPaths) {
  Sheet* path = picture_->newSheet(nullptr, kPathSheet);
  // No path accounts for this pixel, so drawing the sheet again from its paths must lose it and
  // leave tile 0 absent.
  path->setPixel(IPoint(1, 1), rgba(9, 9, 9, 255));  // not from a path
  startAndWait(new InvertJob(picture_.get()));
  EXPECT_EQ(path->bitmap().tile(0), nullptr);
  // The temporary kernel lives until the end of the full expression, and so until startAndWait has
  // returned.
  startAndWait(new CustomFilterJob(picture_.get(), *shiftKernel(3, 3), false, 0));
  EXPECT_EQ(path->bitmap().tile(0), nullptr);  // the filter leaves path sheets alone
}

TEST_F(ColorCommandsTest, CustomFilterReadsNeighboursByCellAndRepeatsTheEdges) {
  struct Case {
    const char* name;
    int32_t cell, row;  // the one weight
    IPoint from;        // where output (x, y) reads: x + from.x, y + from.y
  };
  const Case cases[] = {
      {"identity", 3, 3, IPoint(0, 0)},
      {"three to the left", 0, 3, IPoint(-3, 0)},
      {"two to the right", 5, 3, IPoint(2, 0)},
      {"three up", 3, 6, IPoint(0, 3)},
      {"one down and left", 2, 2, IPoint(-1, -1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    const Sheet before(*picture_->currentSheet());
    auto matrix = shiftKernel(c.cell, c.row);
    startAndWait(new CustomFilterJob(picture_.get(), *matrix, false, 0));
    EXPECT_EQ(newestKind(), 3);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        // Positions outside the sheet are clamped to the nearest edge pixel. With from.x = -3, x =
        // 3 reads column 0, and x = 1 would read -2 and also takes column 0.
        const IPoint at(std::clamp(x + c.from.x(), 0, kSide - 1), std::clamp(y + c.from.y(), 0, kSide - 1));
        // The mask leaves out the top byte, so only the lower 24 bits have to follow the kernel.
        // The undo check below compares whole words.
        EXPECT_EQ(picture_->currentSheet()->getPixelValue(IPoint(x, y)) & 0x00FFFFFFu,
                  before.getPixelValue(at) & 0x00FFFFFFu)
            << x << "," << y;
      }
    picture_->undo();
    EXPECT_EQ(pixelsOf(*picture_->currentSheet()), pixelsOf(before));
  }
}

TEST_F(ColorCommandsTest, CustomFilterGreyOffsetAlphaAndProgress) {
  Recorder recorder;
  picture_->addObserver(recorder);
  auto matrix = shiftKernel(3, 3);
  startAndWait(new CustomFilterJob(picture_.get(), *matrix, true, 10));
  PixelColor c;
  picture_->currentSheet()->getPixel(IPoint(0, 0), c, false);
  EXPECT_EQ(c, rgba(140, 140, 140, 255));  // (128 + 64 + 200) / 3 + 10
  picture_->currentSheet()->getPixel(IPoint(2, 2), c, false);
  // (90 + 180 + 40) / 3 is cut to 103, plus 10 gives 113; the alpha of 128 is neither averaged nor
  // offset.
  EXPECT_EQ(c, rgba(113, 113, 113, 128));
  std::vector<uintptr_t> progress;
  for (const auto& [id, data] : recorder.events)
    if (id == "NotifyUpdateProgress") progress.push_back(data);
  std::vector<uintptr_t> expected;
  // Progress runs to twice the number of rows, 1 to 8 of 8 here, and must arrive in exactly this
  // order.
  for (int32_t done = 1; done <= 2 * kSide; ++done) expected.push_back(progressEventData(done, 2 * kSide));
  expected.push_back(progressEventData(0, 1));  // the job's own end
  EXPECT_EQ(progress, expected);
  // The recorder is a local and picture_ outlives it, so it must be taken off before the test
  // returns.
  picture_->removeObserver(recorder);
}

TEST_F(ColorCommandsTest, CustomFilterOverTilesMatchesOnePass) {
  // Wide enough for several tiles a band, so that workers share the bands.
  picture_ = std::make_unique<Picture>(ISize(300, 70), 72, kColorMode8, false);
  Sheet* s = picture_->currentSheet();
  for (int32_t y = 0; y < 70; ++y)
    for (int32_t x = 0; x < 300; ++x)
      if ((x * 7 + y * 3) % 5) s->setPixel(IPoint(x, y), rgba(uint32_t(x % 256), uint32_t(y * 3), uint32_t((x + y) % 256), 255));
  // One pixel in five was left unset, so the kernel also reads absent pixels.
  const Sheet before(*s);
  FilterMatrix m(ISize(7, 7));
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 7; ++x) m.setWeight(IPoint(x, y), (x + y) % 3 - 1);
  // The weights are -1, 0 and 1 and add up to -1, so the offset of 30 takes part in the result.
  startAndWait(new CustomFilterJob(picture_.get(), m, false, 30));
  // One window serves all samples: it keeps the weights of m, and its 49 pixels are overwritten
  // before each apply.
  FilterMatrix window(m);
  for (int32_t y = 0; y < 70; y += 13)
    for (int32_t x = 0; x < 300; x += 7) {
      for (int32_t r = 0; r < 7; ++r)
        for (int32_t c = 0; c < 7; ++c) {
          PixelColor p;
          before.getPixel(IPoint(std::clamp(x + c - 3, 0, 299), std::clamp(y + r - 3, 0, 69)), p, false);
          window.setPixel(IPoint(c, r), p);
        }
      PixelColor expected;
      window.apply(expected, 30);
      PixelColor got;
      s->getPixel(IPoint(x, y), got, false);
      // Stops at the first wrong pixel instead of reporting a failure for each sample.
      ASSERT_EQ(got, expected) << x << "," << y;
    }
}
