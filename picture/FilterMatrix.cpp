/*
 * Computes one output pixel of a weighted neighbourhood filter from two arrays that each matrix
 * owns, weights and window, addressed by the same cell index.
 */
#include "picture/FilterMatrix.h"

#include <algorithm>
#include <cstring>

#include "imagestore/Vore.h"
#include "platform/system/DosMemory.h"

FilterMatrix::FilterMatrix(const ISize& size) : size_(size) {
  weights_ = static_cast<int32_t*>(allocMem(cellCount(), sizeof(int32_t), true));
  try {
    // A constructor that raises gets no destructor call, so the weights must be freed here if the
    // second allocation fails.
    window_ = static_cast<PixelColor*>(allocMem(cellCount(), sizeof(PixelColor), true));
  } catch (...) {
    DosFreeMem(weights_);
    throw;
  }
}

FilterMatrix::FilterMatrix(const FilterMatrix& other) : FilterMatrix(other.size_) {
  std::memcpy(weights_, other.weights_, cellCount() * sizeof(int32_t));
}

FilterMatrix::~FilterMatrix() {
  DosFreeMem(window_);
  DosFreeMem(weights_);
}

namespace {
uint32_t held(int64_t value, uint32_t maxValue) { return uint32_t(std::clamp<int64_t>(value, 0, maxValue)); }
}  // namespace

void FilterMatrix::apply(PixelColor& out, int32_t offset, uint32_t maxValue) const {
  // Typed weights may be large: the sums are kept in 64 bits.
  int64_t w = 0, r = 0, g = 0, b = 0;
  // Weights 1, 2, 1 over reds 10, 20, 40 give 90 / 4 = 22; an offset of -30 makes that -8, held to
  // 0.
  for (uint32_t i = 0; i < cellCount(); ++i) {
    const int64_t k = weights_[i];
    w += k;
    r += k * window_[i].red;
    g += k * window_[i].green;
    b += k * window_[i].blue;
  }
  if (w != 0) {
    r /= w;
    g /= w;
    b /= w;
  }
  // Copying the whole centre cell first keeps its alpha; only the three colours are then replaced.
  out = window_[index(IPoint(size_.width() / 2, size_.height() / 2))];
  out.red = held(r + offset, maxValue);
  out.green = held(g + offset, maxValue);
  out.blue = held(b + offset, maxValue);
}
