#include "tools/PencilTool.h"

PencilTool::PencilTool() : BrushTool(kId) { pressOption = kPressNone; }

bool PencilTool::pressureSizeDab(const FixedLocation& location, Picture& picture, uint8_t mode) {
  return plainDab(location, picture, mode);
}

bool PencilTool::pressureOpacityDab(const FixedLocation& location, Picture& picture, uint8_t mode) {
  return plainDab(location, picture, mode);
}
