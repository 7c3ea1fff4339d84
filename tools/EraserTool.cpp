/*
 * Runs the brush with a fixed compositing mode and keeps theEraserTool pointing at the tool while
 * it lives. Settings are read on construction and written back on destruction.
 */
#include "tools/EraserTool.h"

#include "tools/EraserSwitch.h"
#include "tools/PenToolProp.h"

namespace {

constexpr PenTool::SettingKeys kKeys{.pressOption = "Eraser_PressOption",
                                     .drawInterval = "Eraser_DrawInterval",
                                     .drawType = "Eraser_DrawType",
                                     .transparency = "Eraser_Transparency",
                                     .brushType = "Eraser_BrushType",
                                     .brushIndex = "Erase_BrushIndex"};

}  // namespace

EraserTool::EraserTool() : BrushTool(kId) {
  drawType = kEraseMode;
  readSettings(kKeys);
  // Set last: if readSettings threw, no destructor would run to clear the pointer.
  theEraserTool = this;
}

EraserTool::~EraserTool() {
  if (theEraserTool == this) theEraserTool = nullptr;
  writeSettings(kKeys);
}

void EraserTool::openToolProp(IWindow* owner, bool show) { openPanel<EraserToolProp>(owner, show); }

bool EraserTool::dabOfKind(const FixedLocation& location, Picture& picture, uint8_t, DabKind kind) {
  return standardDab(location, picture, kEraseMode, kind);
}
