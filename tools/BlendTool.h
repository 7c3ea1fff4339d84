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

  // The settings and the panel keep the radius from 0 to this.
  static constexpr int32_t kMaxRadius = 10;

  // Pressure chooses the size; the mean of a 3 x 3 square, unless the
  // settings say otherwise.
  BlendTool();
  // Writes its settings.
  ~BlendTool() override;

  // Its panel (BlendToolProp) also sets the radius.
  void openToolProp(IWindow* owner, bool show) override;

  // The square's side is 2 x radius - 1: 1 takes the pixel alone, and 0
  // an empty square, which paints nothing.
  int32_t radius = 2;

protected:
  // Each pixel the mean of its square.
  bool dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) override;
};
