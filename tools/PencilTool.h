#pragma once
// The pencil: the brush's plain dab whatever the pen pressure, so every
// pressure option paints the mask's coverage as it is.
//
// Threads: main thread only.
#include "tools/BrushTool.h"

class PencilTool : public BrushTool {
public:
  static constexpr uint32_t kId = 6146;

  // Pressure plays no part: the pressure option stays 0.
  PencilTool();
  // Writes its settings.
  ~PencilTool() override;

  void openToolProp(IWindow* owner, bool show) override;

protected:
  // The plain dab for every kind.
  bool dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) override;
};
