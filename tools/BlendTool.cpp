#include "tools/BlendTool.h"

#include "picture/Picture.h"

BlendTool::BlendTool() : BrushTool(kId) {}

bool BlendTool::dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) {
  const uint32_t maximum = picture.maxValue();
  return colourDab(location, picture, mode, kind,
                   [&](const IPoint& pixel, uint32_t c, uint32_t strength, PixelColor& colour) {
                     picture.getAverageColor(pixel, colour, radius);
                     colour.alpha = weightedAlpha(strength, c, colour.alpha, maximum);
                     return true;
                   });
}
