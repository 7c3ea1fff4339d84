/*
 * Checks brush masks and the brush set that serves them. The static mask and arithmetic functions
 * are compared with exact values and need no model. The set is reached through an AppModel that
 * each fixture test starts over a ProgramFolder, which supplies the bitmap brushes, the textures
 * and the settings. Settings are read when a model starts and checked after it is destroyed, so
 * those tests depend on the order of seeding, starting and resetting. currentTool and
 * brushMaskSource() are shared beyond the set and must be null again once their object is gone.
 */
#include "tools/BrushContainer.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "imagestore/Vore.h"
#include "tests/app/ProgramFolder.h"
#include "tests/picture/FakeTool.h"

namespace {

// Rows are stride() bytes apart, which may be more than width(), so the row offset must not be
// computed from the width. No bounds are checked here.
uint8_t at(const GrayScaleBitmap& mask, int32_t row, int32_t column) {
  return mask.bits()[std::size_t(row) * mask.stride() + std::size_t(column)];
}

// Every pixel of a mask, row by row.
std::vector<std::vector<int>> pixels(const GrayScaleBitmap& mask) {
  std::vector<std::vector<int>> rows;
  for (int32_t i = 0; i < mask.height(); ++i) {
    rows.emplace_back();
    for (int32_t j = 0; j < mask.width(); ++j) rows.back().push_back(at(mask, i, j));
  }
  return rows;
}

// The side of a mask is its diameter + 4: the round shape sits inside a border of two empty
// pixels, so diameter 1 gives 5 x 5 with the centre at (2, 2), and diameter 2 gives 6 x 6 with its
// core at 2 and 3.
TEST(BrushMaskTest, SmallRoundMasksToTheBit) {
  using Rows = std::vector<std::vector<int>>;
  const Rows hard1 = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 255, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
  EXPECT_EQ(pixels(BrushContainer::makeHardMask(1)), hard1);
  Rows hard2(6, std::vector<int>(6, 0));
  hard2[2][2] = hard2[2][3] = hard2[3][2] = hard2[3][3] = 255;
  EXPECT_EQ(pixels(BrushContainer::makeHardMask(2)), hard2);

  // Diameter 3: centre, edge neighbours, diagonal neighbours; nothing else.
  struct Case {
    GrayScaleBitmap mask;
    int centre, edge, diagonal;
  };
  // At diameter 3 the side is 7 and the centre (3, 3). Comparing the whole block also proves that
  // the pixels not set below stay 0.
  const Case cases[] = {{BrushContainer::makeHardMask(3), 255, 127, 21}, {BrushContainer::makeSoftMask(3), 109, 36, 6}};
  for (const Case& c : cases) {
    Rows expected(7, std::vector<int>(7, 0));
    expected[3][3] = c.centre;
    expected[2][3] = expected[4][3] = expected[3][2] = expected[3][4] = c.edge;
    expected[2][2] = expected[2][4] = expected[4][2] = expected[4][4] = c.diagonal;
    EXPECT_EQ(pixels(c.mask), expected) << c.centre;
  }
}

TEST(BrushMaskTest, SoftMasksNeverReachFullCoverage) {
  for (uint32_t d : {1u, 2u, 10u, 57u, 100u}) {
    const GrayScaleBitmap mask = BrushContainer::makeSoftMask(d);
    EXPECT_EQ(mask.width(), int32_t(d + 4));
    int peak = 0;
    for (const auto& row : pixels(mask))
      for (int v : row) peak = std::max(peak, v);
    EXPECT_LT(peak, 255) << d;
    // The exact peak is pinned for the largest diameter alone; the smaller ones only have to stay
    // below 255.
    if (d == 100) {
      EXPECT_EQ(peak, 241);
    }
  }
}

TEST(BrushMaskTest, FractionsAndPressureAsTheirArithmeticHasThem) {
  // The fraction is the remainder of index x pressure by 16711680 (255 x 65536), divided by 255.
  // Here 83886080 leaves 327680, and 327680 / 255 = 1285. The wrapped case below becomes
  // -939524296, leaves -3670216 and gives -14393; its expected value multiplies unsigned because
  // signed overflow would be undefined.
  EXPECT_EQ(BrushContainer::getBrushFraction(10, 8388608), 1285);
  EXPECT_EQ(BrushContainer::getBrushFraction(7, BrushContainer::kFullPressure), 0);
  // The signed product wraps: 200 x 16777215 is negative in 32 bits.
  EXPECT_EQ(BrushContainer::getBrushFraction(200, 16777215), int32_t(int32_t(200u * 16777215u) % 16711680) / 255);
}

TEST(BrushMaskTest, TheGammaIsStoredAsALittleEndianDouble) {
  const IString one = BrushContainer::gammaBytes(1.0);
  // The length 8 is needed: without it the string would end at the first zero byte.
  EXPECT_EQ(one.str(), std::string("\0\0\0\0\0\0\xF0\x3F", 8));
  for (double gamma : {1.0, 2.0, 0.35, 4.75}) EXPECT_EQ(BrushContainer::gammaFromBytes(BrushContainer::gammaBytes(gamma)), gamma);
  // Too few bytes, or a value that is negative, zero, infinite or not a number, fall back to 1.0,
  // the gamma that leaves pressure unchanged.
  for (const IString& bad : {IString("\0\0\0\0\0\0\xF0", 7), BrushContainer::gammaBytes(-2.0), BrushContainer::gammaBytes(0.0),
                             BrushContainer::gammaBytes(std::numeric_limits<double>::infinity()),
                             BrushContainer::gammaBytes(std::nan(""))})
    EXPECT_EQ(BrushContainer::gammaFromBytes(bad), 1.0);
  // Longer elements: the first eight bytes count.
  EXPECT_EQ(BrushContainer::gammaFromBytes(BrushContainer::gammaBytes(2.0) + "xyz"), 2.0);
}

// Tests call start() themselves so that they can look at the state before a model exists or seed
// the settings first. folder_ is declared before model_ and so is destroyed after it: the model
// still has its folder while it shuts down.
class BrushSetTest : public ::testing::Test {
protected:
  BrushContainer& brushes() { return model_->brushContainer(); }
  void start() { model_ = std::make_unique<AppModel>(); }

  ProgramFolder folder_;
  std::unique_ptr<AppModel> model_;
};

TEST_F(BrushSetTest, GetBrushScalesTheIndexByThePressure) {
  start();
  const BrushContainer& set = brushes();
  struct Case {
    BrushType type;
    uint32_t index;
    int32_t pressure;
    bool next;
    const GrayScaleBitmap* expected;
  };
  // A round index is scaled by pressure / 255 and rounded down, then next adds one: 98 at 255
  // gives 98, then 99; 98 at 128 gives 12544 / 255 = 49; pressure 0 gives 0. The first bitmap set
  // ignores both pressure and next, and the second answers null for a valid index. Pointers are
  // compared, so the set must hand out the same stored mask each time.
  const Case cases[] = {
      {hardRound, 98, 255, true, set.getBrush(hardRound, 99, 255, false)},
      {softRound, 40, 0, false, set.getBrush(softRound, 0, 255, false)},
      {softRound, 98, 128, false, set.getBrush(softRound, 49, 255, false)},
      {bitmapSet1, 31, 3, true, set.getBrush(bitmapSet1, 31, 255, false)},
      {bitmapSet2, 0, 255, false, nullptr},
      {bitmapSet2, 31, 255, false, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(set.getBrush(c.type, c.index, c.pressure, c.next), c.expected) << int(c.type) << " " << c.index;
  // Index i is diameter i + 1, so index 99 is 100 + 4 = 104 pixels wide.
  EXPECT_EQ(set.getBrush(hardRound, 99, 255, false)->width(), 104);
  EXPECT_EQ(set.getBrush(softRound, 49, 255, false)->width(), 54);
  EXPECT_EQ(set.getBrush(softRound, 0, 255, false)->width(), 5);
  EXPECT_NE(set.getBrush(hardRound, 0, 255, false), set.getBrush(softRound, 0, 255, false));

  struct Failure {
    BrushType type;
    uint32_t index;
    bool next;
  };
  // The first case fails only because of next: index 99 is valid, but 99 + 1 lies past the last
  // round mask. The second bitmap set checks its index too, although a valid one yields no mask.
  for (const Failure& f : {Failure{hardRound, 99, true}, Failure{softRound, 100, false}, Failure{bitmapSet1, 32, false},
                           Failure{bitmapSet2, 32, false}, Failure{BrushType(7), 0, false}}) {
    try {
      set.getBrush(f.type, f.index, 255, f.next);
      ADD_FAILURE() << int(f.type) << " " << f.index;
    } catch (const IAccessError& error) {
      EXPECT_EQ(error.errorId(), 5u);
      EXPECT_EQ(std::string(error.text()), std::string(buildMessageText(5)));
      // This must stop the test on a mismatch, since the lines below read location 0.
      ASSERT_EQ(error.locationCount(), 1u);
      EXPECT_STREQ(error.locationAtIndex(0).fileName, "BrushContainer");
      EXPECT_STREQ(error.locationAtIndex(0).functionName,
                   "BrushContainer::getBrush(BrushType,unsigned long,long,::Boolean)");
    }
  }
}

TEST_F(BrushSetTest, TheSetIsThePathRenderersMaskSourceWhileItLives) {
  EXPECT_EQ(brushMaskSource(), nullptr);
  start();
  const BrushMaskSource* source = brushMaskSource();
  ASSERT_EQ(source, &brushes());
  EXPECT_EQ(source->getBrush(hardRound, 19, 255, false), brushes().getBrush(hardRound, 19, 255, false));
  EXPECT_EQ(source->getBrush(softRound, 40, 128, true), brushes().getBrush(softRound, 40, 128, true));
  EXPECT_EQ(source->getBrush(bitmapSet2, 3, 255, false), nullptr);
  EXPECT_EQ(source->maskFraction(7, 0x7F0000), BrushContainer::getBrushFraction(7, 0x7F0000));
  EXPECT_THROW(source->getBrush(hardRound, 100, 255, false), IAccessError);
  // Destroying the model must also withdraw the registered source, or the path renderer would be
  // left with a dangling pointer.
  model_.reset();
  EXPECT_EQ(brushMaskSource(), nullptr);
}

TEST_F(BrushSetTest, TheShippedBitmapBrushesAreLoaded) {
  start();
  for (uint32_t index = 0; index < 32; ++index) {
    const GrayScaleBitmap* brush = brushes().getBrush(bitmapSet1, index, 255, false);
    ASSERT_NE(brush, nullptr) << index;
    // The files are numbered from 1 and the indexes from 0: index 0 is brush1.bmp and index 31 is
    // brush32.bmp.
    const GrayScaleBitmap file(IString(folder_.directory() + "Brush/brush" + std::to_string(index + 1) + ".bmp"));
    EXPECT_EQ(brush->size(), file.size()) << index;
    EXPECT_GE(std::min(brush->width(), brush->height()), 5) << index;
    EXPECT_LE(std::max(brush->width(), brush->height()), 64) << index;
    int peak = 0;
    for (const auto& row : pixels(*brush))
      for (int v : row) peak = std::max(peak, v);
    EXPECT_GT(peak, 128) << index;  // each paints something
  }
}

// Stands in for the current tool and keeps the last brush handed over. The call count shows
// whether a refused brush still reached the tool.
class BrushRecorder : public FakeTool {
public:
  void setBrush(BrushType type, uint32_t index, bool toEraser) override {
    type_ = type;
    index_ = index;
    toEraser_ = toEraser;
    ++calls_;
  }
  BrushType type_ = hardRound;
  uint32_t index_ = 0;
  bool toEraser_ = false;
  int calls_ = 0;
};

TEST_F(BrushSetTest, SetCurrentBrushChecksAndHandsTheBrushToTheTool) {
  start();
  BrushRecorder tool;
  currentTool = &tool;
  brushes().setCurrentBrush(bitmapSet1, 31, true);
  EXPECT_EQ(brushes().currentType(), bitmapSet1);
  EXPECT_EQ(brushes().currentIndex(), 31u);
  EXPECT_EQ(tool.calls_, 1);
  EXPECT_TRUE(tool.toEraser_);
  // A refused brush must change nothing: the checks come before the type and index are stored and
  // before the tool is told.
  EXPECT_THROW(brushes().setCurrentBrush(bitmapSet1, 32, false), IAccessError);
  EXPECT_THROW(brushes().setCurrentBrush(softRound, 100, false), IAccessError);
  EXPECT_THROW(brushes().setCurrentBrush(BrushType(4), 0, false), IAccessError);
  EXPECT_EQ(brushes().currentType(), bitmapSet1);
  EXPECT_EQ(brushes().currentIndex(), 31u);
  EXPECT_EQ(tool.calls_, 1);
  // The tool lives on this test's stack, so the global pointer is cleared before it goes. The
  // calls below also show that a brush can be set with no current tool.
  currentTool = nullptr;

  // The current fraction uses the current index: none at full pressure.
  for (uint32_t index : {0u, 1u, 57u, 99u}) {
    brushes().setCurrentBrush(hardRound, index, false);
    EXPECT_EQ(brushes().getCurrentBrushFraction(BrushContainer::kFullPressure), 0) << index;
  }
  brushes().setCurrentBrush(hardRound, 10, false);
  EXPECT_EQ(brushes().getCurrentBrushFraction(8388608), 1285);

  EXPECT_EQ(brushes().correctPressure(8388608), 8388608);
  brushes().setGamma(2.0);
  // Gamma 2.0 squares the pressure's share of the maximum: 8388608 is half, so the result is a
  // quarter, 4194304. The maximum maps to itself under the same gamma.
  EXPECT_EQ(brushes().correctPressure(8388608), 4194304);
  EXPECT_EQ(brushes().correctPressure(BrushContainer::kMaxPressure), BrushContainer::kMaxPressure);
}

TEST_F(BrushSetTest, TheKeysAreReadMendedAndWrittenBack) {
  start();
  // Missing keys are written at once: the gamma as the bytes of 1.0.
  EXPECT_EQ(folder_.settings().elementWithKey("CurrentBrushGamma"), BrushContainer::gammaBytes(1.0));
  EXPECT_EQ(folder_.settings().integerWithKey("CurrentBrushType"), 0);

  struct Case {
    int32_t storedType, storedIndex;
    IString storedGamma;
    BrushType type;
    uint32_t index;
    double gamma;
  };
  // Each key is mended on its own: an unknown type becomes hardRound while its index 12 stays, an
  // index too large is cut to the last of its type (99 or 31), and a negative one becomes 0 rather
  // than wrapping to a huge unsigned value.
  const Case cases[] = {
      {7, 12, BrushContainer::gammaBytes(2.5), hardRound, 12, 2.5},
      {1, 150, IString("\x01\x02", 2), softRound, 99, 1.0},
      {2, 40, BrushContainer::gammaBytes(-1.0), bitmapSet1, 31, 1.0},
      {3, -5, BrushContainer::gammaBytes(0.5), bitmapSet2, 0, 0.5},
  };
  for (const Case& c : cases) {
    // The previous model has to be gone before the keys are seeded, so that nothing it writes can
    // replace them.
    model_.reset();
    IProfile seed = folder_.settings();
    // The gamma is passed with its length because its bytes contain zeros.
    seed.addOrReplaceElementWithKey("CurrentBrushType", c.storedType)
        .addOrReplaceElementWithKey("CurrentBrushIndex", c.storedIndex)
        .addOrReplaceElementWithKey("CurrentBrushGamma", c.storedGamma.c_str(), c.storedGamma.length());
    start();
    EXPECT_EQ(brushes().currentType(), c.type) << c.storedType;
    EXPECT_EQ(brushes().currentIndex(), c.index) << c.storedType;
    EXPECT_EQ(brushes().gamma(), c.gamma) << c.storedType;
    // The settings are read back only after the model is destroyed, when the mended values must be
    // in place.
    model_.reset();
    IProfile written = folder_.settings();
    EXPECT_EQ(written.integerWithKey("CurrentBrushType"), int32_t(c.type)) << c.storedType;
    EXPECT_EQ(written.integerWithKey("CurrentBrushIndex"), int32_t(c.index)) << c.storedType;
    EXPECT_EQ(written.elementWithKey("CurrentBrushGamma"), BrushContainer::gammaBytes(c.gamma)) << c.storedType;
  }
}

TEST_F(BrushSetTest, ATextureMapIsLoadedOrNoneIsKept) {
  start();
  EXPECT_EQ(brushes().map(), nullptr);
  for (auto [name, side] : {std::pair{"canvas.bmp", 64}, std::pair{"paper.bmp", 128}}) {
    brushes().loadMap(IString(folder_.directory() + "Texture/" + name));
    ASSERT_NE(brushes().map(), nullptr) << name;
    EXPECT_EQ(brushes().map()->size(), ISize(side, side)) << name;
  }
  // A failed load also drops the map loaded before it: paper.bmp was in place, and afterwards
  // there is none.
  EXPECT_THROW(brushes().loadMap(IString(folder_.root() + "/missing.bmp")), IAccessError);
  EXPECT_EQ(brushes().map(), nullptr);
}

}  // namespace
