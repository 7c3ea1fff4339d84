#include "tools/MagicWindSelector.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "imagestore/AppModelInterface.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/system/DosMemory.h"

namespace {
constexpr double kTwoPi = 2 * kPi;

// Cell k of a word at bit k as the eight bytes of a one-bit row, byte j in
// bits 8 j .. 8 j + 7 with cell 8 j + i at its bit 7 - i; and back.
uint64_t rowBitsOf(uint64_t v) {
  v = (v >> 1 & 0x5555555555555555u) | (v & 0x5555555555555555u) << 1;
  v = (v >> 2 & 0x3333333333333333u) | (v & 0x3333333333333333u) << 2;
  return (v >> 4 & 0x0F0F0F0F0F0F0F0Fu) | (v & 0x0F0F0F0F0F0F0F0Fu) << 4;
}

// Cells 64 w .. 64 w + 63 of row y of a one-bit map, cell k at bit k;
// none beyond the row's bytes.
uint64_t cellWord(const MonoBitmap& bits, int32_t y, int32_t w) {
  const uint32_t first = uint32_t(w) << 3;
  if (first >= bits.stride()) return 0;
  const unsigned char* line = bits.bits() + std::size_t(y) * bits.stride() + first;
  const uint32_t count = std::min(8u, bits.stride() - first);
  uint64_t bytes = 0;
  for (uint32_t j = 0; j < count; ++j) bytes |= uint64_t(line[j]) << (8 * j);
  return rowBitsOf(bytes);
}

// The open cells reached from `seeds` (open cells) within a word through
// open cells: towards higher bits by the carry of an addition, towards
// lower bits in steps that double.
uint64_t reachUp(uint64_t open, uint64_t seeds) { return (((open + seeds) ^ open) | seeds) & open; }

uint64_t reachDown(uint64_t open, uint64_t seeds) {
  for (int32_t step = 1; step < 64; step <<= 1) {
    seeds |= (seeds >> step) & open;
    open &= open >> step;
  }
  return seeds;
}
}  // namespace

// ---------------------------------------------------------------- tool

MagicWindSelector::MagicWindSelector() : Selector(kId, kPointer) {
  antiAlias = readSetting("MagicWind_AntiAlias", 1);
  colorRange = std::clamp(readSetting("MagicWind_ColorRange", 26), 0, 255);
  // Bytes, as they are written.
  selectColor = uint8_t(readSetting("MagicWind_SelectColor", 0));
  const uint8_t target = uint8_t(readSetting("MagicWind_SelectTarget", 0));
  selectTarget = target <= 2 ? target : 0;
}

MagicWindSelector::~MagicWindSelector() {
  writeSetting("MagicWind_AntiAlias", antiAlias);
  writeSetting("MagicWind_ColorRange", colorRange);
  writeSetting("MagicWind_SelectColor", selectColor);
  writeSetting("MagicWind_SelectTarget", selectTarget);
}

void MagicWindSelector::openToolProp(IWindow* owner, bool show) { openPanel<MagicWindSelectorProp>(owner, show); }

MagicWindSelector::Rgb MagicWindSelector::sample(const IPoint& cell, bool subSamples) const {
  const Picture& picture = *picture_;
  PixelColor c;
  if (subSamples) {
    // A quarter pixel to each side of the pixel's own position, kept on
    // the picture's pixels: beyond the last row or column a read gives the
    // sheet's fill, which would cut the outer cells off a uniform picture.
    auto position = [](int32_t index, int32_t side) {
      return int32_t(std::clamp<int64_t>(int64_t(index) * 32768 - 16384, 0, (int64_t(side) - 1) * 65536));
    };
    const IPoint at(position(cell.x(), picture.size().width()), position(cell.y(), picture.size().height()));
    if (display_ && interpolation_ != 2) {
      // Nearest and bilinear reads of four equal pixels give their colour.
      const int32_t x = at.x() >> 16, y = at.y() >> 16;
      const int32_t nextX = std::min(x + 1, picture.size().width() - 1);
      const int32_t nextY = std::min(y + 1, picture.size().height() - 1);
      const uint32_t word = display_->pixel(x, y);
      if (display_->pixel(nextX, y) == word && display_->pixel(x, nextY) == word && display_->pixel(nextX, nextY) == word)
        return Rgb{(word >> 16) & 255, (word >> 8) & 255, word & 255};
    }
    if (selectTarget == 1) picture.getLinkedPixelFixed(at, c);
    else if (selectTarget == 2) picture.getCurrentPixelFixed(at, c, false);
    else picture.getDisplayPixelFixed(at, c);
  } else {
    if (selectTarget == 1) picture.getLinkedPixel(cell, c);
    else if (selectTarget == 2) picture.getCurrentPixel(cell, c, false);
    else picture.getDisplayPixel(cell, c);
  }
  if (selectTarget != 1 && selectTarget != 2) return Rgb{c.red, c.green, c.blue};
  // Over white: c a / 255 + (255 - a). Stored samples are bytes whatever
  // the picture's maximum, and so are the samples read.
  const uint32_t a = std::min(c.alpha, 255u);
  auto over = [a](uint32_t channel) { return std::min(channel, 255u) * a / 255 + (255 - a); };
  return Rgb{over(c.red), over(c.green), over(c.blue)};
}

void MagicWindSelector::setWindow(const IPoint& seed) {
  const Rgb c = sample(seed, false);
  const int32_t R = colorRange;
  auto low = [R](uint32_t v) { return std::max(int32_t(v) - R, 0); };
  auto high = [R](uint32_t v) { return uint8_t(std::min(int32_t(v) + R, 255)); };
  minRed_ = low(c.red);
  minGreen_ = low(c.green);
  minBlue_ = low(c.blue);
  maxRed_ = high(c.red);
  maxGreen_ = high(c.green);
  maxBlue_ = high(c.blue);
  double h, s, v;
  rgbToHsv(uint8_t(c.red), uint8_t(c.green), uint8_t(c.blue), h, s, v);
  saturationMin_ = s - R / 255.0 > 0 ? s - R / 255.0 : 0;
  saturationMax_ = s + R / 255.0 < 1 ? s + R / 255.0 : 1;
  valueMin_ = v - R > 0 ? v - R : 0;
  valueMax_ = v + R < 255 ? v + R : 255;
  const double reach = kTwoPi * R / 255;
  hueMin_ = h - reach;
  if (hueMin_ < 0) hueMin_ += kTwoPi;
  hueMax_ = h + reach;
  if (hueMax_ > kTwoPi) hueMax_ -= kTwoPi;
  // A window of half the circle to each side holds every hue; its ends,
  // wrapped, would cross and hold the far side only.
  anyHue_ = 2 * reach >= kTwoPi;
}

bool MagicWindSelector::inWindow(const Rgb& c) const {
  auto inside = [](uint32_t v, int32_t low, uint8_t high) { return int32_t(v) >= low && v <= high; };
  const bool r = inside(c.red, minRed_, maxRed_);
  const bool g = inside(c.green, minGreen_, maxGreen_);
  const bool b = inside(c.blue, minBlue_, maxBlue_);
  switch (selectColor) {
    case rgb: return r && g && b;
    case red: return r;
    case green: return g;
    case blue: return b;
    case redGreen: return r && g;
    case redBlue: return r && b;
    case greenBlue: return g && b;
    default: break;
  }
  if (selectColor > saturationValue) return true;
  double h, s, v;
  rgbToHsv(uint8_t(c.red), uint8_t(c.green), uint8_t(c.blue), h, s, v);
  const bool hueIn = anyHue_ || (hueMin_ > hueMax_ ? (h >= hueMin_ || h <= hueMax_) : (h >= hueMin_ && h <= hueMax_));
  const bool saturationIn = s >= saturationMin_ && s <= saturationMax_;
  const bool valueIn = v >= valueMin_ && v <= valueMax_;
  switch (selectColor) {
    case hsv: return hueIn && saturationIn && valueIn;
    case hue: return hueIn;
    case saturation: return saturationIn;
    case value: return valueIn;
    case hueSaturation: return hueIn && saturationIn;
    case hueValue: return hueIn && valueIn;
    default: return saturationIn && valueIn;
  }
}

bool MagicWindSelector::remember(uint32_t key, const Rgb& colour) const {
  lastKey_ = key;
  lastPass_ = inWindow(colour);
  return lastPass_;
}

bool MagicWindSelector::sampled(const IPoint& cell, bool subSamples) const {
  const Rgb c = sample(cell, subSamples);
  const uint32_t key = c.red << 16 | c.green << 8 | c.blue;
  return key == lastKey_ ? lastPass_ : remember(key, c);
}

// Called for every cell the fill looks at: kept small enough to go inline.
inline bool MagicWindSelector::open(const MonoBitmap& visited, int32_t x, int32_t y, bool subSamples) const {
  if (visited.bits()[std::size_t(y) * visited.stride() + (uint32_t(x) >> 3)] & (0x80u >> (x & 7))) return false;
  if (subSamples || !display_) return sampled(IPoint(x, y), subSamples);
  // Neighbours mostly share their colour: the last answer is kept with it.
  const uint32_t key = display_->pixel(x, y) & 0xFFFFFFu;
  return key == lastKey_ ? lastPass_ : remember(key, Rgb{key >> 16, (key >> 8) & 255, key & 255});
}

bool MagicWindSelector::matches(const MonoBitmap& visited, const IPoint& cell, bool subSamples) const {
  return open(visited, cell.x(), cell.y(), subSamples);
}

uint64_t MagicWindSelector::passWord(int32_t y, int32_t w) const {
  const int32_t first = w << 6;
  const int32_t count = std::min(lastX_ - first + 1, 64);
  const uint64_t all = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
  uint64_t bits = 0;
  if (subSamples_ || !display_) {
    for (int32_t k = 0; k < count; ++k) bits |= uint64_t(sampled(IPoint(first + k, y), subSamples_)) << k;
    return bits;
  }
  // A word is one row of a display tile: 64 pixels in a row, or the fill
  // colour where the tile is absent.
  const uint32_t* row = display_->pixelAddress(first, y);
  if (!row) {
    const uint32_t key = display_->pixel(first, y) & 0xFFFFFFu;
    return inWindow(Rgb{key >> 16, (key >> 8) & 255, key & 255}) ? all : 0;
  }
  if (selectColor <= greenBlue) {
    // The channel windows without a branch a pixel: a channel that is
    // tested fails when it lies outside low .. low + span.
    static constexpr uint8_t kChannels[] = {7, 4, 2, 1, 6, 5, 3};  // red 4, green 2, blue 1
    const uint32_t tested = kChannels[selectColor];
    const uint32_t redLow = uint32_t(minRed_), redSpan = maxRed_ - redLow;
    const uint32_t greenLow = uint32_t(minGreen_), greenSpan = maxGreen_ - greenLow;
    const uint32_t blueLow = uint32_t(minBlue_), blueSpan = maxBlue_ - blueLow;
    // The whole tile row (a tile holds 64 pixels a row), one byte a pixel,
    // then eight bytes at a time into their bits.
    uint8_t pass[64];
    for (int32_t k = 0; k < 64; ++k) {
      const uint32_t word = row[k];
      const uint32_t outside = uint32_t(((word >> 16) & 255) - redLow > redSpan) << 2 |
                               uint32_t(((word >> 8) & 255) - greenLow > greenSpan) << 1 |
                               uint32_t((word & 255) - blueLow > blueSpan);
      pass[k] = uint8_t((outside & tested) == 0);
    }
    for (int32_t j = 0; j < 8; ++j) {
      uint64_t bytes = 0;
      for (int32_t i = 0; i < 8; ++i) bytes |= uint64_t(pass[8 * j + i]) << (8 * i);
      // Bytes of 0 or 1: the product gathers byte i's bit at bit 56 + i.
      bits |= (bytes * 0x0102040810204080u) >> 56 << (8 * j);
    }
    return bits & all;
  }
  for (int32_t k = 0; k < count; ++k) {
    // Neighbours mostly share their colour: the last answer is kept with it.
    const uint32_t key = row[k] & 0xFFFFFFu;
    const bool pass = key == lastKey_ ? lastPass_ : remember(key, Rgb{key >> 16, (key >> 8) & 255, key & 255});
    bits |= uint64_t(pass) << k;
  }
  return bits;
}

inline uint64_t& MagicWindSelector::openWord(int32_t y, int32_t w) {
  const std::size_t index = wordIndex(y, w);
  if (!known_[index]) {
    open_[index] = passWord(y, w);
    known_[index] = 1;
  }
  return open_[index];
}

inline int32_t MagicWindSelector::runEnd(int32_t y, int32_t x) {
  if (x >= lastX_) return x;
  const int32_t next = x + 1;
  int32_t w = next >> 6;
  // The cells beyond the last column read as closed.
  uint64_t closed = ~openWord(y, w) & (~uint64_t(0) << (next & 63));
  while (!closed) {
    if (++w == rowWords_) return lastX_;
    closed = ~openWord(y, w);
  }
  return std::min((w << 6) + std::countr_zero(closed) - 1, lastX_);
}

inline int32_t MagicWindSelector::runStart(int32_t y, int32_t x) {
  if (x == 0) return 0;
  const int32_t previous = x - 1;
  int32_t w = previous >> 6;
  uint64_t closed = ~openWord(y, w) & (~uint64_t(0) >> (63 - (previous & 63)));
  while (!closed) {
    if (--w < 0) return 0;
    closed = ~openWord(y, w);
  }
  return (w << 6) + 64 - std::countl_zero(closed);
}

inline void MagicWindSelector::fillRun(int32_t y, int32_t left, int32_t right) {
  growX0_ = std::min(growX0_, left);
  growX1_ = std::max(growX1_, right);
  growY0_ = std::min(growY0_, y);
  growY1_ = std::max(growY1_, y);
  for (int32_t w = left >> 6; w <= right >> 6; ++w) {
    const int32_t from = std::max(left, w << 6) & 63, to = std::min(right, (w << 6) + 63) & 63;
    const uint64_t run = (~uint64_t(0) >> (63 - to)) & (~uint64_t(0) << from);
    openWord(y, w) &= ~run;
    filled_[wordIndex(y, w)] |= run;
  }
}

void MagicWindSelector::growRow(int32_t y, int32_t from, int32_t to, int32_t direction, int32_t source) {
  if (from > to) return;
  const int32_t first = from >> 6, last = to >> 6;
  // Rightwards: from each seed to the end of its run, into the next word
  // while the run goes on.
  int32_t high = first;
  uint64_t carry = 0;
  for (int32_t w = first; w < rowWords_ && (w <= last || carry); ++w) {
    uint64_t beside = 0;
    if (w <= last) {
      beside = source < 0 ? ~uint64_t(0) : filled_[wordIndex(source, w)];
      if (w == first) beside &= ~uint64_t(0) << (from & 63);
      if (w == last) beside &= ~uint64_t(0) >> (63 - (to & 63));
    }
    // A word with nothing to grow from is not tested.
    if (!beside && !carry) {
      rowReach_[w] = 0;
      continue;
    }
    const uint64_t open = openWord(y, w);
    const uint64_t reached = reachUp(open, (beside | carry) & open);
    rowReach_[w] = reached;
    high = w;
    carry = reached >> 63;
  }
  // Leftwards from what was reached, into the word before while the run
  // goes on; the cells reached are filled.
  int32_t left = -1, right = -1;
  uint64_t borrow = 0;
  for (int32_t w = high; w >= 0 && (w >= first || borrow); --w) {
    const uint64_t reached = w >= first ? rowReach_[w] : 0;
    if (!reached && !borrow) continue;
    uint64_t& open = openWord(y, w);
    const uint64_t seeds = reached | (borrow & open);
    borrow = 0;
    if (!seeds) continue;
    const uint64_t cells = reachDown(open, seeds);
    borrow = cells << 63;
    open &= ~cells;
    filled_[wordIndex(y, w)] |= cells;
    if (right < 0) right = (w << 6) + 63 - std::countl_zero(cells);
    left = (w << 6) + std::countr_zero(cells);
  }
  if (right < 0) return;
  growX0_ = std::min(growX0_, left);
  growX1_ = std::max(growX1_, right);
  growY0_ = std::min(growY0_, y);
  growY1_ = std::max(growY1_, y);
  // The row the growth came from is searched again for what lies beside
  // the new cells; the row ahead is taken first.
  const int32_t behind = y - direction, ahead = y + direction;
  if (behind >= 0 && behind <= lastY_) stack_.push(FillSegment{right, behind, -direction, left, right});
  if (ahead >= 0 && ahead <= lastY_) stack_.push(FillSegment{right, ahead, direction, left, right});
}

void MagicWindSelector::markVisited(MonoBitmap& visited) const {
  for (int32_t y = growY0_; y <= growY1_; ++y) {
    unsigned char* line = visited.bits() + std::size_t(y) * visited.stride();
    for (int32_t w = growX0_ >> 6; w <= growX1_ >> 6; ++w) {
      const uint64_t cells = filled_[wordIndex(y, w)];
      if (!cells) continue;
      const uint64_t bytes = rowBitsOf(cells);
      const uint32_t first = uint32_t(w) << 3, count = std::min(8u, visited.stride() - first);
      for (uint32_t j = 0; j < count; ++j) line[first + j] |= uint8_t(bytes >> (8 * j));
    }
  }
}

void MagicWindSelector::scanFill(MonoBitmap& visited, const IPoint& seed, int32_t direction, int32_t parentLeft,
                                 int32_t parentRight, bool subSamples) {
  rowWords_ = (lastX_ >> 6) + 1;
  const std::size_t words = std::size_t(rowWords_) * std::size_t((lastY_ | 7) + 1);
  auto release = [](void* p) { DosFreeMem(p); };
  const std::unique_ptr<uint64_t, decltype(release)> open(static_cast<uint64_t*>(allocMem(words, 8, false)), release);
  const std::unique_ptr<uint8_t, decltype(release)> known(static_cast<uint8_t*>(allocMem(words, 1, false)), release);
  const std::unique_ptr<uint64_t, decltype(release)> filled(static_cast<uint64_t*>(allocMem(words, 8, false)), release);
  const std::unique_ptr<uint64_t, decltype(release)> reach(static_cast<uint64_t*>(allocMem(std::size_t(rowWords_), 8, false)),
                                                           release);
  open_ = open.get();
  known_ = known.get();
  filled_ = filled.get();
  rowReach_ = reach.get();
  subSamples_ = subSamples;
  // The seed's run: the open cells right of the seed, then those left of
  // its end (the seed too unless it fails and cells right of it pass).
  const int32_t right = runEnd(seed.y(), seed.x());
  const int32_t left = runStart(seed.y(), right);
  fillRun(seed.y(), left, right);
  // Its rows are searched as the run's own: ahead over the run, behind
  // over what lies beyond its parent run.
  const int32_t ahead = seed.y() + direction, behind = seed.y() - direction;
  if (behind >= 0 && behind <= lastY_) {
    growRow(behind, left, parentLeft - 1, -direction, -1);
    growRow(behind, parentRight, right, -direction, -1);
  }
  if (ahead >= 0 && ahead <= lastY_) growRow(ahead, left, right, direction, -1);
  while (!stack_.isEmpty()) {
    const FillSegment span = stack_.pop();
    growRow(span.y, span.parentLeft, span.parentRight, span.direction, span.y - span.direction);
  }
  markVisited(visited);
  open_ = nullptr;
  known_ = nullptr;
  filled_ = nullptr;
  rowReach_ = nullptr;
}

std::unique_ptr<MonoBitmap> MagicWindSelector::fill(const IPoint& seed, Picture& picture, int32_t scale) {
  picture_ = &picture;
  // The displayed colour of a whole cell is the display cache's word.
  display_ = selectTarget == 1 || selectTarget == 2 ? nullptr : picture.displayCache();
  interpolation_ = appModelInterface()->interpolation();
  lastKey_ = kNoColour;
  setWindow(seed);
  const ISize size = picture.size();
  lastX_ = scale * size.width() - 1;
  lastY_ = scale * size.height() - 1;
  auto visited = std::make_unique<MonoBitmap>(ISize(lastX_ + 1, lastY_ + 1), 0);
  const IPoint cell(scale * seed.x(), scale * seed.y());
  growX0_ = growX1_ = cell.x();
  growY0_ = growY1_ = cell.y();
  scanFill(*visited, cell, 1, cell.x(), cell.x(), scale > 1);
  return visited;
}

void MagicWindSelector::applyFill(const MonoBitmap& visited, Picture& picture, int32_t scale, bool subtract) {
  if (scale == 1) {
    const uint8_t covered = subtract ? 0 : uint8_t(SelectedArea::kFullCoverage);
    for (int32_t y = growY0_; y <= growY1_; ++y)
      for (int32_t w = growX0_ >> 6; w <= growX1_ >> 6; ++w)
        if (const uint64_t cells = cellWord(visited, y, w)) picture.setMaskCells(w << 6, y, cells, covered);
    fillX0_ = growX0_;
    fillY0_ = growY0_;
    fillX1_ = growX1_;
    fillY1_ = growY1_;
    return;
  }
  fillX0_ = growX0_ >> 1;
  fillY0_ = growY0_ >> 1;
  fillX1_ = growX1_ >> 1;
  fillY1_ = growY1_ >> 1;
  auto cell = [&visited](int32_t x, int32_t y) {
    return (visited.bits()[std::size_t(y) * visited.stride() + (uint32_t(x) >> 3)] >> (7 - (x & 7))) & 1u;
  };
  for (int32_t y = fillY0_; y <= fillY1_; ++y)
    for (int32_t w = fillX0_ >> 6; w <= fillX1_ >> 6; ++w) {
      // 64 pixels: their 128 cells in each of their two rows.
      const uint64_t low0 = cellWord(visited, 2 * y, 2 * w), high0 = cellWord(visited, 2 * y, 2 * w + 1);
      const uint64_t low1 = cellWord(visited, 2 * y + 1, 2 * w), high1 = cellWord(visited, 2 * y + 1, 2 * w + 1);
      if (!(low0 | high0 | low1 | high1)) continue;
      if ((low0 & high0 & low1 & high1) == ~uint64_t(0)) {
        // Every pixel fully covered: 255, or 0 when subtracting.
        picture.setMaskCells(w << 6, y, ~uint64_t(0), subtract ? 0 : uint8_t(SelectedArea::kFullCoverage));
        continue;
      }
      for (int32_t x = std::max(fillX0_, w << 6); x <= std::min(fillX1_, (w << 6) + 63); ++x) {
        const uint32_t k = cell(2 * x, 2 * y) + cell(2 * x + 1, 2 * y) + cell(2 * x, 2 * y + 1) + cell(2 * x + 1, 2 * y + 1);
        const uint32_t c = SelectedArea::kFullCoverage * k / 4;
        if (c == 0) continue;
        const IPoint p(x, y);
        const uint32_t m = picture.getMaskValue(p);
        picture.setMaskValue(p, uint8_t(subtract ? (m > c ? m - c : 0) : std::max(m, c)));
      }
    }
}

void MagicWindSelector::makeSelect(const IPoint& seed, Picture& picture, bool subtract) {
  applyFill(*fill(seed, picture, 1), picture, 1, subtract);
}

void MagicWindSelector::makeSelectWithAntialiased(const IPoint& seed, Picture& picture, bool subtract) {
  applyFill(*fill(seed, picture, 2), picture, 2, subtract);
}

int32_t MagicWindSelector::buttonUp(const FixedLocation& location, Picture& picture) {
  if (picture.maskMode()) return 0;
  const IPoint seed = pixelOf(location);
  // Nothing lies outside the picture to fill from.
  if (!IRectangle(picture.size()).contains(seed)) return 0;
  const int32_t scale = antiAlias ? 2 : 1;
  // The fill only reads the picture: when its map cannot be had, nothing
  // has changed.
  const std::unique_ptr<MonoBitmap> visited = fill(seed, picture, scale);
  const Combine combine = combineOf(location);
  beginCombine(picture, combine);
  applyFill(*visited, picture, scale, combine == Combine::subtract);
  const IRectangle box = fillBox();
  combineBounds(picture, combine, box.minXMinY(), box.maxXMaxY());
  finishCombine(picture, combine, box);
  returnFreeHeap();
  return 0;
}

// ---------------------------------------------------------------- panel

bool MagicWindEditHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() == IEvent::control) {
    auto& notice = static_cast<IControlEvent&>(event);
    if (notice.notification() == IControlEvent::selected && notice.controlId() == MagicWindSelectorProp::kModeListId)
      return edit(notice);
  }
  return IEditHandler::dispatchHandlerEvent(event);
}

bool MagicWindEditHandler::edit(IControlEvent& event) {
  MagicWindSelector& wand = panel_->wand();
  if (event.controlId() == MagicWindSelectorProp::kRangeId) {
    wand.colorRange = panel_->range.value();
    return true;
  }
  if (event.controlId() != MagicWindSelectorProp::kModeListId) return false;
  const int32_t index = panel_->modeList.selection();
  if (index < 0) return false;
  const uintptr_t handle = panel_->modeList.itemHandle(uint32_t(index));
  const uintptr_t first = MagicWindSelectorProp::kFirstModeString;
  if (handle < first || handle >= first + MagicWindSelectorProp::kModeCount) return false;
  wand.selectColor = uint8_t(handle - first);
  return true;
}

bool MagicWindSelectHandler::selected(IControlEvent& event) {
  const uint32_t id = event.controlId();
  if (id < MagicWindSelectorProp::kFirstSourceId || id > MagicWindSelectorProp::kFirstSourceId + 2) return false;
  tool_->selectTarget = uint8_t(id - MagicWindSelectorProp::kFirstSourceId);
  return true;
}

MagicWindSelectorProp::MagicWindSelectorProp(IWindow* owner, Tool* tool)
    : SelectorProp(kPanelId, owner, static_cast<Selector*>(tool)),
      sourceGroup(kSourceGroupId, client, client, IRectangle(10, 100, 260, 150)),
      displayedSource(kFirstSourceId, client, client, IRectangle(20, 106, 95, 128)),
      linkedSource(kFirstSourceId + 1, client, client, IRectangle(100, 106, 175, 128)),
      currentSource(kFirstSourceId + 2, client, client, IRectangle(180, 106, 255, 128)),
      modeLabel(kModeLabelId, client, client, IRectangle(10, 70, 50, 90)),
      modeList(kModeListId, client, client, IRectangle(50, -70, 110, 90)),
      rangeLabel(kRangeLabelId, client, client, IRectangle(10, 40, 50, 60)),
      range(kRangeId, client, client, IRectangle(50, 40, 110, 60)),
      editHandler_(this),
      selectHandler_(static_cast<MagicWindSelector*>(tool)) {
  MagicWindSelector& w = wand();
  sourceGroup.setText(resourceText(kSourceGroupId));
  IRadioButton* sources[] = {&displayedSource, &linkedSource, &currentSource};
  for (uint32_t k = 0; k < 3; ++k) sources[k]->setText(resourceText(kFirstSourceId + k));
  sources[w.selectTarget <= 2 ? w.selectTarget : 0]->select();
  modeLabel.setText(resourceText(kModeLabelId));
  for (uint32_t k = 0; k < kModeCount; ++k) modeList.addAsLast(resourceText(kFirstModeString + k), kFirstModeString + k);
  if (w.selectColor < kModeCount) modeList.select(w.selectColor);
  rangeLabel.setText(resourceText(kRangeLabelId));
  range.setRange(0, 255);
  range.spinTo(w.colorRange);
  editHandler_.handleEventsFor(&range);
  editHandler_.handleEventsFor(&modeList);
  for (IRadioButton* source : sources) selectHandler_.handleEventsFor(source);
}

MagicWindSelectorProp::~MagicWindSelectorProp() {
  editHandler_.stopHandlingEventsFor(&range);
  editHandler_.stopHandlingEventsFor(&modeList);
  selectHandler_.stopHandlingEventsFor(&displayedSource);
  selectHandler_.stopHandlingEventsFor(&linkedSource);
  selectHandler_.stopHandlingEventsFor(&currentSource);
}
