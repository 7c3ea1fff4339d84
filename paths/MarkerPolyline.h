#pragma once
// A graphic that draws one marker symbol at each of its points (the
// context's coordinates). Its bundle, or the context's when it has none,
// gives the marker colour, background colour and mix; what the bundle
// does not hold keeps the markers' defaults. The context's attributes are
// as they were once it is drawn.
//
// Threads: any, one at a time.
#include <cstdint>

#include "platform/base/IPoint.h"
#include "platform/gfx/IGraphic.h"

class MarkerPolyline : public IGraphic {
public:
  MarkerPolyline(const IPointArray& points, uint8_t symbol);
  ~MarkerPolyline() override;

  void drawOn(IGraphicContext& context) override;

  // The list's operations. An index outside the list raises
  // IInvalidRequest; insertPoint takes one index more, the end.
  uint32_t numberOfPoints() const { return uint32_t(points_.size()); }
  MarkerPolyline& addPoint(const IPoint& point);
  // Before `index`.
  MarkerPolyline& insertPoint(uint32_t index, const IPoint& point);
  MarkerPolyline& removePoint(uint32_t index);
  MarkerPolyline& removeAll();
  MarkerPolyline& setPoint(uint32_t index, const IPoint& point);
  MarkerPolyline& setPoints(const IPointArray& points);
  const IPointArray& points() const { return points_; }
  uint8_t symbol() const { return symbol_; }

  // The foreground mix (FM_...) of a framework mix mode: 0 and 1 give 1
  // and 2, 2 to 15 give 4 to 17; any other value the default.
  static uint32_t platformMix(uint32_t mode);

private:
  IPointArray points_;
  uint8_t symbol_;
};
