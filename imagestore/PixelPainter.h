#pragma once
// What the path renderer needs of the picture it paints into: one pixel
// through the paint compositor, and the picture's size. The picture
// implements it; the name keeps it apart from the sheet being painted.
#include <cstdint>

#include "imagestore/PixelColor.h"
#include "platform/base/IPoint.h"

class PixelPainter {
public:
  // Composites `color` at `point`, which lies inside paintSize(), by `mode`
  // up to `strength`; nonzero when written.
  virtual int32_t paintPixel(const IPoint& point, const PixelColor& color, uint8_t mode, uint32_t strength) = 0;
  virtual ISize paintSize() const = 0;

protected:
  ~PixelPainter() = default;
};
