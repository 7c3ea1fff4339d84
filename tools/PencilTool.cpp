/*
 * Turns the brush into a tool with one fixed dab by overriding the step that picks the dab's kind,
 * and loads and saves its settings under keys of its own.
 */
#include "tools/PencilTool.h"

#include "tools/PenToolProp.h"

namespace {

constexpr PenTool::SettingKeys kKeys{.drawInterval = "Pencil_DrawInterval",
                                     .drawType = "Pencil_DrawType",
                                     .transparency = "Pencil_Transparency",
                                     .brushType = "Pencil_BrushType",
                                     .brushIndex = "Pencil_BrushIndex"};

}  // namespace

PencilTool::PencilTool() : BrushTool(kId) {
  // None of the keys in kKeys names the pressure option, so it is set here.
  pressOption = kPressNone;
  readSettings(kKeys);
}

PencilTool::~PencilTool() { writeSettings(kKeys); }

void PencilTool::openToolProp(IWindow* owner, bool show) { openPanel<PencilToolProp>(owner, show); }

bool PencilTool::dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind) {
  return standardDab(location, picture, mode, DabKind::plain);
}
