/*
 * Keeps a 32-bit image as tiles from a pool shared by the class, and reads it at 16.16 positions
 * with nearest, bilinear or bicubic sampling. getPixelAt asks for the interpolation option on each
 * call inside the bitmap; getPixelsAt asks once and, for bilinear, looks up the row's tiles before
 * its pixel loop. Each table is given the tile pool while its bitmap is constructed, so
 * createPools belongs before the first bitmap and destroyPools after the last.
 */
#include "imagestore/RgbaBitmap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imagestore/AppModelInterface.h"
#include "imagestore/TileSampling.h"

Pool* RgbaBitmap::objectPool_ = nullptr;
Pool* RgbaBitmap::tilePool_ = nullptr;

namespace {
constexpr uint32_t kObjectsPerBlock = 800;

// The bicubic weight (parameter -1) of a tap at distance d in 1/256 pixel,
// in 8.8 fixed point: 256 x (1 - 2t^2 + t^3) and 256 x (4 - 8t + 5t^2 - t^3)
// for t = d / 256, rounded.
int32_t cubicWeight(int32_t d) {
  // Both added constants contain a half, 32768, so that the shift rounds to nearest: 16809984 is
  // 256 x 65536 + 32768. A distance of 128 gives 160, one of 384 gives -32.
  if (d < 256) return (d * d * (d - 512) + 16809984) >> 16;
  if (d < 512) return (d * d * (1280 - d) - 524288 * d + 67141632) >> 16;
  return 0;
}

// The weights of the taps whole - 1 to whole + 2 of a 16.16 coordinate
// whose integer part is `whole`.
void cubicWeights(int32_t fixed, int32_t whole, int32_t weights[4]) {
  const int64_t fraction = int64_t{fixed} - int64_t{whole} * 65536;
  for (int32_t i = 0; i < 4; ++i) {
    const int64_t distance = fraction - int64_t{i - 1} * 65536;
    // Adding 128 rounds the distance to the nearest 1/256 pixel. Halfway between two pixels the
    // distances are 384, 128, 128, 384 and the weights -32, 160, 160, -32, which add up to 256.
    weights[i] = cubicWeight(static_cast<int32_t>(((distance < 0 ? -distance : distance) + 128) >> 8));
  }
}
}  // namespace

RgbaBitmap::RgbaBitmap() = default;

RgbaBitmap::RgbaBitmap(const ISize& size, uint32_t fillColor) : fillColor_(fillColor) {
  table_.setGeometry(static_cast<uint32_t>(std::max(size.width(), 0)),
                     static_cast<uint32_t>(std::max(size.height(), 0)));
}

RgbaBitmap::RgbaBitmap(const RgbaBitmap& other) : fillColor_(other.fillColor_) {
  std::memcpy(name_, other.name_, kNameSize);
  table_.copyFrom(other.table_);
}

RgbaBitmap& RgbaBitmap::operator=(const RgbaBitmap& other) {
  if (this == &other) return *this;
  fillColor_ = other.fillColor_;
  std::memcpy(name_, other.name_, kNameSize);
  table_.assign(other.table_);
  return *this;
}

RgbaBitmap::~RgbaBitmap() = default;

void RgbaBitmap::setName(const IString& name) {
  // Clearing the whole field first leaves no tail of a longer old name and keeps the closing zero
  // after at most 15 copied characters.
  std::memset(name_, 0, kNameSize);
  std::memcpy(name_, static_cast<const char*>(name), std::min<std::size_t>(name.length(), kNameSize - 1));
}

uint32_t* RgbaBitmap::createTile(uint32_t index) { return table_.create(index, fillColor_); }

void RgbaBitmap::clear() { table_.clear(); }

void RgbaBitmap::compact() {
  for (uint32_t k = table_.tileCount(); k-- > 0;) {
    const uint32_t* t = table_.tile(k);
    // A dropped tile reads as the fill colour afterwards, so colours stored under alpha 0 are
    // lost.
    if (t && std::all_of(t, t + kTilePixels, [](uint32_t p) { return (p >> 24) == 0; })) table_.drop(k);
  }
}

uint32_t RgbaBitmap::getPixelAt(const IPoint& position) const {
  if (isOutside(position, width(), height())) return fillColor_;
  switch (appModelInterface()->interpolation()) {
    case 1:
      return getPixelBilinear(position);
    case 2:
      return getPixelBicubic(position);
    default:
      return sampleNearest(position, [this](int32_t x, int32_t y) { return pixel(x, y); });
  }
}

uint32_t RgbaBitmap::getPixelBilinear(const IPoint& position) const {
  return sampleBilinear(position, width(), height(), 4, [this](int32_t x, int32_t y) { return pixel(x, y); });
}

namespace {
// Channels 0 and 2, and 1 and 3, of a word in the two 32-bit halves of a
// wider word, so that the blends below weigh two channels at once; no
// weighted sum reaches 2^24.
uint64_t evenChannels(uint32_t word) { return (word & 0xFFu) | (uint64_t(word & 0xFF0000u) << 16); }
uint64_t oddChannels(uint32_t word) { return ((word >> 8) & 0xFFu) | (uint64_t(word >> 24) << 32); }
uint32_t joinChannels(uint64_t even, uint64_t odd) {
  constexpr uint64_t kLanes = 0x000000FF000000FFu;
  // Each half holds a channel times 65536: the shift drops the fraction and the mask removes what
  // slid down from the upper half. Channels 2 and 3 then move from bit 32 to bits 16 and 24.
  even = (even >> 16) & kLanes;
  odd = (odd >> 16) & kLanes;
  return uint32_t(even | (even >> 16) | (odd << 8) | (odd >> 8));
}
}  // namespace

void RgbaBitmap::getPixelsAt(const int32_t* xs, uint32_t count, int32_t y, uint32_t* out) const {
  if (appModelInterface()->interpolation() != 1) {
    for (uint32_t k = 0; k < count; ++k) out[k] = getPixelAt(IPoint(xs[k], y));
    return;
  }
  // sampleBilinear with what depends on the row worked out once.
  const int32_t w = int32_t(width());
  const int32_t h = int32_t(height());
  // A height of 0 makes the limit negative, so every row counts as outside and no tile is looked
  // up.
  if (y < 0 || int64_t{y} > (int64_t{h} - 1) * 65536) {
    std::fill(out, out + count, fillColor_);
    return;
  }
  const int32_t yi = static_cast<int16_t>(y >> 16);
  const uint32_t fy = static_cast<uint32_t>(y) & 65535;
  const uint32_t b = fy >> 8;
  // The first and last rows ignore the vertical fraction and need one line only; past the last row
  // there is no yi + 1 to fetch.
  const bool rowEdge = yi == 0 || yi == h - 1;
  // Row yi and the one below it, tile by tile (null in an absent tile).
  const uint32_t across = tilesAcross();
  std::vector<const uint32_t*> rows(2 * std::size_t(across));
  for (uint32_t column = 0; column < across; ++column)
    for (int32_t line = 0; line < (rowEdge ? 1 : 2); ++line) {
      const uint32_t* t = table_.tile(table_.indexOf(int32_t(column) << 6, yi + line));
      rows[2 * column + uint32_t(line)] = t ? t + (((yi + line) & 63) << 6) : nullptr;
    }
  auto read = [&](int32_t x, int32_t line) {
    const uint32_t* r = rows[2 * (uint32_t(x) >> 6) + uint32_t(line)];
    return r ? r[x & 63] : fillColor_;
  };
  for (uint32_t k = 0; k < count; ++k) {
    const int32_t x = xs[k];
    if (x < 0 || int64_t{x} > (int64_t{w} - 1) * 65536) {
      out[k] = fillColor_;
      continue;
    }
    const int32_t xi = static_cast<int16_t>(x >> 16);
    const uint32_t fx = static_cast<uint32_t>(x) & 65535;
    const bool columnEdge = xi == 0 || xi == w - 1;
    if (columnEdge && rowEdge) {
      out[k] = read(xi, 0);
    } else if (columnEdge || rowEdge) {
      const uint32_t p0 = read(xi, 0);
      const uint32_t p1 = columnEdge ? read(xi, 1) : read(xi + 1, 0);
      // On a single edge the blend runs along that edge: a column edge mixes rows yi and yi + 1 by
      // fy, a row edge mixes columns xi and xi + 1 by fx.
      const uint32_t f = columnEdge ? fy : fx;
      out[k] = joinChannels(evenChannels(p0) * (65536 - f) + evenChannels(p1) * f,
                            oddChannels(p0) * (65536 - f) + oddChannels(p1) * f);
    } else {
      // Inside, both fractions are cut to 8 bits, so the four weight products add up to 65536, the
      // scale joinChannels removes.
      const uint32_t a = fx >> 8;
      const uint32_t p00 = read(xi, 0), p10 = read(xi + 1, 0);
      const uint32_t p01 = read(xi, 1), p11 = read(xi + 1, 1);
      const uint64_t bottomEven = evenChannels(p00) * (256 - a) + evenChannels(p10) * a;
      const uint64_t topEven = evenChannels(p01) * (256 - a) + evenChannels(p11) * a;
      const uint64_t bottomOdd = oddChannels(p00) * (256 - a) + oddChannels(p10) * a;
      const uint64_t topOdd = oddChannels(p01) * (256 - a) + oddChannels(p11) * a;
      out[k] = joinChannels(bottomEven * (256 - b) + topEven * b, bottomOdd * (256 - b) + topOdd * b);
    }
  }
}

uint32_t RgbaBitmap::getPixelBicubic(const IPoint& position) const {
  const int32_t xi = position.x() >> 16;
  const int32_t yi = position.y() >> 16;
  int32_t wx[4], wy[4];
  cubicWeights(position.x(), xi, wx);
  cubicWeights(position.y(), yi, wy);
  const int32_t lastColumn = int32_t(width()) - 1;
  const int32_t lastRow = int32_t(height()) - 1;
  int32_t sums[4] = {};
  for (int32_t j = 0; j < 4; ++j) {
    const int32_t row = clampTap(int64_t{yi} - 1 + j, lastRow);
    for (int32_t i = 0; i < 4; ++i) {
      const int32_t weight = wx[i] * wy[j];
      // At a whole-pixel position the weights are 0, 256, 0, 0 each way, so a single pixel is read
      // and comes back unchanged.
      if (weight == 0) continue;
      const uint32_t p = pixel(clampTap(int64_t{xi} - 1 + i, lastColumn), row);
      for (uint32_t c = 0; c < 4; ++c) sums[c] += weight * int32_t((p >> (8 * c)) & 255);
    }
  }
  uint32_t result = 0;
  // Negative outer weights can push a sum below 0 or above 255, hence the clamp before the channel
  // is packed; 32768 rounds to nearest.
  for (uint32_t c = 0; c < 4; ++c) result |= uint32_t(std::clamp((sums[c] + 32768) >> 16, 0, 255)) << (8 * c);
  return result;
}

void RgbaBitmap::createPools(uint32_t tileBudget) {
  objectPool_ = new Pool(sizeof(RgbaBitmap), kObjectsPerBlock, true);
  // The budget is rounded up to whole tiles, in 64 bits so that a budget near the 32-bit limit
  // does not wrap.
  tilePool_ = new Pool(kTileBytes, (uint64_t{tileBudget} + kTileBytes - 1) / kTileBytes, true);
}

void RgbaBitmap::destroyPools() {
  delete tilePool_;
  tilePool_ = nullptr;
  delete objectPool_;
  objectPool_ = nullptr;
}
