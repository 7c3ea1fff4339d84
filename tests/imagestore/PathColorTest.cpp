/*
 * Checks that the colour operations of a path change the colours that are in use and leave the
 * others alone. Every colour slot starts at the same value, so one expected result per operation
 * serves for the stroke, the fill, the gradient and the anchors' own colours. A table pairs each
 * operation with that result, and one loop runs it on four paths that differ in their switches:
 * everything on, flat fill without stroke, a gradient of one colour, and hidden. Equalizing with a
 * zero ratio of 1 has its own test.
 */
#include <functional>
#include <vector>

#include "PathFixture.h"
#include "imagestore/HistogramRatios.h"
#include "imagestore/LookupTable.h"
#include "imagestore/Path.h"

namespace {

// Takes the channels in reading order and stores them as blue, green, red. The fourth member is
// 128 in start and expected colours alike, so an operation that touched it would fail the
// comparison.
PixelColor rgb(uint32_t r, uint32_t g, uint32_t b) { return PixelColor{b, g, r, 128}; }

// In HSV: hue 0, saturation 0.5, value 100.
const PixelColor kStart = rgb(100, 50, 50);
// One sixth of a full turn in radians, the width of a hue sector.
constexpr double kSector = 1.04719755;

// Cumulative ratio 0.2 + 0.004 i (at most 1) over a zero ratio of 0.2: a
// value of 100 maps to (0.6 - 0.2) x 255 / 0.8 = 127.5.
class Ramp : public HistogramRatios {
public:
  explicit Ramp(long double zero) : zero_(zero) {}
  uint32_t getTotal() const override { return 100; }
  long double getZeroRatio() const override { return zero_; }
  long double getCumulativeRatio(uint32_t level) const override {
    // With a zero ratio of 1 the ratio is 1 at each level, as if the histogram had counted nothing
    // but zeros.
    return zero_ == 1.0L ? 1.0L : std::min(1.0L, 0.2L + 0.004L * level);
  }

private:
  long double zero_;
};

LookupTable halves() {
  LookupTable t;
  for (uint32_t i = 0; i < 256; ++i) t[i] = uint8_t(i / 2);
  return t;
}

// Every colour slot at kStart; record 0 and record 15 (beyond the two
// anchors) have their own colour, record 1 not.
std::unique_ptr<Path> colouredPath(int32_t strokeOn, int32_t fillOn, int32_t fillKind, int32_t twoColor) {
  // Two anchors with two control points between them, so records 0 and 1 belong to anchors.
  auto path = makePath({px(0, 0), px(1, 0), px(2, 0), px(3, 0)});
  path->strokeOn = strokeOn;
  path->fillOn = fillOn;
  path->fillKind = fillKind;
  path->twoColor = twoColor;
  path->strokeColor = path->fillColor = path->gradientColor = kStart;
  for (uint32_t i : {0u, 1u, 15u}) {
    AnchorRecord r;
    r.ownColor = i == 1 ? 0 : 2;  // any nonzero value is "own colour"
    r.color = kStart;
    path->setAnchorRecord(i, r);
  }
  return path;
}

struct Slots {
  PixelColor stroke, fill, gradient, own, plain, beyond;
};

Slots slotsOf(const Path& p) {
  return Slots{p.strokeColor, p.fillColor, p.gradientColor, p.anchorRecord(0).color, p.anchorRecord(1).color,
               p.anchorRecord(15).color};
}

TEST(PathColor, OperationsChangeTheColoursInUseOfVisiblePaths) {
  const LookupTable table = halves();
  const Ramp ramp(0.2L);
  struct Case {
    const char* name;
    std::function<void(Path&)> op;
    PixelColor expected;
  };
  // Results are cut to whole numbers. Brightness +20 adds 0.2 x 255 = 51 to the value 100, giving
  // 151; at saturation 0.5 the weaker channels become 75.5, stored as 75. The density of the value
  // maps 100 to 50 and keeps the saturation, hence 25, while the density of one channel maps that
  // channel alone.
  const std::vector<Case> cases = {
      {"invert", [](Path& p) { p.invert(); }, rgb(155, 205, 205)},
      {"lookup table", [&](Path& p) { p.applyLookupTable(table); }, rgb(50, 25, 25)},
      {"density of the value", [&](Path& p) { p.changeDensity(table, 0); }, rgb(50, 25, 25)},
      {"density of red", [&](Path& p) { p.changeDensity(table, 1); }, rgb(50, 50, 50)},
      {"density of green", [&](Path& p) { p.changeDensity(table, 2); }, rgb(100, 25, 50)},
      {"density of blue", [&](Path& p) { p.changeDensity(table, 3); }, rgb(100, 50, 25)},
      {"density of channel 9", [&](Path& p) { p.changeDensity(table, 9); }, kStart},
      {"brightness +20", [](Path& p) { p.changeBrightness(20); }, rgb(151, 75, 75)},  // v 151
      {"brightness -50", [](Path& p) { p.changeBrightness(-50); }, rgb(0, 0, 0)},     // v below 0
      {"contrast 0", [](Path& p) { p.changeContrast(0); }, kStart},
      {"contrast 100", [](Path& p) { p.changeContrast(100); }, rgb(0, 0, 0)},
      {"contrast -100", [](Path& p) { p.changeContrast(-100); }, rgb(127, 63, 63)},  // v 127.5
      // tan 67.5 degrees: v = -27.5 x 2.41421 + 127.5 = 61.11.
      {"contrast 50", [](Path& p) { p.changeContrast(50); }, rgb(61, 30, 30)},
      {"saturation 0", [](Path& p) { p.changeSaturation(0); }, kStart},
      {"saturation +50", [](Path& p) { p.changeSaturation(50); }, rgb(100, 25, 25)},   // s 0.75
      {"saturation -100", [](Path& p) { p.changeSaturation(-100); }, rgb(100, 100, 100)},
      {"saturation +300", [](Path& p) { p.changeSaturation(300); }, rgb(100, 0, 0)},  // s held at 1
      // A quarter into sector 1: red = q = 100 x (1 - 0.5 x 0.25).
      {"hue", [](Path& p) { p.changeHue(1.25 * kSector); }, rgb(87, 100, 50)},
      {"hue by a full turn", [](Path& p) { p.changeHue(2 * 3.14159265); }, kStart},
      {"equalize", [&](Path& p) { p.equalize(ramp); }, rgb(127, 63, 63)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto all = colouredPath(1, 1, 1, 1);
    c.op(*all);
    const Slots a = slotsOf(*all);
    EXPECT_EQ(a.stroke, c.expected);
    EXPECT_EQ(a.fill, c.expected);
    EXPECT_EQ(a.gradient, c.expected);
    EXPECT_EQ(a.own, c.expected);
    // Record 15 changes although the path has two anchors, so the operations must not stop at the
    // anchor count.
    EXPECT_EQ(a.beyond, c.expected);
    // Record 1 is not marked as having its own colour, so its stored colour stays.
    EXPECT_EQ(a.plain, kStart);
    // The record went in with 2 and reads back as 1.
    EXPECT_EQ(all->anchorRecord(0).ownColor, 1);

    // Stroke off, flat fill: only the fill and the own colours change.
    auto fillOnly = colouredPath(0, 1, 0, 1);
    c.op(*fillOnly);
    const Slots f = slotsOf(*fillOnly);
    EXPECT_EQ(f.stroke, kStart);
    EXPECT_EQ(f.fill, c.expected);
    EXPECT_EQ(f.gradient, kStart);
    EXPECT_EQ(f.own, c.expected);

    // A gradient fill of one colour keeps its second colour.
    auto oneColour = colouredPath(1, 1, 1, 0);
    c.op(*oneColour);
    EXPECT_EQ(oneColour->gradientColor, kStart);

    auto hidden = colouredPath(1, 1, 1, 1);
    // Every other switch is on, so the hidden state alone has to keep all the colours.
    hidden->visible = 0;
    c.op(*hidden);
    const Slots h = slotsOf(*hidden);
    for (const PixelColor& kept : {h.stroke, h.fill, h.gradient, h.own, h.beyond}) EXPECT_EQ(kept, kStart);
  }
}

TEST(PathColor, EqualizeWithOnlyZerosCountedChangesNothing) {
  auto path = colouredPath(1, 1, 1, 1);
  // The scaling divides by 1 minus the zero ratio, which is 0 here; the colours must come through
  // unchanged.
  path->equalize(Ramp(1.0L));
  const Slots s = slotsOf(*path);
  for (const PixelColor& kept : {s.stroke, s.fill, s.gradient, s.own, s.beyond}) EXPECT_EQ(kept, kStart);
}

}  // namespace
