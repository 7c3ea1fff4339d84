/*
 * Returns the steady clock in milliseconds or, while the frozen flag is set, a stored value.
 */
#include "platform/base/Clock.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<bool> frozen{false};
std::atomic<uint32_t> frozenValue{0};
}  // namespace

uint32_t msCount() {
  if (frozen.load(std::memory_order_acquire)) return frozenValue.load(std::memory_order_relaxed);
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void setMsCountForTesting(uint32_t value) {
  // The value goes in before the flag's release store, so a reader whose acquire load sees the
  // flag also sees this value.
  frozenValue.store(value, std::memory_order_relaxed);
  frozen.store(true, std::memory_order_release);
}

void advanceMsCountForTesting(uint32_t delta) { frozenValue.fetch_add(delta, std::memory_order_relaxed); }

void clearMsCountForTesting() { frozen.store(false, std::memory_order_release); }
