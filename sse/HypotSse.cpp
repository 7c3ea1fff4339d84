#include "sse/HypotSse.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace {
constexpr std::size_t kPageBytes = 4096;

// The process's scratch page, zero when the library is loaded.
alignas(16) unsigned char scratchPage[kPageBytes];
std::mutex pageLock;

// The integer part of v cut to its low byte; a value no integer holds
// gives 0.
unsigned char lowByteOf(double v) {
  if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return 0;
  return static_cast<unsigned char>(static_cast<int64_t>(v));
}

double cell(std::size_t index) {
  double value;
  std::memcpy(&value, scratchPage + 8 * index, sizeof value);
  return value;
}
}  // namespace

uint16_t hypot_sse(double a, double b, double c, double* out) {
  std::lock_guard<std::mutex> guard(pageLock);
  scratchPage[0] = lowByteOf(a);
  scratchPage[1] = lowByteOf(b);
  scratchPage[2] = lowByteOf(c);
  const double product = std::sqrt(cell(0) * cell(0) + cell(1) * cell(1)) * cell(2);
  std::memcpy(scratchPage, &product, sizeof product);
  const uint16_t answer = scratchPage[0];
  if (out) *out = answer;
  return answer;
}
