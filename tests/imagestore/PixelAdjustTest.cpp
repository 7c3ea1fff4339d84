/*
 * Runs the colour operations that work on one packed pixel at a time, with alpha in the top byte
 * followed by red, green and blue. Each operation maps a word to a new word, so a table of inputs
 * and expected outputs covers them, compared as hexadecimal text to make a failure readable by
 * channel. Equalizing first builds a map from histogram ratios, and its caller has to ask whether
 * the map is usable before applying it.
 */
#include "imagestore/PixelAdjust.h"
#include "imagestore/HistogramRatios.h"
#include "imagestore/Vore.h"

#include <cstdio>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {
// The channels are shifted together without masking, so v and alpha must stay within 0 to 255 or
// they would spill into their neighbours.
uint32_t grey(uint32_t v, uint32_t alpha = 255) { return alpha << 24 | v << 16 | v << 8 | v; }
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t alpha = 255) { return alpha << 24 | r << 16 | g << 8 | b; }

std::string hex(uint32_t w) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", w);
  return text;
}
}  // namespace

TEST(PixelAdjust, EachOperationOnAFewPixels) {
  using namespace pixeladjust;
  uint8_t identity[256], reverse[256];
  for (int i = 0; i < 256; ++i) identity[i] = uint8_t(i), reverse[i] = uint8_t(255 - i);
  struct Case {
    const char* name;
    std::function<uint32_t(uint32_t)> op;
    uint32_t in, expected;
  };
  // Brightness is in percent of 255: +20 adds 51 and takes 100 to 151. Contrast pushes values away
  // from the middle, so at 100 the neighbours 127 and 128 end up black and white. Saturation keeps
  // the largest channel, which is why red without saturation turns into grey 255. Density on
  // channel 0 maps that largest value and scales the others with it: 200 becomes 55, and 100
  // becomes 27.5, cut to 27. Channel 2 is green alone, and the unknown channel 7 changes nothing.
  const std::vector<Case> cases = {
      {"invert keeps alpha", [](uint32_t w) { return invert(w); }, rgb(1, 2, 3, 9), rgb(254, 253, 252, 9)},
      {"invert of the fill colour", [](uint32_t w) { return invert(w); }, 0x00FFFFFFu, 0x00000000u},
      {"lookup", [&](uint32_t w) { return lookup(w, reverse); }, rgb(0, 10, 255, 3), rgb(255, 245, 0, 3)},
      {"brightness +20 on grey 100", [](uint32_t w) { return brightness(w, 20); }, grey(100), grey(151)},
      {"brightness +100 on grey 200", [](uint32_t w) { return brightness(w, 100); }, grey(200), grey(255)},
      {"brightness -100 floors", [](uint32_t w) { return brightness(w, -100); }, grey(200), grey(0)},
      {"contrast 100 on 128", [](uint32_t w) { return contrast(w, 100); }, grey(128), grey(255)},
      {"contrast 100 on 127", [](uint32_t w) { return contrast(w, 100); }, grey(127), grey(0)},
      {"contrast -100", [](uint32_t w) { return contrast(w, -100); }, grey(3), grey(127)},
      {"contrast 50 on 100", [](uint32_t w) { return contrast(w, 50); }, grey(100), grey(61)},
      {"contrast 50 on 200", [](uint32_t w) { return contrast(w, 50); }, grey(200), grey(255)},
      {"contrast -50 on 100", [](uint32_t w) { return contrast(w, -50); }, grey(100), grey(116)},
      // Contrast 0 keeps the value, but the pixel still goes through the
      // conversions, which truncate.
      {"contrast 0", [](uint32_t w) { return contrast(w, 0); }, rgb(10, 80, 30), rgb(10, 80, 29)},
      {"saturation -100 on red", [](uint32_t w) { return saturation(w, -100); }, rgb(255, 0, 0), grey(255)},
      {"saturation +100 on pale red", [](uint32_t w) { return saturation(w, 100); }, rgb(200, 100, 100),
       rgb(200, 0, 0)},
      {"saturation never changes grey", [](uint32_t w) { return saturation(w, 100); }, grey(77), grey(77)},
      {"hue by pi on red", [](uint32_t w) { return hue(w, kPi); }, rgb(255, 0, 0), rgb(0, 254, 255)},
      {"hue by 2 pi", [](uint32_t w) { return hue(w, 2 * kPi); }, rgb(255, 0, 0), rgb(255, 0, 0)},
      {"hue by -pi/3 wraps once", [](uint32_t w) { return hue(w, -kHueSector); }, rgb(255, 0, 0),
       rgb(255, 0, 254)},
      {"density value", [&](uint32_t w) { return density(w, reverse, 0); }, rgb(200, 100, 0), rgb(55, 27, 0)},
      {"density green, identity", [&](uint32_t w) { return density(w, identity, 2); }, rgb(1, 2, 3),
       rgb(1, 2, 3)},
      {"density green", [&](uint32_t w) { return density(w, reverse, 2); }, rgb(1, 2, 3), rgb(1, 253, 3)},
      {"density channel 7", [&](uint32_t w) { return density(w, reverse, 7); }, rgb(1, 2, 3), rgb(1, 2, 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(c.op(c.in)), hex(c.expected)) << c.name;
}

namespace {
// A histogram given by its counts. A short list is padded with zeros to 256 entries, so a test
// names only the leading values it needs.
class FixedHistogram final : public HistogramRatios {
public:
  explicit FixedHistogram(std::vector<uint32_t> counts) : counts_(std::move(counts)) { counts_.resize(256); }
  uint32_t getTotal() const override {
    uint32_t total = 0;
    for (uint32_t c : counts_) total += c;
    return total;
  }
  // An empty histogram reports 0 instead of dividing by a total of 0.
  long double getZeroRatio() const override { return getTotal() ? (long double)counts_[0] / getTotal() : 0; }
  long double getCumulativeRatio(uint32_t level) const override {
    uint32_t sum = 0;
    // The level itself is included, so level 255 yields 1 for a histogram that is not empty.
    // Larger levels would read past the counts.
    for (uint32_t i = 0; i <= level; ++i) sum += counts_[i];
    return getTotal() ? (long double)sum / getTotal() : 0;
  }

private:
  std::vector<uint32_t> counts_;
};
}  // namespace

TEST(PixelAdjust, EqualizeSpreadsTheCountedValues) {
  std::vector<uint32_t> counts(256);
  // One value of four lies at 50, a cumulative ratio of 0.25, and 0.25 * 255 = 63.75 is cut to 63.
  // At 100 the ratio reaches 1 and gives 255. Alpha is passed through.
  counts[50] = 1;
  counts[100] = 3;
  pixeladjust::EqualizeMap map{FixedHistogram(counts)};
  ASSERT_TRUE(map.usable());
  EXPECT_EQ(hex(map.apply(grey(100, 7))), hex(grey(255, 7)));  // the largest counted value
  EXPECT_EQ(hex(map.apply(grey(50))), hex(grey(63)));          // 1/4 of the way
}

TEST(PixelAdjust, EqualizeIsRefusedWhenItWouldDivideByZero) {
  // An empty histogram and one holding only zeros leave no other values to spread. A single count
  // at level 1 is enough to make the map usable.
  EXPECT_FALSE(pixeladjust::EqualizeMap{FixedHistogram({})}.usable());
  EXPECT_FALSE(pixeladjust::EqualizeMap{FixedHistogram({5})}.usable());  // only zeros counted
  EXPECT_TRUE(pixeladjust::EqualizeMap{FixedHistogram({5, 1})}.usable());
}
