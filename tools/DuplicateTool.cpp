/*
 * Paints dabs whose colours come from elsewhere in the same picture. A press either edits the
 * source point or fixes the offset for the stroke; PenTool then drives the stroke, and dabOfKind
 * uses that offset to find the pixel to copy. sourceClick_ spans press to release and keeps the
 * moves of a source click away from PenTool.
 */
#include "tools/DuplicateTool.h"

#include "picture/Picture.h"
#include "tools/PenToolProp.h"

namespace {

constexpr PenTool::SettingKeys kKeys{.pressOption = "Duplicate_PressOption",
                                     .drawInterval = "Duplicate_DrawInterval",
                                     .drawType = "Duplicate_DrawType",
                                     .transparency = "Duplicate_Transparency",
                                     .brushType = "Duplicate_BrushType",
                                     .brushIndex = "Duplicate_BrushIndex"};

}  // namespace

DuplicateTool::DuplicateTool() : BrushTool(kId) {
  pressOption = kPressNone;
  readSettings(kKeys);
}

DuplicateTool::~DuplicateTool() { writeSettings(kKeys); }

void DuplicateTool::openToolProp(IWindow* owner, bool show) { openPanel<DuplicateToolProp>(owner, show); }

int32_t DuplicateTool::buttonDown(const FixedLocation& location, Picture& picture) {
  // The whole flags value is compared, so a combination of keys is no source click. 2 sets the
  // source and 1 forgets it.
  sourceClick_ = location.flags == 1 || location.flags == 2;
  if (location.flags == 4) return PenTool::buttonDown(location, picture);
  delegate = kDelegateNone;
  if (sourceClick_) {
    sourceSet = location.flags == 2;
    if (sourceSet) {
      sourceX = location.x;
      sourceY = location.y;
    }
    // Nothing painted, nothing to redraw.
    picture.setDirtyRect(IRectangle());
    return 1;
  }
  if (!sourceSet) return 0;
  // Every stroke starts copying from the source point again.
  offsetX = int32_t(int64_t(location.x) - sourceX);
  // Press minus source, in 16.16 and subtracted in 64 bits so the subtraction cannot overflow.
  // With the source at x 10.0 and the press at 30.5, offsetX holds 20.5.
  offsetY = int32_t(int64_t(location.y) - sourceY);
  return PenTool::buttonDown(location, picture);
}

int32_t DuplicateTool::buttonUp(const FixedLocation& location, Picture& picture) {
  sourceClick_ = false;
  return PenTool::buttonUp(location, picture);
}

int32_t DuplicateTool::mouseMove(const FixedLocation& location, Picture& picture) {
  // PenTool::buttonDown never ran for a source click, so its mouseMove must not see the drag.
  if (sourceClick_) return 0;
  return PenTool::mouseMove(location, picture);
}

bool DuplicateTool::dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) {
  // buttonDown turns away a press without a source, but later moves still go to PenTool, so the
  // test is needed here too.
  if (!sourceSet) return false;
  const uint32_t maximum = picture.maxValue();
  return colourDab(location, picture, mode, kind,
                   [&](const IPoint& pixel, uint32_t c, uint32_t strength, PixelColor& colour) {
                     // Back from the painted pixel to its source: with an offset of 20.5, pixel 31
                     // reads from 10.5. The product is 64 bits wide because pixel 32768 would
                     // already overflow 32.
                     const int64_t x = int64_t(pixel.x()) * 65536 - offsetX;
                     const int64_t y = int64_t(pixel.y()) * 65536 - offsetY;
                     if (!paintedPixelAt(picture, x, y, colour)) return false;
                     colour.alpha = weightedAlpha(strength, c, colour.alpha, maximum);
                     return true;
                   });
}
