#pragma once
// The brush masks as the path renderer reads them: a grey bitmap of
// coverage (255 paints fully) by brush type and index. The brush set
// implements it and installs itself at start-up; with none installed no
// mask is found and paths are drawn without their strokes.
//
// Threads: installed on the main thread before any picture job runs; the
// masks are read from any thread.
#include <cstdint>

#include "imagestore/BrushType.h"

class GrayScaleBitmap;

class BrushMaskSource {
public:
  // The mask of `index` scaled by the pressure level (0 to 255), or the next
  // larger one; null where the set holds no mask. Raises IAccessError for an
  // index out of range or an unknown type.
  virtual const GrayScaleBitmap* getBrush(BrushType type, uint32_t index, int32_t level, bool next) const = 0;
  // The weight (0 to 65535) of the next larger mask at a 24-bit pressure.
  virtual int32_t maskFraction(uint32_t index, int32_t pressure) const = 0;

protected:
  ~BrushMaskSource() = default;
};

// Null while none is installed.
BrushMaskSource* brushMaskSource();
// Installs `source`; null uninstalls.
void installBrushMaskSource(BrushMaskSource* source);
