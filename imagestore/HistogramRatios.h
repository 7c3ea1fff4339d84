#pragma once
// What equalisation reads of a histogram of HSV values. The picture's
// histogram implements it; the image store does not see that class.
#include <cstdint>

class HistogramRatios {
public:
  // Number of values counted.
  virtual uint32_t getTotal() const = 0;
  // Count of value 0 over the total; 0 for an empty histogram.
  virtual long double getZeroRatio() const = 0;
  // Counts of values 0 to `level` over the total; 0 for an empty histogram.
  virtual long double getCumulativeRatio(uint32_t level) const = 0;

protected:
  ~HistogramRatios() = default;
};
