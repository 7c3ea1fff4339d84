/*
 * Paints by mixing: a dab gives each pixel the average of its own colour and the colour found one
 * dab back along the stroke. A plain buttonDown only records where the stroke starts; dabOfKind
 * then takes its offset from lastLocation and hands colourDab a callback that works out each
 * pixel. Settings are read in the constructor and written back in the destructor under the same
 * keys.
 */
#include "tools/SmudgeTool.h"

#include "picture/Picture.h"
#include "tools/PenToolProp.h"

namespace {

constexpr PenTool::SettingKeys kKeys{.drawInterval = "Smudge_DrawInterval",
                                     .brushType = "Smudge_BrushType",
                                     .brushIndex = "Smudge_BrushIndex"};

// A clear pixel mixes as white.
void whiteWhenClear(PixelColor& colour, uint32_t maximum) {
  if (colour.alpha == 0) colour.blue = colour.green = colour.red = maximum;
}

}  // namespace

SmudgeTool::SmudgeTool() : BrushTool(kId) {
  pressOption = kPressNone;
  drawInterval = 10;
  readSettings(kKeys);
}

SmudgeTool::~SmudgeTool() { writeSettings(kKeys); }

void SmudgeTool::openToolProp(IWindow* owner, bool show) { openPanel<SmudgeToolProp>(owner, show); }

int32_t SmudgeTool::buttonDown(const FixedLocation& location, Picture& picture) {
  // Alt or Ctrl alone hand the stroke over as for every pen tool.
  if (location.flags == 4 || location.flags == 2) return PenTool::buttonDown(location, picture);
  delegate = kDelegateNone;
  // Without this the first dab would measure its way back from wherever lastLocation was left
  // before.
  lastLocation = location;
  return 0;
}

// The stroke calls it while lastLocation still holds the previous dab.
bool SmudgeTool::dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind) {
  // Positions are 16.16: going from pixel 10 to pixel 13 makes backX -196608, so pixel 50 takes
  // its colour from 47.
  const int64_t backX = int64_t(lastLocation.x) - location.x;
  const int64_t backY = int64_t(lastLocation.y) - location.y;
  const uint32_t maximum = picture.maxValue();
  return colourDab(location, picture, mode, DabKind::plain,
                   [&](const IPoint& pixel, uint32_t c, uint32_t strength, PixelColor& colour) {
                     // This clear white stands wherever paintedPixelAt writes nothing.
                     PixelColor back{maximum, maximum, maximum, 0};
                     paintedPixelAt(picture, int64_t(pixel.x()) * 65536 + backX, int64_t(pixel.y()) * 65536 + backY,
                                    back);
                     whiteWhenClear(back, maximum);
                     PixelColor here;
                     picture.getCurrentPixel(pixel, here, false);
                     whiteWhenClear(here, maximum);
                     colour.blue = (back.blue + here.blue) / 2;
                     colour.green = (back.green + here.green) / 2;
                     colour.red = (back.red + here.red) / 2;
                     // Halves round down: 255 and 0 give 127.
                     const uint32_t alpha = (back.alpha + here.alpha) / 2;
                     // 64 bits: a 16-bit picture's product exceeds 32.
                     colour.alpha = uint32_t((uint64_t(c) * alpha * strength / maximum) >> 8);
                     return true;
                   });
}
