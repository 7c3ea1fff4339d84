/*
 * Drives Picture::paintPixel on 8 x 8 pictures and checks what a dab leaves in the coverage plane,
 * the sheet, the mask or the floating selection. Pixels and masks are seeded before openChange,
 * because dabs are composited over the state from before the action. paintPixel returns 1 for a
 * dab that was written and 0 for one that was refused. Expected blends come from composite(),
 * which runs the same blend on a separate Sheet, so these tests pin down the coverage rule and not
 * the blending arithmetic.
 */
#include <memory>
#include <vector>

#include "FakeTool.h"
#include "PictureFixture.h"

namespace {

using PaintCompositorTest = PictureTest;

const IPoint kAt(3, 2);

std::unique_ptr<Picture> blank(bool maskMode = false) {
  return std::make_unique<Picture>(ISize(8, 8), 72, kColorMode8, maskMode);
}

// Reads the current sheet alone, so paint that went to the mask or to a floating selection does
// not show here.
PixelColor sheetPixel(const Picture& p, const IPoint& at = kAt) {
  PixelColor c;
  p.currentSheet()->getPixel(at, c, false);
  return c;
}

// What the sheet's own compositor makes of `paint` over `base`.
PixelColor composite(const PixelColor& base, const PixelColor& paint, uint8_t mode) {
  Sheet sheet(ISize(8, 8), kColorMode8);
  sheet.setPixel(kAt, base);
  sheet.blendPixel(kAt, paint, base, mode);
  PixelColor c;
  sheet.getPixel(kAt, c, false);
  return c;
}

// One paintPixel call: alpha belongs to the dab, strength is the ceiling of its stroke, and
// written is the expected return value.
struct Dab {
  uint32_t alpha;
  uint32_t strength;
  uint8_t mode;
  int32_t written;
};

struct CoverageCase {
  const char* name;
  std::vector<Dab> dabs;
  uint32_t coverage;     // the plane at the pixel after the dabs
  uint32_t finalAlpha;   // the alpha of the last composite over the base
  uint8_t finalMode;
};

}  // namespace

// Every dab of an action is composited over the pixel from before the
// action, with the coverage reached so far as its alpha.
TEST_F(PaintCompositorTest, CoverageRule) {
  const PixelColor base = rgba(10, 200, 30, 255);
  const PixelColor colour = rgba(250, 0, 100, 0);
  // Half dabs traced: the first takes the coverage from 0 to 128, the second adds 128/255 of the
  // 127 still missing, 63 after truncation, which gives 191. With strength 128 and alpha 64 the
  // steps are 64, then half of the remaining 64, so 96.
  const std::vector<CoverageCase> cases = {
      {"full dab twice: the second is refused", {{255, 255, 0, 1}, {255, 255, 0, 0}}, 255, 255, 0},
      {"half dabs approach the strength", {{128, 255, 0, 1}, {128, 255, 0, 1}}, 191, 191, 0},
      {"a weaker stroke than the coverage is refused", {{200, 255, 0, 1}, {255, 150, 0, 0}}, 200, 200, 0},
      {"set fills the coverage at once", {{100, 255, 254, 1}, {255, 255, 254, 0}}, 255, 100, 254},
      {"a weak dab of a strong stroke", {{64, 128, 0, 1}, {64, 128, 0, 1}}, 96, 96, 0},
  };
  for (const CoverageCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = blank();
    // The base must be in place before openChange; set later, it would not belong to the state
    // that the dabs are composited over.
    p->setCurrentPixel(kAt, base);
    p->openChange(3);
    for (const Dab& d : c.dabs) {
      PixelColor paint = colour;
      paint.alpha = d.alpha;
      EXPECT_EQ(p->paintPixel(kAt, paint, d.mode, d.strength), d.written);
    }
    EXPECT_EQ(p->coverage()->value(kAt.x(), kAt.y()), c.coverage);
    PixelColor last = colour;
    last.alpha = c.finalAlpha;
    EXPECT_EQ(sheetPixel(*p), composite(base, last, c.finalMode));
    EXPECT_TRUE(p->isModified());
  }
}

TEST_F(PaintCompositorTest, OverlappingDabsNeverExceedTheStrength) {
  // 256 lies one above the largest alpha, so the final check caps it at 255.
  for (const uint32_t strength : {40u, 128u, 255u, 256u}) {
    SCOPED_TRACE(strength);
    auto p = blank();
    p->openChange(3);
    uint32_t previous = 0;
    for (uint32_t k = 0; k < 60; ++k) {
      const uint32_t alpha = 1 + (k * 37) % strength;  // always below the strength, as the dabs make it
      p->paintPixel(kAt, rgba(0, 0, 255, alpha), 0, strength);
      const uint32_t laid = sheetPixel(*p).alpha;
      EXPECT_LE(laid, strength);
      EXPECT_GE(laid, previous);
      previous = laid;
    }
    // Rounding may stop the approach up to two levels short: strength 40 has to reach at least 38.
    EXPECT_GE(previous, std::min(strength, 255u) - 2);
  }
}

TEST_F(PaintCompositorTest, EraseAndSetModes) {
  const PixelColor base = rgba(200, 100, 50, 255);
  struct Case {
    uint8_t mode;
    uint32_t alpha;
  };
  // Mode 255 takes alpha away, so 90 over an opaque base leaves 165; mode 254 replaces the pixel
  // with the paint, its alpha included.
  for (const Case c : {Case{255, 255}, Case{255, 90}, Case{254, 90}, Case{254, 255}}) {
    SCOPED_TRACE(int(c.mode) * 1000 + int(c.alpha));
    auto p = blank();
    p->setCurrentPixel(kAt, base);
    p->openChange(3);
    const PixelColor paint = rgba(0, 0, 255, c.alpha);
    EXPECT_EQ(p->paintPixel(kAt, paint, c.mode, 255), 1);
    const PixelColor after = sheetPixel(*p);
    EXPECT_EQ(after, composite(base, paint, c.mode));
    if (c.mode == 254) EXPECT_EQ(after, paint);
    else EXPECT_EQ(after.alpha, 255 - c.alpha);
    // The display has to agree with a fresh composition straight after paintPixel, with no update
    // call in between.
    PixelColor cached;
    p->getDisplayPixel(kAt, cached);
    PixelColor visible;
    p->getVisiblePixel(kAt, visible);
    EXPECT_EQ(cached, visible);
  }
}

TEST_F(PaintCompositorTest, MaskModePaintsOnlyTheMask) {
  struct Case {
    uint32_t start;
    uint8_t mode;
    uint32_t alpha;
    uint32_t expected;
  };
  // Mask results are clamped to 0..255: 100 - 150 gives 0 and 200 + 100 gives 255, while 100 - 40
  // gives 60.
  for (const Case c : {Case{100, 255, 150, 0}, Case{100, 255, 40, 60}, Case{200, 0, 100, 255}, Case{0, 0, 70, 70}}) {
    SCOPED_TRACE(c.start * 1000 + c.alpha);
    auto p = blank(true);
    p->setCurrentPixel(kAt, rgba(9, 8, 7, 255));
    p->selection()->setMaskPixel(kAt, uint8_t(c.start));
    p->openChange(p->targetKind());
    // The strength plays no part in mask mode: every call counts.
    EXPECT_EQ(p->paintPixel(kAt, rgba(1, 2, 3, c.alpha), c.mode, 1), 1);
    EXPECT_EQ(p->selection()->getMaskValue(kAt), c.expected);
    EXPECT_EQ(sheetPixel(*p), rgba(9, 8, 7, 255));
    EXPECT_EQ(p->coverage()->value(kAt.x(), kAt.y()), 0u);
    EXPECT_TRUE(p->maskEdited());
  }
}

TEST_F(PaintCompositorTest, FloatingSelectionTakesThePaint) {
  auto p = blank();
  p->setCurrentPixel(kAt, rgba(0, 255, 0, 255));
  p->selection()->setMaskPixel(kAt, 255);
  p->selection()->updateBounds();
  p->setSelectionFloating(true);
  p->openChange(p->targetKind());
  EXPECT_EQ(p->paintPixel(kAt, rgba(255, 0, 0, 255), 0, 255), 1);
  PixelColor lifted;
  p->selection()->getPixel(kAt, lifted, false);
  EXPECT_EQ(lifted, rgba(255, 0, 0, 255));
  EXPECT_EQ(sheetPixel(*p), rgba(0, 255, 0, 255));
}

TEST_F(PaintCompositorTest, PathSheetKeepsThePaintColour) {
  auto p = blank();
  p->newSheet(nullptr, kPathSheet, 1);
  ASSERT_EQ(p->currentSheet()->getType(), kPathSheet);
  p->openChange(3);
  // Half a dab of a full stroke: coverage 128 is recorded, but the colour
  // keeps its own alpha.
  EXPECT_EQ(p->paintPixel(kAt, rgba(255, 0, 0, 128), 254, 255), 1);
  // Mode 254 behaves differently here than on the raster sheet of CoverageRule, where alpha 100
  // took the plane straight to 255.
  EXPECT_EQ(p->coverage()->value(kAt.x(), kAt.y()), 128u);
  EXPECT_EQ(sheetPixel(*p), rgba(255, 0, 0, 128));
}

TEST_F(PaintCompositorTest, AverageColorReadsThePictureBeforeTheAction) {
  auto p = blank();
  for (int32_t x = 0; x < 8; ++x)
    for (int32_t y = 0; y < 8; ++y) p->setCurrentPixel(IPoint(x, y), rgba(uint32_t(x * 10), uint32_t(y * 20), 7, 255));
  p->openChange(3);
  p->paintPixel(IPoint(0, 0), rgba(255, 255, 255, 255), 254, 255);  // not seen: the backup is read
  struct Case {
    IPoint centre;
    int32_t radius;
    PixelColor mean;
  };
  // A radius r takes in the pixels up to r - 1 away on each axis, clipped to the picture. Red
  // encodes the column and green the row, so (5..7, 5..7) averages to 60 and 120. Had the white
  // dab been read, the first case would have a red of about 68 instead of 5.
  const std::vector<Case> cases = {
      {IPoint(0, 0), 2, rgba(5, 10, 7, 255)},    // (0..1, 0..1)
      {IPoint(4, 4), 1, rgba(40, 80, 7, 255)},   // the centre alone
      {IPoint(7, 7), 3, rgba(60, 120, 7, 255)},  // (5..7, 5..7)
      {IPoint(20, 20), 2, PixelColor{}},         // nothing inside
  };
  for (const Case& c : cases) {
    // Starts from a value that no case expects, so a call that leaves the output untouched fails
    // even when nothing is inside.
    PixelColor out = rgba(1, 1, 1, 1);
    p->getAverageColor(c.centre, out, c.radius);
    EXPECT_EQ(out, c.mean) << c.centre.x() << "," << c.centre.y() << " r " << c.radius;
  }
}
