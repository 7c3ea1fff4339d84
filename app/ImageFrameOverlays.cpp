// The path overlays of an image frame: outlines and the selection box in
// exclusive-or, so that drawing them twice gives the picture back, and the
// handle squares painted over them.
//
// Threads: drawn on whatever thread draws the frame; the path container is
// read without a lock.
#include <cmath>

#include "app/ImageFrame.h"
#include "imagestore/PathSheet.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"

namespace {
const IColor kWhite(255, 255, 255);
const IColor kBlack(0, 0, 0);
const IColor kRed(255, 0, 0);
const IColor kCyan(0, 255, 255);

// Yields null without a picture, without a current sheet, or when that sheet is of another kind,
// so a non-null result carries its own type check and the cast holds. The drawing methods take
// null to mean there is nothing to draw.
PathSheet* shownPathSheet(const Picture* picture) {
  Sheet* sheet = picture ? picture->currentSheet() : nullptr;
  return sheet && sheet->getType() == kPathSheet ? static_cast<PathSheet*>(sheet) : nullptr;
}

// A white pen in exclusive-or flips every colour bit beneath it, which is what makes a second
// identical drawing restore the picture. A black pen would leave the pixels as they were.
void useXorLines(IGraphicContext& context) {
  context.setMixMode(IGraphicContext::exclusiveOr)
      .setDrawOperation(IGraphicContext::frame)
      .setPenWidth(1)
      .setPenColor(kWhite)
      .setFillColor(kWhite);
}

// A 9 x 9 square about `at`, filled and framed in black.
void square(IGraphicContext& context, const IPoint& at, const IColor& fill) {
  // The mix mode is set anew because a tangent or outline drawn just before has left the context
  // in exclusive-or.
  context.setMixMode(IGraphicContext::overPaint)
      .setDrawOperation(IGraphicContext::fillAndFrame)
      .setPenWidth(1)
      .setPenColor(kBlack)
      .setFillColor(fill);
  // For `at` = (10, 10) the corners are (6, 6) and (15, 15): the upper bound is one past the last
  // pixel, so 10 is the middle of 6..14.
  context.drawRectangle(IRectangle(at.x() - 4, at.y() - 4, at.x() + 5, at.y() + 5));
  // Only the fill colour is put back. The mix mode stays at over-paint and the pen black, so line
  // drawing after a square has to call useXorLines again.
  context.setFillColor(kWhite);
}
}  // namespace

// Path points are 16.16 picture coordinates. With x = 98304 (1.5), a zoom that doubles and
// scrollX_ = 1, the result is 3 - 1 = 2. The zoomed value is cut toward zero before the scroll
// offset comes off.
IPoint ImageFrame::pathPointToWindow(const IPoint& point) const {
  double x = point.x() / 65536.0, y = point.y() / 65536.0;
  zoomScale(zoomIndex_, x, y);
  return IPoint(int32_t(x) - scrollX_, int32_t(y) - scrollY_);
}

void ImageFrame::drawPathOverlays(IGraphicContext& context) {
  if (!shownPathSheet(picture_)) return;
  // drawPaths leaves the model transform reset, so the path in progress is drawn untransformed.
  // drawPathSelection may leave one set, hence the reset that follows it.
  drawPaths(context);
  drawPathInProgress(context);
  drawPathSelection(context);
  context.resetModelTransform();
}

namespace {
// The outline of a path as one poly-Bézier in exclusive-or.
void drawOutline(const ImageFrame& frame, IGraphicContext& context, Path& path) {
  const IPointArray& points = path.points();
  // One Bézier segment takes four points: start, two controls and end. A path with a single anchor
  // therefore has no outline.
  if (points.size() < 4) return;
  IPointArray window(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) window[i] = frame.pathPointToWindow(points[i]);
  useXorLines(context);
  context.drawPolyBezier(window);
}

// The tangent lines and squares of a selected path's anchors.
void drawHandles(const ImageFrame& frame, IGraphicContext& context, Path& path) {
  const IPointArray& points = path.points();
  const int32_t anchors = path.anchorCount();
  if (anchors <= 0) return;
  auto at = [&](std::size_t i) { return frame.pathPointToWindow(points[i]); };
  auto tangent = [&](std::size_t from, std::size_t anchor, std::size_t to, bool both) {
    // Set for each tangent, since the squares of the previous anchor switched the context to
    // over-paint.
    useXorLines(context);
    context.drawLine(at(from), at(anchor));
    if (both) context.drawLine(at(anchor), at(to));
  };
  const bool closed = path.closed != 0;
  if (path.anchorRecord(0).selected) {
    if (points.size() >= 2) {
      if (closed) {
        // The second control point of the closing segment leads into anchor 0. With 10 points the
        // last segment is 6..9, so this is index 8.
        const std::size_t incoming = points.size() - 2;
        tangent(1, 0, incoming, true);
        square(context, at(1), kWhite);
        square(context, at(incoming), kWhite);
      } else {
        // The start of an open path has an outgoing control only; the third index is a filler that
        // is not read while `both` is false.
        tangent(1, 0, 0, false);
        square(context, at(1), kWhite);
      }
    }
    square(context, at(0), kRed);
  } else {
    square(context, at(0), kWhite);
  }
  for (int32_t k = 1; k < anchors; ++k) {
    // Anchors sit at every third point with their controls on either side: anchor 2 is point 6,
    // its controls 5 and 7.
    const std::size_t anchor = 3 * std::size_t(k);
    if (!path.anchorRecord(uint32_t(k)).selected) {
      square(context, at(anchor), kWhite);
      continue;
    }
    // The end of an open path has no outgoing control. With 3 anchors there are 7 points, and
    // anchor + 1 would be index 7, past the end.
    if (!closed && k == anchors - 1) {
      tangent(anchor - 1, anchor, anchor, false);
    } else {
      tangent(anchor + 1, anchor, anchor - 1, true);
      square(context, at(anchor + 1), kWhite);
    }
    square(context, at(anchor), kRed);
    square(context, at(anchor - 1), kWhite);
  }
}
}  // namespace

void ImageFrame::drawPaths(IGraphicContext& context) {
  PathSheet* sheet = shownPathSheet(picture_);
  if (!sheet) return;
  const PathContainer& paths = sheet->paths();
  for (uint32_t i = 0; i < paths.count(); ++i) {
    Path& path = *paths.getPathAtIndex(i);
    // The transform belongs to the context and would carry over to the next path, so each path
    // either sets it or resets it.
    if (path.selected) {
      setPathTransform(context);
    } else {
      context.resetModelTransform();
    }
    drawOutline(*this, context, path);
    if (path.selected) drawHandles(*this, context, path);
  }
  context.resetModelTransform();
}

void ImageFrame::drawPathInProgress(IGraphicContext& context) {
  PathSheet* sheet = shownPathSheet(picture_);
  Path* path = sheet ? sheet->currentPath() : nullptr;
  if (!path) return;
  const int32_t anchors = path->anchorCount();
  // A single anchor has no segment to outline yet, so its square is all that shows where the path
  // began.
  if (anchors == 1) {
    square(context, pathPointToWindow(path->anchorAt(0)), kCyan);
  } else if (anchors > 1) {
    drawOutline(*this, context, *path);
    if (path->selected)
      for (int32_t k = 0; k < anchors; ++k) square(context, pathPointToWindow(path->anchorAt(uint32_t(k))), kCyan);
  }
}

void ImageFrame::drawPathSelection(IGraphicContext& context) {
  PathSheet* sheet = shownPathSheet(picture_);
  if (!sheet || !sheet->paths().hasSelectedPath()) return;
  // The bounds are those of the stored points; a scaling or rotation under way reaches the box
  // through this transform alone, which stays set on return.
  setPathTransform(context);
  const IRectangle box = sheet->paths().selectedBounds();
  const IPoint leftBottom = pathPointToWindow(IPoint(box.minX(), box.minY()));
  const IPoint rightTop = pathPointToWindow(IPoint(box.maxX(), box.maxY()));
  const IPoint leftTop(leftBottom.x(), rightTop.y()), rightBottom(rightTop.x(), leftBottom.y());
  useXorLines(context);
  context.drawPolygon({leftBottom, leftTop, rightTop, rightBottom});
  for (const IPoint& corner : {leftBottom, leftTop, rightTop, rightBottom}) square(context, corner, kWhite);
  // An extra handle in the middle of the top edge, besides the four corners.
  square(context, IPoint((leftBottom.x() + rightTop.x()) / 2, rightTop.y()), kWhite);
}

// Builds the transform from three parts: move the centre to the origin, scale or rotate, move it
// back. Mode 2 scales about transformFixedPoint, mode 1 rotates about the middle of the selected
// bounds; in other modes the context's transform is left as it is.
void ImageFrame::setPathTransform(IGraphicContext& context) {
  PathSheet* sheet = shownPathSheet(picture_);
  if (!sheet) return;
  const PathContainer& paths = sheet->paths();
  double cx, cy;
  if (paths.transformMode == 2) {
    cx = paths.transformFixedPoint.x() / 65536.0;
    cy = paths.transformFixedPoint.y() / 65536.0;
  } else if (paths.transformMode == 1) {
    const IRectangle box = paths.selectedBounds();
    // Added in 64 bits: edges at 20000 and 30000 pixels sum to 50000 * 65536 in 16.16, more than
    // an int32_t holds.
    cx = double(int32_t((int64_t(box.minX()) + box.maxX()) / 2)) / 65536.0;
    cy = double(int32_t((int64_t(box.minY()) + box.maxY()) / 2)) / 65536.0;
  } else {
    return;
  }
  zoomScale(zoomIndex_, cx, cy);
  context.setModelTransform(IGraphicTransform::translation(int32_t(scrollX_ - cx), int32_t(scrollY_ - cy)));
  if (paths.transformMode == 2) {
    // Scale factors go over as 16.16, so 1.5 becomes 98304.
    context.addModelTransform(IGraphicTransform::scaling(int32_t(65536.0 * paths.scaleX), int32_t(65536.0 * paths.scaleY)));
  } else {
    context.addModelTransform(IGraphicTransform::rotation(paths.transformAngle));
  }
  context.addModelTransform(IGraphicTransform::translation(int32_t(cx - scrollX_), int32_t(cy - scrollY_)));
}
