/*
 * Sprays thinned brush dabs for as long as the button is held. With no delegate set, a press
 * stores its position in restX and restY; each repeat compares the pointer with it and either
 * strokes to the new place or lays one more dab. dabOfKind cuts the coverage before laying it.
 */
#include "tools/AirBrushTool.h"

#include "picture/Picture.h"
#include "tools/PenToolProp.h"

namespace {

constexpr PenTool::SettingKeys kKeys{.pressOption = "AirBrush_PressOption",
                                     .drawInterval = "AirBrush_DrawInterval",
                                     .drawType = "AirBrush_DrawType",
                                     .transparency = "AirBrush_Transparency",
                                     .brushType = "AirBrush_BrushType",
                                     .brushIndex = "AirBrush_BrushIndex"};

}  // namespace

AirBrushTool::AirBrushTool() : BrushTool(kId) {
  pressOption = kPressOpacity;
  drawInterval = 10;
  readSettings(kKeys);
}

AirBrushTool::~AirBrushTool() { writeSettings(kKeys); }

void AirBrushTool::openToolProp(IWindow* owner, bool show) { openPanel<AirBrushToolProp>(owner, show); }

int32_t AirBrushTool::buttonDown(const FixedLocation& location, Picture& picture) {
  const int32_t result = PenTool::buttonDown(location, picture);
  if (delegate == kDelegateNone) {
    restX = location.x;
    restY = location.y;
  }
  return result;
}

int32_t AirBrushTool::buttonRepeat(const FixedLocation& location, Picture& picture) {
  if (delegate != kDelegateNone) return 0;
  // Both sides are in 16.16 units, so a shift of 1/65536 pixel already counts as a move.
  if (double(location.x) != restX || double(location.y) != restY) {
    const bool changed = stroke(location, picture);
    restX = location.x;
    restY = location.y;
    return changed;
  }
  // At rest: one more dab where the pointer is.
  return dabAt(location, picture);
}

bool AirBrushTool::dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) {
  if (!standardDabCoverage(location, picture, kind, spray_)) return false;
  bool any = false;
  for (uint32_t& alpha : spray_.alphas) {
    // The shift drops the remainder: 255 becomes 63, and 3 or less becomes 0. The loop must run to
    // the end, since every alpha has to be cut.
    alpha >>= 2;
    any = any || alpha != 0;
  }
  return any && layDab(picture, spray_, mode);
}
