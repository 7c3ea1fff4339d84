#pragma once
// The blend tool: each pixel under the dab takes the mean colour of the
// square about it, as the picture was before the stroke, weighted by the
// mask's coverage and the mean's own alpha; no texture.
//
// Threads: main thread only.
#include "tools/BrushTool.h"

class BlendTool : public BrushTool {
public:
  static constexpr uint32_t kId = 6155;

  // Pressure chooses the size; the mean of a 3 x 3 square.
  BlendTool();


  // The square's side is 2 x radius - 1: 1 takes the pixel alone, and 0
  // or less an empty square, which paints nothing.
  int32_t radius = 2;

protected:
  // Each pixel the mean of its square.
  bool dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) override;
};
