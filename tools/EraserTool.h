#pragma once
// The eraser: the brush's dabs, each erasing (mode 255) whatever draw type
// the tool holds. While it exists it is theEraserTool, which the brush
// window hands brushes to and the pen's eraser end switches to.
//
// Threads: main thread only.
#include "tools/BrushTool.h"

class EraserTool : public BrushTool {
public:
  static constexpr uint32_t kId = 6149;
  // Picture::paintPixel's erasing mode.
  static constexpr uint8_t kEraseMode = 255;

  // Becomes theEraserTool. Its draw type is stored but never painted
  // with.
  EraserTool();
  // Writes its settings; theEraserTool is null afterwards.
  ~EraserTool() override;

  void openToolProp(IWindow* owner, bool show) override;

protected:
  // The mode handed in is the tool's draw type, which changes nothing.
  bool dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) override;
};
