/*
 * Draws one marker at each stored point and edits the list of points behind it. A draw takes
 * colours and mix from the graphic's own bundle, or else from the context's, puts them on the
 * context and restores the saved state afterwards. The edits that take an index pass one bounds
 * check before the list changes, and each edit returns the object so that calls can be chained.
 */
#include "paths/MarkerPolyline.h"

#include "platform/base/IException.h"
#include "platform/gfx/IGraphicContext.h"

namespace {
// The limit is exclusive: with three points removePoint passes 3 and accepts 0 to 2, while
// insertPoint passes 4 and so also accepts 3, which appends.
void checkIndex(uint32_t index, std::size_t limit, const IExceptionLocation& location) {
  if (index < limit) return;
  IInvalidRequest error("The point index lies outside the list.");
  error.addLocation(location);
  throw error;
}
}  // namespace

MarkerPolyline::MarkerPolyline(const IPointArray& points, uint8_t symbol) : points_(points), symbol_(symbol) {}

MarkerPolyline::~MarkerPolyline() = default;

uint32_t MarkerPolyline::platformMix(uint32_t mode) {
  if (mode <= 1) return mode + 1;
  if (mode <= 15) return mode + 2;
  return FM_DEFAULT;
}

void MarkerPolyline::drawOn(IGraphicContext& context) {
  // An empty list leaves the context untouched.
  if (points_.empty()) return;
  const IGraphicBundle bundle = hasGraphicBundle() ? graphicBundle() : context.graphicBundle();
  IGraphicContext::MarkerAttributes marker;
  if (bundle.hasPenColor()) marker.color = bundle.penColor();
  if (bundle.hasBackgroundColor()) marker.background = bundle.backgroundColor();
  if (bundle.hasMixMode()) marker.mix = platformMix(bundle.mixMode());
  marker.symbol = symbol_;
  // Saved before the marker attributes go in, so that a normal exit and a throwing draw call both
  // hand the context back as it came.
  const IGraphicContext::State saved = context.saveState();
  context.setMarkerAttributes(marker);
  try {
    if (points_.size() == 1) context.drawMarker(points_.front());
    else context.drawMarkers(points_);
  } catch (...) {
    context.restoreState(saved);
    throw;
  }
  context.restoreState(saved);
}

MarkerPolyline& MarkerPolyline::addPoint(const IPoint& point) {
  points_.push_back(point);
  return *this;
}

MarkerPolyline& MarkerPolyline::insertPoint(uint32_t index, const IPoint& point) {
  checkIndex(index, points_.size() + 1, ILOCATION("MarkerPolyline", "MarkerPolyline::insertPoint(unsigned long,const IPoint&)"));
  points_.insert(points_.begin() + index, point);
  return *this;
}

MarkerPolyline& MarkerPolyline::removePoint(uint32_t index) {
  checkIndex(index, points_.size(), ILOCATION("MarkerPolyline", "MarkerPolyline::removePoint(unsigned long)"));
  points_.erase(points_.begin() + index);
  return *this;
}

MarkerPolyline& MarkerPolyline::removeAll() {
  points_.clear();
  return *this;
}

MarkerPolyline& MarkerPolyline::setPoint(uint32_t index, const IPoint& point) {
  checkIndex(index, points_.size(), ILOCATION("MarkerPolyline", "MarkerPolyline::setPoint(unsigned long,const IPoint&)"));
  points_[index] = point;
  return *this;
}

MarkerPolyline& MarkerPolyline::setPoints(const IPointArray& points) {
  points_ = points;
  return *this;
}
