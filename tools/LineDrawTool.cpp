/*
 * Tracks a line during a drag and paints it on release. The press sets the anchor and both ends,
 * moves recompute the ends, and the release paints from the ends last stored. The band is erased
 * by drawing it again with the same ends, so a handler must do that before it changes them or
 * paints.
 */
#include "tools/LineDrawTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "picture/Picture.h"
#include "platform/gfx/IGraphicContext.h"
#include "tools/PenToolProp.h"

namespace {

constexpr PenTool::SettingKeys kKeys{.drawInterval = "LineDraw_DrawInterval",
                                     .drawType = "LineDraw_DrawType",
                                     .transparency = "LineDraw_Transparency",
                                     .brushType = "LineDraw_BrushType",
                                     .brushIndex = "LineDraw_BrushIndex"};

// An eighth of a half turn, with pi taken as 3.14159265.
constexpr double kEighth = 0.39269908125;

// The shift rounds down, also below zero: 98304 (1.5) gives pixel 1 and -32768 (-0.5) gives pixel
// -1.
IPoint pixelOf(const FixedLocation& location) { return IPoint(location.x >> 16, location.y >> 16); }

// `location` moved to the corner of `pixel`; a pixel beyond what 16.16
// holds is taken at the nearest position that it does.
FixedLocation locationAt(const IPoint& pixel, const FixedLocation& location) {
  auto fixed = [](int32_t v) {
    // The product is formed in 64 bits so that the clamp sees its true value: pixel 40000 gives
    // 2621440000, which becomes 2147483647.
    return int32_t(std::clamp<int64_t>(int64_t(v) * 65536, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
  };
  // The copy keeps the location's other fields for the dab.
  FixedLocation at = location;
  at.x = fixed(pixel.x());
  at.y = fixed(pixel.y());
  return at;
}

// `end` moved to the nearest of the eight directions from `anchor`.
IPoint snapped(const IPoint& anchor, const IPoint& end) {
  const int32_t dx = end.x() - anchor.x(), dy = end.y() - anchor.y();
  // A diagonal takes the shorter distance on both axes: an offset of (10, 6) has an angle of about
  // 0.54, past one eighth, and becomes (6, 6), while (10, 3) at about 0.29 becomes (10, 0).
  const int32_t n = std::min(std::abs(dx), std::abs(dy));
  const double a = dx == 0 && dy == 0 ? 0 : std::atan2(double(dy), double(dx));
  const double t = kEighth;
  // Angles jump from pi to -pi at the leftward direction, so it needs a test at either end. A zero
  // offset also lands here and returns the anchor.
  if ((a >= -t && a < t) || a >= 7 * t || a <= -7 * t) return IPoint(end.x(), anchor.y());
  if (a >= t && a < 3 * t) return IPoint(anchor.x() + n, anchor.y() + n);
  if (a >= 5 * t && a < 7 * t) return IPoint(anchor.x() - n, anchor.y() + n);
  if (a > -7 * t && a < -5 * t) return IPoint(anchor.x() - n, anchor.y() - n);
  if (a >= -3 * t && a < -t) return IPoint(anchor.x() + n, anchor.y() - n);
  return IPoint(anchor.x(), end.y());  // from 3 to 5 eighths either way
}

IPoint mirrored(const IPoint& anchor, const IPoint& end) {
  return IPoint(2 * anchor.x() - end.x(), 2 * anchor.y() - end.y());
}

}  // namespace

LineDrawTool::LineDrawTool() : BrushTool(kId) {
  pressOption = kPressNone;
  // Set before the settings are read, since afterwards it would overwrite an interval read from
  // them.
  drawInterval = 10;
  readSettings(kKeys);
}

LineDrawTool::~LineDrawTool() { writeSettings(kKeys); }

void LineDrawTool::openToolProp(IWindow* owner, bool show) { openPanel<LineDrawToolProp>(owner, show); }

void LineDrawTool::constrain(const IPoint& anchor, int32_t flags, IPoint& start, IPoint& end) {
  const bool mirror = (flags & 2) != 0, snap = (flags & 1) != 0;
  // Snapping comes before mirroring so that both halves share the snapped direction: anchor (10,
  // 10), end (20, 13) and flags 3 give end (20, 10) and start (0, 10).
  if (snap) end = snapped(anchor, end);
  start = mirror ? mirrored(anchor, end) : anchor;
}

void LineDrawTool::drawRubberBand(const IPoint& from, const IPoint& to) {
  ImageFrame* frame = theMainWindow ? theMainWindow->activeImageFrame() : nullptr;
  if (!frame) return;
  IGraphicContext context(frame->imageWindowHandle());
  context.setMixMode(IGraphicContext::exclusiveOr).setPenWidth(1).setPenColor(IColor(255, 255, 255));
  context.drawLine(frame->imageToWindow(from), frame->imageToWindow(to));
}

int32_t LineDrawTool::buttonDown(const FixedLocation& location, Picture&) {
  delegate = kDelegateNone;
  anchor = lineStart = lineEnd = pixelOf(location);
  // Drawn even without length, because the next move or release begins by drawing this same band
  // again.
  drawRubberBand(lineStart, lineEnd);
  return 0;
}

int32_t LineDrawTool::mouseMove(const FixedLocation& location, Picture&) {
  drawRubberBand(lineStart, lineEnd);
  lineEnd = pixelOf(location);
  // Measured from the anchor, as lineStart moves away from the press point when the line is
  // mirrored.
  constrain(anchor, location.flags, lineStart, lineEnd);
  drawRubberBand(lineStart, lineEnd);
  return 0;
}

int32_t LineDrawTool::buttonUp(const FixedLocation& location, Picture& picture) {
  delegate = kDelegateNone;
  drawRubberBand(lineStart, lineEnd);
  const bool started = dabAt(locationAt(lineStart, location), picture);
  // Copied before the stroke, whose own dabs may change dabBox.
  const IRectangle startBox = dabBox;
  const bool stroked = stroke(locationAt(lineEnd, location), picture);
  // Without a first dab there is no extra area to add, and the stroke's result stands alone.
  if (!started) return stroked;
  // The stroke's area leaves out the first dab, which the picture must
  // redraw too.
  picture.setDirtyRect(stroked ? picture.dirtyRect() | startBox : startBox);
  picture.setDirty(true);
  return 1;
}

bool LineDrawTool::dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) {
  return kind == DabKind::plain && standardDab(location, picture, mode, kind);
}
