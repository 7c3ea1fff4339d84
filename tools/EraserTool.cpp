#include "tools/EraserTool.h"

#include "tools/EraserSwitch.h"

EraserTool::EraserTool() : BrushTool(kId) {
  drawType = kEraseMode;
  theEraserTool = this;
}

EraserTool::~EraserTool() {
  if (theEraserTool == this) theEraserTool = nullptr;
}

// The draw type handed in is the tool's own, which never changes what the
// eraser does.
bool EraserTool::pressureSizeDab(const FixedLocation& location, Picture& picture, uint8_t) {
  return standardDab(location, picture, kEraseMode, DabKind::pressureSize);
}

bool EraserTool::pressureOpacityDab(const FixedLocation& location, Picture& picture, uint8_t) {
  return standardDab(location, picture, kEraseMode, DabKind::pressureOpacity);
}

bool EraserTool::plainDab(const FixedLocation& location, Picture& picture, uint8_t) {
  return standardDab(location, picture, kEraseMode, DabKind::plain);
}
