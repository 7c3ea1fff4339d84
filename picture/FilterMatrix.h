#pragma once
// The kernel of the custom filter: width x height signed weights and a
// window of the same cells holding one neighbourhood of pixels. The caller
// sets every weight once, then for each output pixel fills the whole
// window (the centre cell is the pixel itself) and calls apply. Cell (x, y)
// is element y * width + x; the centre is (width / 2, height / 2).
//
// Threads: no lock. apply only reads, so one matrix's weights may serve
// several windows: each worker of a filter run fills its own copy's window.
#include <cstdint>

#include "imagestore/PixelColor.h"
#include "platform/base/IPoint.h"

class FilterMatrix {
public:
  // Both arrays come from allocMem, contents undefined until set; raises
  // what allocMem raises.
  explicit FilterMatrix(const ISize& size);
  // The same weights with a window of its own.
  FilterMatrix(const FilterMatrix& other);
  FilterMatrix& operator=(const FilterMatrix&) = delete;
  virtual ~FilterMatrix();

  const ISize& size() const { return size_; }
  void setWeight(const IPoint& cell, int32_t weight) { weights_[index(cell)] = weight; }
  int32_t weight(const IPoint& cell) const { return weights_[index(cell)]; }
  void setPixel(const IPoint& cell, const PixelColor& colour) { window_[index(cell)] = colour; }

  // The centre's colour with red, green and blue replaced by the weighted
  // sum over the window divided by the sum of the weights (the plain sum
  // when the weights add up to 0), plus `offset`, each held to 0 ..
  // maxValue. Divisions truncate toward zero.
  void apply(PixelColor& out, int32_t offset, uint32_t maxValue = 255) const;

private:
  uint32_t index(const IPoint& cell) const { return uint32_t(cell.y() * size_.width() + cell.x()); }
  uint32_t cellCount() const { return uint32_t(size_.width()) * uint32_t(size_.height()); }

  ISize size_;
  int32_t* weights_ = nullptr;
  PixelColor* window_ = nullptr;
};
