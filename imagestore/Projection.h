#pragma once
// The perspective view of a floating selection: its fixed point and the
// projective mapping from a destination position back to its source.
#include <cstdint>

#include "platform/base/IPoint.h"

// The origin by mode: 0 the first point, 1 to 9 the corners, edge middles
// and centre of `size`, 10 the second point, 11 the relative point in
// hundred-thousandths of the size; any other mode the centre.
IPoint perspectiveOrigin(const ISize& size, uint8_t mode, const IPoint& first, const IPoint& second,
                         const IPoint& relative);

// m0..m2 the denominator row, m3..m5 the x row, m6..m8 the y row: a
// position (x, y) relative to the origin maps back to
// ((m3 x + m4 y + m5) / D, (m6 x + m7 y + m8) / D), D = m0 x + m1 y + m2.
struct PerspectiveMatrix {
  double m[9] = {};

  // Source position of (x, y); D = 0 gives infinite or NaN coordinates.
  void mapBack(double x, double y, double& sourceX, double& sourceY) const;
};

// The cell offset of a mapped-back coordinate relative to the origin: a
// positive value keeps its integer part, every other value (0.0 included)
// takes its integer part minus 1. Non-finite values lie far outside.
int32_t perspectiveCell(double v);

// Angles in degrees. halfWidth is half the picture's width (the unit of the
// shifts); halfHeight is accepted for the callers' sake and not used.
void makePerspectiveMatrix(double scaleX, double scaleY, double shiftX, double shiftY, double shiftZ,
                           double tiltX, double tiltY, double turn, double distance, double focal,
                           int32_t halfWidth, int32_t halfHeight, PerspectiveMatrix& matrix);

// Other names under which the perspective dialog and the picture call them.
inline IPoint solvePerspective(const ISize& size, uint8_t mode, const IPoint& first, const IPoint& second,
                               const IPoint& relative) {
  return perspectiveOrigin(size, mode, first, second, relative);
}
inline void mapPerspective(double scaleX, double scaleY, double shiftX, double shiftY, double shiftZ,
                           double tiltX, double tiltY, double turn, double distance, double focal,
                           int32_t halfWidth, int32_t halfHeight, PerspectiveMatrix& matrix) {
  makePerspectiveMatrix(scaleX, scaleY, shiftX, shiftY, shiftZ, tiltX, tiltY, turn, distance, focal, halfWidth,
                        halfHeight, matrix);
}
