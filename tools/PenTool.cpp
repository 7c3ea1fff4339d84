#include "tools/PenTool.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "imagestore/GrayScaleBitmap.h"
#include "picture/Picture.h"
#include "tools/BrushContainer.h"
#include "tools/BrushWindow.h"
#include "tools/ColorPickTool.h"
#include "tools/EraserSwitch.h"
#include "tools/HandTool.h"
#include "tools/ToolSettings.h"

namespace {

// Mask coordinates are 16.16 values: a side beyond this cannot be sampled.
constexpr uint32_t kLargestMaskSide = 32767;

// The level (0 to 255) of a 24-bit pressure.
int32_t levelOf(const FixedLocation& location) { return location.pressure >> 16; }

// placeDab for one axis: position (16.16), mask side, picture side.
struct AxisPlacement {
  int32_t sampleStart, sampleEnd, first, boxLow, boxHigh;
};

bool placeAxis(int32_t position, uint32_t maskSide, uint32_t pictureSide, AxisPlacement& out) {
  if (maskSide > kLargestMaskSide) return false;
  const int32_t w = int32_t(maskSide);
  const int32_t W = int32_t(std::min<uint32_t>(pictureSide, std::numeric_limits<int32_t>::max()));
  const int32_t centre = position >> 16;
  // The first picture pixel the dab can reach, and the first painted.
  const int32_t c = centre - w / 2 + 1;
  const int32_t d = std::max(c, 0);
  const int32_t k = d - c;  // mask pixels cut off below the picture's edge
  if (k >= w || c >= W) return false;
  const int32_t r = c + w - 1 < W ? w - 1 : W - c;
  // The distance to the next pixel boundary; an even mask's centre lies on
  // a boundary, half a pixel earlier.
  int32_t off = 65536 - (position & 0xFFFF);
  if (w % 2 == 0) off -= 32768;
  out.sampleStart = k * 65536 + off;
  // Sampling stops short of the mask's last pixel, or at the picture's
  // edge: ending at the edge's mask coordinate instead would never reach
  // the picture's last column or row with an odd mask at a whole pixel.
  out.sampleEnd = (w - 1) * 65536;
  out.first = d;
  out.boxLow = d;
  out.boxHigh = c + r;
  return true;
}

}  // namespace

PenTool::PenTool(uint32_t id) : Tool(id, kPointer) {}

void PenTool::activate() {
  // The brush set hands the brush back to the current tool, this one.
  if (theBrushContainer) theBrushContainer->setCurrentBrush(brushType, brushIndex, false);
  if (theBrushWindow) theBrushWindow->refreshAll();
}

bool PenTool::placeDab(const FixedLocation& location, uint32_t maskWidth, uint32_t maskHeight, uint32_t pictureWidth,
                       uint32_t pictureHeight, DabPlacement& placement) {
  AxisPlacement x, y;
  if (!placeAxis(location.x, maskWidth, pictureWidth, x) || !placeAxis(location.y, maskHeight, pictureHeight, y))
    return false;
  placement.sampleStartX = x.sampleStart;
  placement.sampleStartY = y.sampleStart;
  placement.sampleEndX = x.sampleEnd;
  placement.sampleEndY = y.sampleEnd;
  placement.firstX = x.first;
  placement.firstY = y.first;
  placement.box = IRectangle(x.boxLow, y.boxLow, x.boxHigh, y.boxHigh);
  return true;
}

int64_t PenTool::spacingFor(uint32_t maskWidth, int32_t interval) {
  // 64 bits: a wide bitmap brush or a large stored interval overflows 32.
  const int64_t percent = int64_t(maskWidth) * int64_t(interval);
  constexpr int64_t kLargest = std::numeric_limits<int64_t>::max() / 65536;
  const int64_t spacing = percent > kLargest ? std::numeric_limits<int64_t>::max() / 100 : percent * 65536 / 100;
  return spacing < 65536 ? 65536 : spacing;
}

const GrayScaleBitmap* PenTool::brushMask(int32_t level, bool next) const {
  if (!theBrushContainer) return nullptr;
  return theBrushContainer->getBrush(brushType, brushIndex, level, next);
}

bool PenTool::dab(const FixedLocation& location, Picture& picture) {
  switch (pressOption) {
    case kPressNone:
      return plainDab(location, picture, drawType);
    case kPressSize:
      return pressureSizeDab(location, picture, drawType);
    case kPressOpacity:
      return pressureOpacityDab(location, picture, drawType);
    default:
      return false;
  }
}

int32_t PenTool::buttonDown(const FixedLocation& location, Picture& picture) {
  FixedLocation plain = location;
  plain.flags = 0;
  if (location.flags == 4) {
    delegate = kDelegateColorPick;
    return theColorPickTool ? theColorPickTool->buttonDown(plain, picture) : 0;
  }
  if (location.flags == 2) {
    delegate = kDelegateHand;
    return theHandTool ? theHandTool->buttonDown(plain, picture) : 0;
  }
  delegate = kDelegateNone;
  return dabAt(location, picture);
}

bool PenTool::dabAt(const FixedLocation& location, Picture& picture) {
  const bool changed = dab(location, picture);
  lastLocation = location;
  if (!changed) return false;
  picture.setDirtyRect(dabBox);
  picture.setDirty(true);
  return true;
}

int32_t PenTool::buttonUp(const FixedLocation&, Picture&) {
  delegate = kDelegateNone;
  return 0;
}

int32_t PenTool::mouseMove(const FixedLocation& location, Picture& picture) {
  FixedLocation plain = location;
  plain.flags = 0;
  if (delegate == kDelegateColorPick) return theColorPickTool ? theColorPickTool->buttonDown(plain, picture) : 0;
  if (delegate == kDelegateHand) return theHandTool ? theHandTool->mouseMove(plain, picture) : 0;
  return stroke(location, picture);
}

int32_t PenTool::buttonRepeat(const FixedLocation&, Picture&) { return 0; }

void PenTool::setBrush(BrushType type, uint32_t index, bool toEraser) {
  if (toEraser) {
    if (theEraserTool) theEraserTool->setBrush(type, index, false);
    return;
  }
  brushType = type;
  brushIndex = index;
}

bool PenTool::stroke(const FixedLocation& location, Picture& picture) {
  if (location.x == lastLocation.x && location.y == lastLocation.y) return false;
  const double dx = (double(location.x) - double(lastLocation.x)) / 65536;
  const double dy = (double(location.y) - double(lastLocation.y)) / 65536;
  const GrayScaleBitmap* mask = brushMask(pressOption == kPressSize ? levelOf(location) : 255, false);
  if (!mask) return false;
  const int64_t spacing = spacingFor(uint32_t(mask->width()), drawInterval);
  const double steps = std::sqrt(dx * dx + dy * dy) / (double(spacing) / 65536);
  const int64_t n = int64_t(steps);
  if (n == 0) return false;
  // Each step is one spacing along the line; the products stay within the
  // move, so the positions stay 32-bit.
  const int64_t sx = int64_t(dx / steps * 65536);
  const int64_t sy = int64_t(dy / steps * 65536);
  const int64_t sp = int64_t((double(location.pressure) - double(lastLocation.pressure)) / steps);
  int64_t qx = lastLocation.x + sx, qy = lastLocation.y + sy, qp = lastLocation.pressure + sp;
  FixedLocation q = location;
  bool changed = false;
  IRectangle box;
  for (int64_t i = 0; i < n; ++i) {
    q.x = int32_t(qx);
    q.y = int32_t(qy);
    q.pressure = int32_t(qp);
    const bool dabChanged = dab(q, picture);
    lastLocation = q;
    if (dabChanged) {
      box = changed ? (box | dabBox) : dabBox;
      changed = true;
    }
    qx += sx;
    qy += sy;
    qp += sp;
  }
  picture.setDirtyRect(box);
  picture.setDirty(true);
  return changed;
}

void PenTool::readSettings(const SettingKeys& keys, int32_t* radius) {
  ToolSettings settings;
  if (keys.pressOption) pressOption = uint8_t(settings.take(keys.pressOption, pressOption));
  // Beyond the sliders' range a transparency overflows the dab's strength
  // and an interval the stroke's spacing.
  if (keys.drawInterval) drawInterval = std::clamp(settings.take(keys.drawInterval, drawInterval), 0, kMaxPercent);
  if (keys.drawType) drawType = uint8_t(settings.take(keys.drawType, int8_t(drawType)));
  if (keys.transparency)
    transparency = std::clamp(settings.take(keys.transparency, transparency), 0, kMaxPercent);
  if (keys.radius && radius) *radius = settings.take(keys.radius, *radius);
  if (keys.brushType) brushType = BrushContainer::storedType(settings.take(keys.brushType, brushType));
  if (keys.brushIndex)
    brushIndex = BrushContainer::storedIndex(brushType, settings.take(keys.brushIndex, int32_t(brushIndex)));
}

void PenTool::writeSettings(const SettingKeys& keys, int32_t radius) const {
  ToolSettings::writeAtExit([&](ToolSettings& settings) {
    if (keys.pressOption) settings.put(keys.pressOption, pressOption);
    if (keys.drawInterval) settings.put(keys.drawInterval, drawInterval);
    if (keys.drawType) settings.put(keys.drawType, int8_t(drawType));
    if (keys.transparency) settings.put(keys.transparency, transparency);
    if (keys.radius) settings.put(keys.radius, radius);
    if (keys.brushType) settings.put(keys.brushType, brushType);
    if (keys.brushIndex) settings.put(keys.brushIndex, int32_t(brushIndex));
  });
}
