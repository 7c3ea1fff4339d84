// The sums of red, green, blue and alpha over the disc of radius r around
// every pixel of a working copy: the offsets (dx, dy) whose squared length
// has a distance-table entry of at most r, with a neighbour beyond an edge
// taken from the edge (so an edge pixel counts again for each clamped
// offset), and the number of neighbours added. With `opaqueOnly` the
// neighbours whose alpha is 0 are neither added nor counted.
//
// A row of sums comes from running sums along the source rows: the span of
// one row offset of the disc is the difference of two running sums, so a
// pixel costs 2r + 1 spans rather than (2r + 1)² neighbours. The running
// sums are kept modulo 2^16, which holds every span (at most 129 x 255)
// exactly; the rows that a band of output rows needs stay in a ring.
//
// Threads: one DiscSums a thread, each on its own scratch; the working copy
// is only read.
#pragma once
#include <cstddef>
#include <cstdint>

#include "plugins/disc/DistanceTable.h"
#include "plugins/skeleton/PlugInSkeleton.h"

class DiscSums {
public:
  // The scratch one DiscSums needs for a working copy `width` wide.
  static std::size_t scratchBytes(int32_t width, int32_t radius, bool opaqueOnly);

  // `radius` from 0 to kLargestDiscRadius; the distance table is filled.
  DiscSums(const PpWorkingCopy& copy, int32_t radius, bool opaqueOnly, void* scratch);
  DiscSums(const DiscSums&) = delete;
  DiscSums& operator=(const DiscSums&) = delete;

  // The offsets of the disc: the count of every pixel without opaqueOnly.
  int32_t discSize() const { return discSize_; }

  // Computes the rows first to end - 1 in turn and hands each to
  // row(y, sums, counts): sums[x x 4 + c] for channel c (red, green, blue,
  // alpha) of pixel x; counts[x] the neighbours added with opaqueOnly, null
  // without.
  template <class Row>
  void forRows(int32_t first, int32_t end, Row row) {
    for (int32_t y = first; y < end; ++y) {
      sumRow(y, y == first);
      row(y, static_cast<const uint32_t*>(sums_), static_cast<const uint32_t*>(counts_));
    }
  }

private:
  void sumRow(int32_t y, bool firstOfBand);
  void runningSums(int32_t sourceRow);
  std::size_t slot(int32_t sourceRow) const { return std::size_t(sourceRow % ringRows_); }

  const PpWorkingCopy& copy_;
  int32_t radius_;
  bool opaqueOnly_;
  int32_t discSize_ = 0;
  int32_t ringRows_;
  std::size_t paddedWidth_;  // width + 2 x radius + 1 running sums a row
  int32_t halfWidth_[kLargestDiscRadius + 1];  // the largest dx of each row offset |dy|
  uint16_t* ring_;           // ringRows_ rows of paddedWidth_ x 4 channel sums
  uint16_t* countRing_;      // the same rows of opaque counts, with opaqueOnly
  uint32_t* sums_;
  uint32_t* counts_;
};

// The mean sum / count of a whole disc, for sums below 2^23, without a
// division per channel.
class DiscDivisor {
public:
  explicit DiscDivisor(uint32_t count);
  uint32_t operator()(uint32_t sum) const { return uint32_t((uint64_t(sum) * multiplier_) >> shift_); }

private:
  uint64_t multiplier_;
  uint32_t shift_;
};
