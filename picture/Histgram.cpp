/*
 * Tallies pixels per level beside a running total, from which the ratios are computed on demand.
 */
#include "picture/Histgram.h"

#include <algorithm>

// The trailing parentheses zero the counters, so reading before the first add is valid.
Histgram::Histgram() : counters_(new uint32_t[kLevels]()) {}

Histgram::~Histgram() { delete[] counters_; }

void Histgram::clear() {
  std::fill(counters_, counters_ + kLevels, 0u);
  total_ = 0;
}

void Histgram::add(uint32_t level) {
  // Checked before anything changes, so a raise leaves counters and total in step.
  if (level >= kLevels) throw Exception();
  ++counters_[level];
  ++total_;
}

void Histgram::add(uint32_t level, uint32_t count) {
  if (level >= kLevels) throw Exception();
  counters_[level] += count;
  total_ += count;
}

uint32_t Histgram::at(uint32_t level) const {
  if (level >= kLevels) throw Exception();
  return counters_[level];
}

uint32_t Histgram::max() const { return *std::max_element(counters_, counters_ + kLevels); }

long double Histgram::getZeroRatio() const {
  if (total_ == 0) return 0.0L;
  return static_cast<long double>(counters_[0]) / total_;
}

long double Histgram::getCumulativeRatio(uint32_t level) const {
  if (level >= kLevels) throw Exception();
  if (total_ == 0) return 0.0L;
  // The level itself is included: counters 2, 3, 5 give 5 / 10 = 0.5 for level 1.
  uint64_t sum = 0;
  for (uint32_t i = 0; i <= level; ++i) sum += counters_[i];
  return static_cast<long double>(sum) / total_;
}
