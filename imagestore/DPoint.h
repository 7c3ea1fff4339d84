#pragma once
// Plane geometry in doubles for the four-corner distortion of a selection,
// and the inside test of its quadrilateral.
//
// Threads: plain values; a Point4D belongs to the thread that made it.
#include <cstdint>
#include <vector>

#include "platform/base/IPoint.h"

struct DPoint {
  double x = 0.0;
  double y = 0.0;
  int32_t valid = 1;

  double distance(const DPoint& other) const;
};

// y = slope * x + intercept; a vertical line keeps its x in the intercept.
struct DLine {
  int32_t vertical = 0;
  double slope = 0.0;
  double intercept = 0.0;

  // Keeps the slope and moves the line through p.
  void passThrough(const DPoint& p);
  // The crossing point; valid 0 at (0, 0) for parallel lines.
  DPoint intersection(const DLine& other) const;
};

// The quadrilateral c0 c1 c2 c3, filled once into a one-bit mask by the
// even-odd rule with its outline included, so that every inside test is a
// bit lookup. The mask runs from the origin to the box's upper corner,
// clipped to `limit`: parts below x = 0 or y = 0 or beyond the limit are
// outside.
class Point4D {
public:
  Point4D(const IPoint& c0, const IPoint& c1, const IPoint& c2, const IPoint& c3, const ISize& limit);

  bool contains(const IPoint& p) const;

  int32_t xmin() const { return xmin_; }
  int32_t ymin() const { return ymin_; }
  int32_t xmax() const { return xmax_; }
  int32_t ymax() const { return ymax_; }
  // Size of the mask; 0 x 0 when no part of the box lies inside the limit.
  int32_t maskWidth() const { return maskWidth_; }
  int32_t maskHeight() const { return maskHeight_; }

private:
  void fill();
  void fillRow(int32_t y);
  void drawEdge(const IPoint& a, const IPoint& b);
  void setBit(int32_t x, int32_t y);
  void setSpan(int32_t x0, int32_t x1, int32_t y);

  IPoint corners_[4];
  int32_t xmin_ = 0;
  int32_t ymin_ = 0;
  int32_t xmax_ = 0;
  int32_t ymax_ = 0;
  int32_t maskWidth_ = 0;
  int32_t maskHeight_ = 0;
  uint32_t bytesPerRow_ = 0;
  // Row 0 first; bit 7 of each byte is the leftmost pixel.
  std::vector<uint8_t> mask_;
};
