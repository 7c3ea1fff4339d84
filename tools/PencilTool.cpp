#include "tools/PencilTool.h"

PencilTool::PencilTool() : BrushTool(kId) { pressOption = kPressNone; }

bool PencilTool::dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind) {
  return standardDab(location, picture, mode, DabKind::plain);
}
