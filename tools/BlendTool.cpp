/*
 * Paints each pixel under the dab with the mean of its surroundings. The constructor reads and
 * bounds the radius, dabOfKind hands colourDab a function that averages and weights one pixel, and
 * the destructor passes the radius back to the settings.
 */
#include "tools/BlendTool.h"

#include <algorithm>

#include "picture/Picture.h"
#include "tools/PenToolProp.h"

namespace {

constexpr PenTool::SettingKeys kKeys{.pressOption = "Blend_PressOption",
                                     .drawInterval = "Blend_DrawInterval",
                                     .drawType = "Blend_DrawType",
                                     .transparency = "Blend_Transparency",
                                     .radius = "Blend_Radius",
                                     .brushType = "Blend_BrushType",
                                     .brushIndex = "Blend_BrushIndex"};

}  // namespace

BlendTool::BlendTool() : BrushTool(kId) {
  readSettings(kKeys, &radius);
  // A larger square averages without end for every pixel; one below 0 is
  // as empty as 0.
  radius = std::clamp(radius, 0, kMaxRadius);
}

BlendTool::~BlendTool() { writeSettings(kKeys, radius); }

void BlendTool::openToolProp(IWindow* owner, bool show) { openPanel<BlendToolProp>(owner, show); }

bool BlendTool::dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) {
  const uint32_t maximum = picture.maxValue();
  return colourDab(location, picture, mode, kind,
                   [&](const IPoint& pixel, uint32_t c, uint32_t strength, PixelColor& colour) {
                     // The mean has to come first: it fills in colour.alpha, which the next line
                     // reads and replaces. At radius 10 the square is 19 x 19, so up to 361 pixels
                     // are averaged for each pixel painted.
                     picture.getAverageColor(pixel, colour, radius);
                     colour.alpha = weightedAlpha(strength, c, colour.alpha, maximum);
                     return true;
                   });
}
