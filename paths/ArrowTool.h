#pragma once
// The arrow tool: selects, drags, scales and rotates the paths of the
// current path sheet. The press is classified once, in this order: a corner
// handle or the rotation handle of the frame around the selected paths, a
// path's anchor, control point or outline, or nothing. Moves within the
// first 200 ms of the millisecond counter are ignored; after that the
// gesture drags what the press hit, follows the pointer with the scale
// factors or the angle of the container's transform state (the document
// window previews the selected paths through it), or draws a rubber band
// in exclusive-or on the active document window. While the button is held
// the paths change directly and the tool names the area to redraw; the
// release applies the last step, re-renders the sheet once and leaves the
// transform state at mode 0. A release without a handled move is a click
// that selects by the press modifiers. Each press-to-release is one undo
// step of the picture.
//
// Reaches the active document window through app/MainWindow.h. The tool
// writes no settings.
//
// Threads: main thread only.
#include <cstdint>

#include "imagestore/FixedLocation.h"
#include "paths/PathTool.h"
#include "platform/base/IPoint.h"
#include "platform/base/IRectangle.h"

// The tool's panel, without controls of its own.
class ArrowToolProp : public PathToolProp {
public:
  static constexpr uint32_t kPanelId = 4817;
  ArrowToolProp(IWindow* owner, Tool* tool) : PathToolProp(kPanelId, owner, tool) {}
};

class PathContainer;

class ArrowTool : public PathTool {
public:
  static constexpr uint32_t kToolId = 6167;
  // Moves this soon after the press are not handled.
  static constexpr uint32_t kDragDelayMs = 200;

  ArrowTool() : PathTool(kToolId, kPointerId) {}

  // Classifies the press; 0: nothing is redrawn.
  int32_t buttonDown(const FixedLocation& location, Picture& picture) override;
  // 1 when the selection or the paths changed.
  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  // 1 when it set the picture's dirty rectangle.
  int32_t mouseMove(const FixedLocation& location, Picture& picture) override;
  int32_t buttonRepeat(const FixedLocation&, Picture&) override { return 0; }
  bool isSelectTool() const override { return false; }
  bool isPathTool() const override { return true; }
  void openToolProp(IWindow* owner, bool show) override { openPanel<ArrowToolProp>(owner, show); }
  void setBrush(BrushType, uint32_t, bool) override {}
  SheetType sheetType() const override { return kPathSheet; }

  // The hit tests of a press, each within a box of 4 window pixels at the
  // location's zoom, [x - t, x + t) x [y - t, y + t), and each false on a
  // raster sheet. The handle tests set frameWidth and frameHeight from
  // the frame around the selected paths; isScaleHandleHit takes the first
  // corner inside (lower left, lower right, upper left, upper right) with
  // the opposite one as fixedPoint, also copied into the container;
  // isRotateHandleHit the middle of the frame's top edge and startAngle.
  bool isScaleHandleHit(const FixedLocation& location, Picture& picture);
  bool isRotateHandleHit(const FixedLocation& location, Picture& picture);
  // A selected path's selected anchor (not with Alt), then its incoming
  // and outgoing control points, path by path from the front; then a
  // selected path's outline, with any of its anchors under the pointer;
  // then an unselected path's outline. Sets the hit fields.
  bool isHit(const FixedLocation& location, Picture& picture);
  // The release of a click, by the modifiers of the press: none selects
  // the hit path (and its hit anchor alone) and deselects the others,
  // Shift adds, Ctrl removes; any other combination does nothing and
  // answers false.
  bool selectByClick(const FixedLocation& press, Picture& picture);
  // The outline of the rectangle between the two whole-pixel positions on
  // the active document window, white in exclusive-or: drawn twice, the
  // window is as before. Nothing without an active document window.
  void drawRubberBand(Picture& picture, const FixedLocation& from, const FixedLocation& to) const;

  // The gesture, as the press classified it and the moves advanced it.
  bool dragging = false;
  bool pathHit = false;
  bool anchorHit = false;
  bool handleHit = false;
  bool rubberBand = false;
  bool scaling = false;
  bool rotating = false;
  Path* hitPath = nullptr;
  int32_t hitIndex = 0;
  bool hitIncoming = false;
  FixedLocation lastLocation;
  FixedLocation pressLocation;
  uint32_t pressTime = 0;
  // Whole pixels, taken at the first handled move of a path drag.
  IRectangle startBounds;
  // 0 lower left, 1 lower right, 2 upper left, 3 upper right.
  uint8_t scaleCorner = 0;
  IPoint fixedPoint;
  // The frame's sides, in pixels.
  double frameWidth = 0.0;
  double frameHeight = 0.0;
  // From the frame's centre to the rotation handle, radians.
  double startAngle = 0.0;

private:
  // The current path sheet when it still holds hitPath, else null.
  PathSheet* dragSheet(Picture& picture) const;
  // One step of a path drag by `delta`: the paths moved, startBounds taken
  // at the first step; the union of the moved paths' whole-pixel bounds
  // before and after the step. `advance` is false when a constrained
  // control point stopped at its anchor.
  IRectangle movePaths(PathContainer& paths, const IPoint& delta, bool constrained, bool& advance);
  int32_t pathStep(const FixedLocation& location, Picture& picture, bool& advance);
  int32_t scaleStep(const FixedLocation& location, Picture& picture);
  int32_t rotateStep(const FixedLocation& location, Picture& picture);
  void rubberBandStep(const FixedLocation& location, Picture& picture) const;
  // The frame around the selected paths, and its sides into frameWidth and
  // frameHeight.
  IRectangle measureFrame(const PathContainer& paths);
};
