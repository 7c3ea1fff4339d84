/*
 * Adds up disc neighbourhoods row by row from running sums held in a ring inside the caller's
 * scratch. The constructor turns the distance table into a half-width per row offset and carves
 * the scratch into buffers. For each output row, sumRow first has runningSums load the source rows
 * still needed, then adds one span per row offset. Rows must therefore be asked for in rising
 * order without gaps, after a first call that fills the ring.
 */
#include "plugins/disc/DiscSums.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kAlignment = 64;

std::size_t aligned(std::size_t bytes) { return (bytes + kAlignment - 1) / kAlignment * kAlignment; }

struct Layout {
  std::size_t paddedWidth, ring, countRing, sums, counts;
  Layout(int32_t width, int32_t radius, bool opaqueOnly) {
    const std::size_t w = std::size_t(std::max(width, 0));
    const std::size_t rows = std::size_t(2 * radius + 1);
    paddedWidth = w + std::size_t(2 * radius + 1);
    ring = aligned(rows * paddedWidth * 4 * sizeof(uint16_t));
    countRing = opaqueOnly ? aligned(rows * paddedWidth * sizeof(uint16_t)) : 0;
    sums = aligned(w * 4 * sizeof(uint32_t));
    counts = opaqueOnly ? aligned(w * sizeof(uint32_t)) : 0;
  }
  // The spare kAlignment bytes leave room for the constructor to round the start of the scratch up
  // to a multiple of 64.
  std::size_t total() const { return ring + countRing + sums + counts + kAlignment; }
};

// sums[i] += high[i] - low[i], the difference taken modulo 2^16.
PP_VECTOR_CLONES void addSpans(uint32_t* sums, const uint16_t* high, const uint16_t* low, std::size_t count) {
  // A running sum that wrapped still gives the true span: high 100 less low 65500 is -65400, which
  // the cast turns into 136.
  for (std::size_t i = 0; i < count; ++i) sums[i] += uint16_t(high[i] - low[i]);
}

}  // namespace

std::size_t DiscSums::scratchBytes(int32_t width, int32_t radius, bool opaqueOnly) {
  return Layout(width, radius, opaqueOnly).total();
}

DiscSums::DiscSums(const PpWorkingCopy& copy, int32_t radius, bool opaqueOnly, void* scratch)
    : copy_(copy), radius_(std::clamp(radius, 0, kLargestDiscRadius)), opaqueOnly_(opaqueOnly),
      ringRows_(2 * radius_ + 1) {
  for (int32_t dy = 0; dy <= radius_; ++dy) {
    // Widens the row while its next offset is still in the disc. For radius 2 the half-widths are
    // 2, 1 and 0, giving a disc of 5 + 2 x 3 + 2 x 1 = 13.
    int32_t half = -1;
    while (half < radius_ && distanceTable[(half + 1) * (half + 1) + dy * dy] <= radius_) ++half;
    halfWidth_[dy] = half;
    discSize_ += (dy == 0 ? 1 : 2) * (2 * half + 1);
  }
  const Layout layout(int32_t(copy.width), radius_, opaqueOnly);
  paddedWidth_ = layout.paddedWidth;
  auto* at = reinterpret_cast<uint8_t*>(aligned(reinterpret_cast<std::uintptr_t>(scratch)));
  ring_ = reinterpret_cast<uint16_t*>(at);
  // Without opaqueOnly this region has no bytes and the pointer coincides with sums_, so it may be
  // used only when opaqueOnly_ is set.
  countRing_ = reinterpret_cast<uint16_t*>(at + layout.ring);
  sums_ = reinterpret_cast<uint32_t*>(at + layout.ring + layout.countRing);
  counts_ = opaqueOnly ? reinterpret_cast<uint32_t*>(at + layout.ring + layout.countRing + layout.sums) : nullptr;
}

// Entry j + 1 of the ring row holds the sum of the padded row's pixels 0 to
// j, pixel j of the padded row being column j - radius clamped to the row.
void DiscSums::runningSums(int32_t sourceRow) {
  const int32_t width = int32_t(copy_.width);
  if (width == 0) return;
  uint16_t* sums = ring_ + slot(sourceRow) * paddedWidth_ * 4;
  uint16_t* counts = countRing_ + slot(sourceRow) * paddedWidth_;
  const uint8_t* row = copy_.bytes + std::size_t(sourceRow) * copy_.width * 4;
  uint16_t total[4] = {0, 0, 0, 0};
  uint16_t opaque = 0;
  std::memset(sums, 0, 4 * sizeof(uint16_t));
  if (opaqueOnly_) counts[0] = 0;
  for (std::size_t j = 0; j + 1 < paddedWidth_; ++j) {
    // Repeats the edge pixels: width 3 and radius 1 give columns 0, 0, 1, 2, 2.
    const int32_t column = std::clamp(int32_t(j) - radius_, 0, width - 1);
    const uint8_t* pixel = row + std::size_t(column) * 4;
    const bool added = !opaqueOnly_ || pixel[3] != 0;
    for (int c = 0; c < 4; ++c) {
      total[c] = uint16_t(total[c] + (added ? pixel[c] : 0));
      sums[(j + 1) * 4 + std::size_t(c)] = total[c];
    }
    if (opaqueOnly_) counts[j + 1] = opaque = uint16_t(opaque + (added ? 1 : 0));
  }
}

void DiscSums::sumRow(int32_t y, bool firstOfBand) {
  const int32_t last = int32_t(copy_.height) - 1;
  // A band starts by loading its whole window. Each later row needs only source row y + radius,
  // which overwrites row y - radius - 1, exactly ringRows_ earlier and no longer needed.
  if (firstOfBand) {
    for (int32_t s = std::max(0, y - radius_); s <= std::min(last, y + radius_); ++s) runningSums(s);
  } else if (y + radius_ <= last) {
    runningSums(y + radius_);
  }
  const std::size_t width = copy_.width;
  std::memset(sums_, 0, width * 4 * sizeof(uint32_t));
  if (counts_) std::memset(counts_, 0, width * sizeof(uint32_t));
  for (int32_t dy = -radius_; dy <= radius_; ++dy) {
    const std::size_t row = slot(std::clamp(y + dy, 0, last));
    const std::size_t half = std::size_t(halfWidth_[dy < 0 ? -dy : dy]);
    // Pixel x's span runs from padded column x + radius - half to
    // x + radius + half: the running sums at its end + 1 less those at its start.
    const std::size_t high = std::size_t(radius_) + half + 1;
    // With radius 2 and half 1, pixel 0 takes entry 4 less entry 1, which covers columns -1 to 1.
    const std::size_t low = std::size_t(radius_) - half;
    const uint16_t* sums = ring_ + row * paddedWidth_ * 4;
    addSpans(sums_, sums + high * 4, sums + low * 4, width * 4);
    if (counts_) {
      const uint16_t* counts = countRing_ + row * paddedWidth_;
      addSpans(counts_, counts + high, counts + low, width);
    }
  }
}

DiscDivisor::DiscDivisor(uint32_t count) {
  // Exact for every sum below 2^23 when count <= 2^(shift - 23).
  uint32_t bits = 0;
  while ((uint64_t(1) << bits) < count) ++bits;
  shift_ = 23 + bits;
  // Rounding the reciprocal up keeps exact multiples from falling one short. For count 13 the
  // shift is 27 and the multiplier 10324441, so sum 39 gives 3 and sum 38 gives 2. A count of 0 is
  // divided as 1.
  multiplier_ = (uint64_t(1) << shift_) / std::max<uint32_t>(count, 1) + 1;
}
