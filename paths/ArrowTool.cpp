/*
 * A press is sorted into one gesture by the flags, and the moves and the release branch on them.
 * Path drags change the paths at each step by the travel since lastLocation, whereas scaling and
 * rotating only write the container's transform state, computed afresh from the press-time frame
 * or angle, and buttonUp applies it to the paths. Paths can be replaced between events, so hitPath
 * is looked up in the sheet again before it is used. Locations and path bounds are 16.16; the
 * areas named for redrawing are whole pixels.
 */
#include "paths/ArrowTool.h"

#include <cmath>

#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "imagestore/PathSheet.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/base/Clock.h"
#include "platform/gfx/IGraphicContext.h"

namespace {
// Around the moved paths while they are dragged, and around them for the
// rendering at the release.
constexpr int32_t kStepMargin = 16;
constexpr int32_t kReleaseMargin = 50;
// Around the circle that every rotation of the selection stays in.
constexpr int32_t kRotationMargin = 20;

// The tolerance box of a press, 16.16.
struct HitBox {
  explicit HitBox(const FixedLocation& l) : x(l.x), y(l.y), t(hitTolerance(l)) {}
  bool holds(const IPoint& p) const { return x - t <= p.x() && p.x() < x + t && y - t <= p.y() && p.y() < y + t; }
  // 64 bits wide, so that x + t and y + t cannot wrap for a location near the end of the 32-bit
  // range.
  int64_t x, y, t;
};

// A 16.16 rectangle in whole pixels, arithmetic shifts.
IRectangle pixelBounds(const IRectangle& r) {
  // Each edge is rounded down, the upper ones too: 1.5 pixels (98304) becomes 1 and -0.5 becomes
  // -1. The part of a pixel cut off at the right and top is covered by the margins the callers
  // add.
  return IRectangle(r.minX() >> 16, r.minY() >> 16, r.maxX() >> 16, r.maxY() >> 16);
}

// Rectangles in whole pixels stay within 16 bits, far from the 32-bit ends.
IRectangle grown(IRectangle r, int32_t by) { return r.expandBy(by); }

IRectangle selectedPixelBounds(const PathContainer& paths) {
  IRectangle united;
  bool any = false;
  for (uint32_t i = 0; i < paths.count(); ++i) {
    const Path& path = *paths.getPathAtIndex(i);
    if (!path.selected) continue;
    // The first selected path replaces the default rectangle instead of joining it, which could
    // stretch the union to the origin. With nothing selected the default rectangle is returned.
    united = any ? (united | pixelBounds(path.bounds)) : pixelBounds(path.bounds);
    any = true;
  }
  return united;
}

// The centre of a 16.16 rectangle, each half cut toward zero.
IPoint centreOf(const IRectangle& r) {
  // Summed in double because two 16.16 edges can exceed 32 bits: 20000 and 24000 pixels add up to
  // 2883584000, past 2147483647, while their half, 22000 pixels, fits again.
  return IPoint(int32_t((double(r.minX()) + r.maxX()) * 0.5), int32_t((double(r.minY()) + r.maxY()) * 0.5));
}

bool samePlace(const FixedLocation& a, const FixedLocation& b) { return a.x == b.x && a.y == b.y; }

// Every selected path from the last to the first.
template <class Visit>
void eachSelectedFromFront(PathContainer& paths, Visit visit) {
  // The test comes before the decrement, so an empty container is skipped and the unsigned index
  // never wraps inside the loop.
  for (uint32_t i = paths.count(); i-- > 0;)
    if (Path* path = paths.getPathAtIndex(i); path->selected) visit(*path);
}
}  // namespace

PathSheet* ArrowTool::dragSheet(Picture& picture) const {
  PathSheet* sheet = currentPathSheet(picture);
  // An undo while the button is held replaces the paths.
  if (!sheet || !hitPath || sheet->paths().indexOf(hitPath) < 0) return nullptr;
  // hitIndex is checked only for anchor and handle drags; after an outline hit it can still hold
  // the index of an earlier press.
  if ((anchorHit || handleHit) && hitIndex >= hitPath->anchorCount()) return nullptr;
  return sheet;
}

// ---------------------------------------------------------------- hit tests

IRectangle ArrowTool::measureFrame(const PathContainer& paths) {
  const IRectangle frame = paths.selectedBounds();
  // Subtracted in 64 bits, since a frame from -20000 to 20000 pixels is wider than 32 bits can
  // hold in 16.16.
  frameWidth = double(int64_t{frame.maxX()} - frame.minX()) / 65536.0;
  frameHeight = double(int64_t{frame.maxY()} - frame.minY()) / 65536.0;
  return frame;
}

bool ArrowTool::isScaleHandleHit(const FixedLocation& location, Picture& picture) {
  PathSheet* sheet = currentPathSheet(picture);
  if (!sheet) return false;
  PathContainer& paths = sheet->paths();
  const IRectangle f = measureFrame(paths);
  const HitBox box(location);
  const IPoint corners[4] = {IPoint(f.minX(), f.minY()), IPoint(f.maxX(), f.minY()), IPoint(f.minX(), f.maxY()),
                             IPoint(f.maxX(), f.maxY())};
  bool hit = false;
  // The first match wins. If a tiny selection has all four corners inside the box, the lower left
  // is taken and the upper right stays fixed.
  for (uint8_t k = 0; k < 4 && !hit; ++k) {
    if (!box.holds(corners[k])) continue;
    scaleCorner = k;
    // Opposite corners have indices that add up to 3: pressing the lower right (1) fixes the upper
    // left (2).
    fixedPoint = corners[3 - k];
    hit = true;
  }
  paths.transformFixedPoint = fixedPoint;
  return hit;
}

bool ArrowTool::isRotateHandleHit(const FixedLocation& location, Picture& picture) {
  PathSheet* sheet = currentPathSheet(picture);
  if (!sheet) return false;
  const IRectangle f = measureFrame(sheet->paths());
  const IPoint handle(int32_t((int64_t{f.minX()} + f.maxX()) / 2), f.maxY());
  if (!HitBox(location).holds(handle)) return false;
  const IPoint centre = centreOf(f);
  // The handle is straight above the centre, so this is pi/2, or 0 for a frame without height.
  // rotateStep subtracts it, so that grabbing the handle does not turn anything yet.
  startAngle = std::atan2((double(f.maxY()) - centre.y()) / 65536.0, 0.0);
  return true;
}

bool ArrowTool::isHit(const FixedLocation& location, Picture& picture) {
  PathSheet* sheet = currentPathSheet(picture);
  if (!sheet) return false;
  try {
    const PathContainer& paths = sheet->paths();
    const HitBox box(location);
    auto hitAt = [&](Path& path, int32_t i) {
      pathHit = true;
      hitPath = &path;
      hitIndex = i;
    };
    // The selected paths are all tried before any unselected one, so a selected path wins even
    // when an unselected one lies in front of it. Within this pass a front path's outline is taken
    // before the anchors of a path behind it are looked at.
    for (uint32_t p = paths.count(); p-- > 0;) {
      Path& path = *paths.getPathAtIndex(p);
      if (!path.selected) continue;
      const int32_t anchors = path.anchorCount();
      for (int32_t i = 0; i < anchors; ++i) {
        // An anchor without a record counts as not selected, and the check keeps anchorRecord
        // within the capacity.
        if (uint32_t(i) >= path.recordCapacity() || !path.anchorRecord(uint32_t(i)).selected) continue;
        // Skipping the anchor with Alt lets a control point lying on top of it be grabbed.
        if ((location.flags & FixedLocation::kAlt) == 0 && box.holds(path.anchorAt(uint32_t(i)))) {
          hitAt(path, i);
          anchorHit = true;
          return true;
        }
        // When both control points are under the pointer, the incoming one is taken.
        for (bool incoming : {true, false}) {
          if (!box.holds(path.handle(uint32_t(i), incoming))) continue;
          hitAt(path, i);
          handleHit = true;
          hitIncoming = incoming;
          return true;
        }
      }
      if (!path.isHit(location)) continue;
      pathHit = true;
      hitPath = &path;
      // Here the anchors need not be selected. If none is under the pointer, pathHit stands alone
      // and a drag moves whole paths.
      for (int32_t i = 0; i < anchors; ++i) {
        if (!box.holds(path.anchorAt(uint32_t(i)))) continue;
        anchorHit = true;
        hitIndex = i;
        return true;
      }
      return true;
    }
    for (uint32_t p = paths.count(); p-- > 0;) {
      Path& path = *paths.getPathAtIndex(p);
      if (path.selected || !path.isHit(location)) continue;
      pathHit = true;
      hitPath = &path;
      return true;
    }
    return false;
  } catch (IException& error) {
    error.addLocation(IExceptionLocation{"ArrowTool", "ArrowTool::isHit(const FixedLocation&,Picture&)", 607});
    throw;
  }
}

// ---------------------------------------------------------------- press

int32_t ArrowTool::buttonDown(const FixedLocation& location, Picture& picture) {
  pressLocation = location;
  lastLocation = location;
  // The hit tests only set these fields and never clear them, so leftovers of the last gesture
  // have to go first.
  dragging = pathHit = anchorHit = handleHit = rubberBand = scaling = rotating = false;
  hitPath = nullptr;
  pressTime = msCount();
  PathSheet* sheet = currentPathSheet(picture);
  const bool selection = sheet && sheet->paths().hasSelectedPath();
  if (selection && isScaleHandleHit(location, picture)) {
    scaling = true;
    PathContainer& paths = sheet->paths();
    paths.transformMode = 2;
    paths.transformFixedPoint = fixedPoint;
    // With factors of 1.0 the preview shows the selection unchanged until the first handled move.
    paths.scaleX = 1.0;
    paths.scaleY = 1.0;
  } else if (selection && isRotateHandleHit(location, picture)) {
    rotating = true;
    sheet->paths().transformMode = 1;
    sheet->paths().transformAngle = 0.0;
  } else if (!isHit(location, picture)) {
    rubberBand = true;
  }
  return 0;
}

// ---------------------------------------------------------------- moves

int32_t ArrowTool::mouseMove(const FixedLocation& location, Picture& picture) {
  // The counter wraps at 2^32; the difference of two readings does not.
  if (uint32_t(msCount() - pressTime) <= kDragDelayMs) return 0;
  // Leaves before dragging is set, so a long press without movement still ends as a click.
  if (samePlace(location, lastLocation)) return 0;
  int32_t result = 0;
  bool advance = true;
  if (pathHit) {
    if (!dragSheet(picture)) return 0;
    result = pathStep(location, picture, advance);
  } else if (scaling) {
    if (!currentPathSheet(picture) || scaleCorner > 3) return 0;
    result = scaleStep(location, picture);
  } else if (rotating) {
    if (!currentPathSheet(picture)) return 0;
    result = rotateStep(location, picture);
  } else {
    rubberBandStep(location, picture);
  }
  // When movePaths did not use up the travel, lastLocation stays and the next delta includes it: 3
  // pixels held back and 2 more arrive as 5.
  if (advance) lastLocation = location;
  // Set only after the step, because movePaths recognises the first step by dragging still being
  // false.
  dragging = true;
  return result;
}

IRectangle ArrowTool::movePaths(PathContainer& paths, const IPoint& delta, bool constrained, bool& advance) {
  // On the first step startBounds records where the paths began, which the release needs for its
  // redraw. buttonUp calls this with dragging set, so it never overwrites that record.
  const bool first = !dragging;
  advance = true;
  if (anchorHit || handleHit) {
    const IRectangle before = pixelBounds(hitPath->bounds);
    if (first) startBounds = before;
    if (anchorHit) hitPath->moveAnchor(uint32_t(hitIndex), delta);
    else advance = hitPath->moveHandle(uint32_t(hitIndex), delta, hitIncoming, constrained);
    return before | pixelBounds(hitPath->bounds);
  }
  // Dragging an unselected path first makes it the only selection; from the next step on it is
  // selected and takes the general route below.
  if (!hitPath->selected) {
    paths.deselectAll();
    const IRectangle before = pixelBounds(hitPath->bounds);
    if (first) startBounds = before;
    hitPath->selected = 1;
    hitPath->translate(delta);
    return before | pixelBounds(hitPath->bounds);
  }
  IRectangle moved;
  bool any = false;
  eachSelectedFromFront(paths, [&](Path& path) {
    const IRectangle before = pixelBounds(path.bounds);
    path.translate(delta);
    const IRectangle both = before | pixelBounds(path.bounds);
    moved = any ? (moved | both) : both;
    any = true;
  });
  if (first) startBounds = moved;
  return moved;
}

int32_t ArrowTool::pathStep(const FixedLocation& location, Picture& picture, bool& advance) {
  // Relies on mouseMove having just found dragSheet non-null.
  PathContainer& paths = dragSheet(picture)->paths();
  const IPoint delta(location.x - lastLocation.x, location.y - lastLocation.y);
  const IRectangle moved = movePaths(paths, delta, (location.flags & FixedLocation::kShift) != 0, advance);
  picture.setDirtyRect(grown(moved, kStepMargin));
  picture.setDirty(true);
  return 1;
}

int32_t ArrowTool::scaleStep(const FixedLocation& location, Picture& picture) {
  PathContainer& paths = currentPathSheet(picture)->paths();
  const double dx = (double(location.x) - fixedPoint.x()) / 65536.0;
  const double dy = (double(location.y) - fixedPoint.y()) / 65536.0;
  // The travel away from the fixed corner: positive towards the pressed one.
  const double across = scaleCorner == 0 || scaleCorner == 2 ? -dx : dx;
  const double up = scaleCorner == 0 || scaleCorner == 1 ? -dy : dy;
  // The old factors are kept so that the area of the previous preview is redrawn along with the
  // new one.
  const double oldX = paths.scaleX, oldY = paths.scaleY;
  paths.scaleX = across / frameWidth;
  paths.scaleY = up / frameHeight;
  if (paths.hasSelectedPath()) {
    // The paths themselves are still unscaled during the gesture, so these bounds stay the same
    // from step to step and the factors are applied to them here.
    const IRectangle u = grown(selectedPixelBounds(paths), kStepMargin);
    // From U's corner on the fixed point's side to the opposite one.
    const bool fromLeft = scaleCorner == 3 || scaleCorner == 1;
    const bool fromBottom = scaleCorner == 3 || scaleCorner == 2;
    const IPoint from(fromLeft ? u.minX() : u.maxX(), fromBottom ? u.minY() : u.maxY());
    // The sides are signed to point away from the fixed corner. For the lower left and a grown
    // rectangle from x 10 to 110, from is 110 and the width -100, so a factor of 0.75 reaches to x
    // 35.
    const double width = fromLeft ? u.width() : -u.width(), height = fromBottom ? u.height() : -u.height();
    auto reach = [&](double fx, double fy) {
      return IRectangle(from, from + IPoint(int32_t(width * fx), int32_t(height * fy)));
    };
    picture.setDirtyRect(reach(oldX, oldY) | reach(paths.scaleX, paths.scaleY));
    picture.setDirty(true);
  }
  return 1;
}

int32_t ArrowTool::rotateStep(const FixedLocation& location, Picture& picture) {
  PathContainer& paths = currentPathSheet(picture)->paths();
  const IPoint c = centreOf(paths.selectedBounds());
  const double dx = (double(location.x) - c.x()) / 65536.0, dy = (double(location.y) - c.y()) / 65536.0;
  // The centre itself has no direction, so it counts as no turn. A pointer straight to its right
  // gives 0 - pi/2, a quarter turn clockwise.
  paths.transformAngle = dx == 0.0 && dy == 0.0 ? 0.0 : std::atan2(dy, dx) - startAngle;
  // A square about the selection's centre that holds every turn of it.
  const IRectangle u = selectedPixelBounds(paths);
  const double cx = int32_t((double(u.minX()) + u.maxX()) * 0.5), cy = int32_t((double(u.minY()) + u.maxY()) * 0.5);
  // Half the diagonal, the farthest any corner gets from the centre. Bounds of 60 by 80 from the
  // origin give r = 50 about (30, 40), in x from -20 to 80 and with the margin from -40 to 100.
  const double r = std::hypot(u.maxX() - cx, u.maxY() - cy);
  picture.setDirtyRect(
      grown(IRectangle(int32_t(cx - r), int32_t(cy - r), int32_t(cx + r), int32_t(cy + r)), kRotationMargin));
  picture.setDirty(true);
  return 1;
}

void ArrowTool::rubberBandStep(const FixedLocation& location, Picture& picture) const {
  // The second drawing of the same band erases it. A band of no extent is skipped both when
  // drawing and when erasing; if the two tests differed, a stray outline would remain.
  if (!samePlace(lastLocation, pressLocation)) drawRubberBand(picture, pressLocation, lastLocation);
  if (!samePlace(location, pressLocation)) drawRubberBand(picture, pressLocation, location);
}

void ArrowTool::drawRubberBand(Picture&, const FixedLocation& from, const FixedLocation& to) const {
  ImageFrame* frame = theMainWindow ? theMainWindow->activeImageFrame() : nullptr;
  if (!frame) return;
  IGraphicContext context(frame->imageWindowHandle());
  context.setPenColor(IColor(255, 255, 255))
      .setPenWidth(1)
      .setMixMode(IGraphicContext::exclusiveOr)
      .setDrawOperation(IGraphicContext::frame);
  const IPoint a = frame->imageToWindow(IPoint(from.x >> 16, from.y >> 16));
  const IPoint b = frame->imageToWindow(IPoint(to.x >> 16, to.y >> 16));
  context.drawRectangle(IRectangle(a, b));
}

// ---------------------------------------------------------------- release

bool ArrowTool::selectByClick(const FixedLocation& press, Picture& picture) {
  PathSheet* sheet = currentPathSheet(picture);
  // The hit path, unless the paths were replaced meanwhile.
  Path* hit = sheet && hitPath && sheet->paths().indexOf(hitPath) >= 0 ? hitPath : nullptr;
  const bool anchor = hit && anchorHit && hitIndex < hit->anchorCount();
  // The whole flag value is compared, so Shift with Ctrl, or either with a further bit, ends in
  // the default case.
  switch (press.flags) {
    case 0:
      if (!sheet) return true;
      // Without a hit no path matches, so a plain click on empty ground deselects everything.
      for (uint32_t i = sheet->paths().count(); i-- > 0;) {
        Path& path = *sheet->paths().getPathAtIndex(i);
        if (&path == hit) {
          path.selected = 1;
          if (anchor) path.selectAnchor(uint32_t(hitIndex), false);
        } else {
          path.deselectAllAnchors();
          path.selected = 0;
        }
      }
      return true;
    case FixedLocation::kShift:
      if (hit) {
        hit->selected = 1;
        if (anchor) hit->selectAnchor(uint32_t(hitIndex), true);
      }
      return true;
    case FixedLocation::kCtrl:
      // Ctrl on an anchor drops that anchor and leaves the path selected; on the outline it drops
      // the path with all its anchors.
      if (hit && anchor) {
        hit->deselectAnchor(uint32_t(hitIndex));
      } else if (hit) {
        hit->deselectAllAnchors();
        hit->selected = 0;
      }
      return true;
    default:
      return false;
  }
}

int32_t ArrowTool::buttonUp(const FixedLocation& location, Picture& picture) {
  PathSheet* sheet = currentPathSheet(picture);
  // A handle gesture ends here, moved or not: the preview stops.
  if (sheet) sheet->paths().transformMode = 0;
  const IRectangle whole(picture.size());
  if (!dragging) {
    if (!selectByClick(pressLocation, picture)) return 0;
    picture.setDirtyRect(whole);
    picture.setDirty(true);
    return 1;
  }
  if (pathHit) {
    if (!dragSheet(picture)) return 0;
    const IPoint delta(location.x - lastLocation.x, location.y - lastLocation.y);
    PathContainer& paths = sheet->paths();
    bool advance = true;
    // The release may lie beyond the last handled move, so the remaining travel is applied here
    // before the sheet is rendered.
    movePaths(paths, delta, false, advance);
    // Where the paths were at the first step and where they end.
    const IRectangle end = anchorHit || handleHit ? pixelBounds(hitPath->bounds) : selectedPixelBounds(paths);
    picture.setModified(true);
    picture.updatePathSheet(sheet, grown(startBounds | end, kReleaseMargin));
    return 1;
  }
  if (rubberBand) {
    // Erased before the sheet is tested, so the band does not stay on the window when there is no
    // sheet.
    if (!samePlace(lastLocation, pressLocation)) drawRubberBand(picture, pressLocation, lastLocation);
    if (!sheet) return 0;
    const IRectangle band(IPoint(pressLocation.x, pressLocation.y), IPoint(location.x, location.y));
    PathContainer& paths = sheet->paths();
    for (uint32_t i = paths.count(); i-- > 0;) {
      Path& path = *paths.getPathAtIndex(i);
      // The band replaces the old selection: a selected path that is not inside it is deselected.
      path.selected = path.isInside(band) ? 1 : 0;
    }
    // The window shows the new selection of paths.
    picture.setDirtyRect(whole);
    picture.setDirty(true);
    return 1;
  }
  if (!sheet) return 0;
  PathContainer& paths = sheet->paths();
  // Scaling and rotating use the values of the last handled move, not the release location.
  // Resetting transformMode above left the factors and the angle in place, so they can still be
  // read.
  if (scaling) {
    eachSelectedFromFront(paths, [&](Path& path) {
      path.transform(fixedPoint, fixedPoint, 0.0, paths.scaleX, paths.scaleY, 0.0, 0.0);
    });
    scaling = false;
  } else if (rotating) {
    // Taken once before the loop, because the bounds change as soon as the first path has turned.
    const IPoint c = centreOf(paths.selectedBounds());
    // The sign is reversed and radians become degrees: -pi/2 turns into 90.
    const double degrees = -paths.transformAngle * 180.0 / kPi;
    eachSelectedFromFront(paths, [&](Path& path) { path.transform(c, c, degrees, 1.0, 1.0, 0.0, 0.0); });
    rotating = false;
  } else {
    return 0;
  }
  if (paths.count() == 0) return 0;
  picture.setModified(true);
  picture.updatePathSheet(sheet, whole);
  return 1;
}
