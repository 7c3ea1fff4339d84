#pragma once
// Counts of the brightness levels 0 to 255, for histogram equalisation.
//
// Threads: no lock; filled and read by the one job that equalises.
#include <cstdint>

#include "imagestore/HistogramRatios.h"

class Histgram final : public HistogramRatios {
public:
  // A level outside 0 to 255.
  class Exception {};

  static constexpr uint32_t kLevels = 256;

  Histgram();
  ~Histgram();
  Histgram(const Histgram&) = delete;
  Histgram& operator=(const Histgram&) = delete;

  void clear();
  void add(uint32_t level);
  // `count` pixels of one level at once.
  void add(uint32_t level, uint32_t count);
  uint32_t at(uint32_t level) const;
  // The largest counter, 0 when nothing was counted.
  uint32_t max() const;

  uint32_t getTotal() const override { return total_; }
  long double getZeroRatio() const override;
  long double getCumulativeRatio(uint32_t level) const override;

private:
  uint32_t* counters_;
  uint32_t total_ = 0;
};
