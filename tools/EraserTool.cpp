#include "tools/EraserTool.h"

#include "tools/EraserSwitch.h"

EraserTool::EraserTool() : BrushTool(kId) {
  drawType = kEraseMode;
  theEraserTool = this;
}

EraserTool::~EraserTool() {
  if (theEraserTool == this) theEraserTool = nullptr;
}

bool EraserTool::dabOfKind(const FixedLocation& location, Picture& picture, uint8_t, DabKind kind) {
  return standardDab(location, picture, kEraseMode, kind);
}
