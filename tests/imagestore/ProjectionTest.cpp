/*
 * Checks the perspective mapping: the choice of its origin and the matrix that takes a point of
 * the result back to its source. matrixOf() builds that inverse from named parameters, and
 * forward() computes the opposite direction independently, so that running one after the other
 * must return the starting point. Further tests fix the exact conversion of degrees and the
 * outcome of a zero divisor.
 */
#include "imagestore/Projection.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {
struct Params {
  // Distance and focal length are equal by default, so the divisor is 1 and the defaults map each
  // point to itself.
  double scaleX = 1, scaleY = 1, shiftX = 0, shiftY = 0, shiftZ = 0, tiltX = 0, tiltY = 0, turn = 0, distance = 1000,
         focal = 1000;
};

PerspectiveMatrix matrixOf(const Params& p, int32_t n) {
  PerspectiveMatrix m;
  makePerspectiveMatrix(p.scaleX, p.scaleY, p.shiftX, p.shiftY, p.shiftZ, p.tiltX, p.tiltY, p.turn, p.distance,
                        p.focal, n, 0, m);
  return m;
}

// The forward chain step by step, as the perspective dialog describes it.
void forward(const Params& p, double n, double X, double Y, double& x, double& y) {
  const double k = 3.14159265 / 180.0;
  double px = X / n * p.scaleX + p.shiftX / n, py = Y / n * p.scaleY + p.shiftY / n, pz = p.shiftZ / n;
  double t;
  // t holds the new value because the next line still needs the old px; the tilts do the same.
  t = px * std::cos(p.turn * k) - py * std::sin(p.turn * k);
  py = px * std::sin(p.turn * k) + py * std::cos(p.turn * k);
  px = t;
  t = py * std::cos(p.tiltX * k) - pz * std::sin(p.tiltX * k);
  pz = py * std::sin(p.tiltX * k) + pz * std::cos(p.tiltX * k);
  py = t;
  t = px * std::cos(p.tiltY * k) - pz * std::sin(p.tiltY * k);
  pz = px * std::sin(p.tiltY * k) + pz * std::cos(p.tiltY * k) + p.shiftZ / n;
  px = t;
  pz = p.distance - pz;
  double w = pz / p.focal;
  x = px * n / w;
  y = py * n / w;
}
}  // namespace

// The last column is 200 and the last row 100, so the centre is (100, 50). Mode 11 takes
// hundred-thousandths of those: 25000 gives column 50. Modes without a meaning of their own, such
// as 12 and 255, fall back to the centre.
TEST(Perspective, OriginByMode) {
  const ISize size(201, 101);
  const IPoint first(7, 8), second(9, 10);
  struct Case { uint8_t mode; IPoint relative, expected; };
  const Case cases[] = {
      {0, {}, first},          {1, {}, {0, 0}},       {2, {}, {200, 0}},    {3, {}, {0, 100}},
      {4, {}, {200, 100}},     {5, {}, {100, 0}},     {6, {}, {100, 100}},  {7, {}, {200, 50}},
      {8, {}, {0, 50}},        {9, {}, {100, 50}},    {10, {}, second},     {11, {50000, 100000}, {100, 100}},
      {11, {25000, 0}, {50, 0}}, {12, {}, {100, 50}}, {255, {}, {100, 50}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(perspectiveOrigin(size, c.mode, first, second, c.relative), c.expected) << int(c.mode);
}

TEST(Perspective, MapsBackToTheSource) {
  struct Case { Params p; double x, y, sourceX, sourceY; };
  Params identity;
  Params half;
  half.distance = 2000;
  Params shifted;
  shifted.shiftX = 10;
  shifted.shiftY = -4;
  shifted.scaleX = 2;
  const Case cases[] = {
      {identity, 37, -12, 37, -12},
      {half, 10, -5, 20, -10},       // twice as far: the picture halves about the origin
      {shifted, 30, 0, 10, 4},       // x = 2 X + 10, y = Y - 4
  };
  for (const Case& c : cases) {
    double sx, sy;
    matrixOf(c.p, 50).mapBack(c.x, c.y, sx, sy);
    EXPECT_NEAR(sx, c.sourceX, 1e-9);
    EXPECT_NEAR(sy, c.sourceY, 1e-9);
  }
}

TEST(Perspective, InvertsTheForwardChain) {
  Params p;
  p.scaleX = 1.2;
  p.scaleY = 0.8;
  p.shiftX = 7;
  p.shiftY = -3;
  p.shiftZ = 5;
  p.tiltX = 20;
  p.tiltY = -15;
  p.turn = 30;
  p.distance = 3;
  p.focal = 2.5;
  const int32_t n = 64;
  PerspectiveMatrix m = matrixOf(p, n);
  // In units of n these points stay within 1.5 of the origin, below the distance of 3, so the
  // divisor never reaches zero.
  for (double X : {-40.0, 0.0, 13.5, 60.0})
    for (double Y : {-20.0, 0.0, 33.0}) {
      double x, y, sx, sy;
      forward(p, n, X, Y, x, y);
      m.mapBack(x, y, sx, sy);
      EXPECT_NEAR(sx, X, 1e-6);
      EXPECT_NEAR(sy, Y, 1e-6);
    }
}

// Degrees become radians as angle x 3.14159265 / 180.0, multiplied first:
// at 42 degrees the ratio taken first gives another cosine and sine.
TEST(Perspective, TurnTakesAngleTimesPiOver180) {
  Params p;
  p.turn = 42;
  // With distance, focal length and n all 1, nothing else scales the entries, so they can be
  // compared exactly.
  p.distance = p.focal = 1;
  const PerspectiveMatrix m = matrixOf(p, 1);
  EXPECT_EQ(m.m[3], std::cos(42 * 3.14159265 / 180.0));
  EXPECT_EQ(m.m[6], -std::sin(42 * 3.14159265 / 180.0));
}

TEST(Perspective, ZeroDivisorGivesNoFinitePosition) {
  Params p;
  PerspectiveMatrix m = matrixOf(p, 0);  // half of a one-pixel-wide picture
  double sx, sy;
  m.mapBack(1, 1, sx, sy);
  // Only one coordinate has to be infinite or NaN; callers must test both before using the
  // position.
  EXPECT_FALSE(std::isfinite(sx) && std::isfinite(sy));
}
