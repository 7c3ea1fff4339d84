#include "imagestore/DPoint.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {
// Positions of a region that the quadrilateral claims, as a predicate over it.
template <class Expected>
void expectInside(const Point4D& quad, int32_t from, int32_t to, Expected expected) {
  for (int32_t y = from; y <= to; ++y)
    for (int32_t x = from; x <= to; ++x) EXPECT_EQ(quad.contains(IPoint(x, y)), expected(x, y)) << x << "," << y;
}

// Twice the signed area of (a, b, p): positive when p lies left of a -> b.
int64_t cross(const IPoint& a, const IPoint& b, const IPoint& p) {
  return int64_t(b.x() - a.x()) * (p.y() - a.y()) - int64_t(b.y() - a.y()) * (p.x() - a.x());
}
}  // namespace

TEST(DLine, Intersection) {
  struct Case { DLine a, b; DPoint expected; };
  const Case cases[] = {
      {{1, 0.0, 3.0}, {1, 0.0, 7.0}, {0.0, 0.0, 0}},    // both vertical
      {{0, 2.0, 1.0}, {0, 2.0, -4.0}, {0.0, 0.0, 0}},   // equal slopes
      {{1, 0.0, 5.0}, {0, 2.0, 1.0}, {5.0, 11.0, 1}},   // this one vertical
      {{0, 2.0, 1.0}, {1, 0.0, 5.0}, {5.0, 11.0, 1}},   // the other vertical
      {{0, 1.0, 0.0}, {0, -1.0, 4.0}, {2.0, 2.0, 1}},
  };
  for (const Case& c : cases) {
    DPoint p = c.a.intersection(c.b);
    EXPECT_EQ(p.valid, c.expected.valid);
    EXPECT_DOUBLE_EQ(p.x, c.expected.x);
    EXPECT_DOUBLE_EQ(p.y, c.expected.y);
  }
}

TEST(DLine, PassThroughKeepsTheSlope) {
  DLine line{0, 2.0, 0.0};
  line.passThrough(DPoint{1.0, 5.0});
  EXPECT_DOUBLE_EQ(line.intercept, 3.0);
  DLine vertical{1, 0.0, 0.0};
  vertical.passThrough(DPoint{4.5, 9.0});
  EXPECT_DOUBLE_EQ(vertical.intercept, 4.5);
  EXPECT_DOUBLE_EQ(DPoint{}.distance(DPoint{3.0, 4.0}), 5.0);
}

TEST(Point4D, RectangleIncludesItsBorder) {
  Point4D quad(IPoint(10, 10), IPoint(20, 10), IPoint(20, 20), IPoint(10, 20), ISize(100, 100));
  expectInside(quad, 0, 25, [](int32_t x, int32_t y) { return x >= 10 && x <= 20 && y >= 10 && y <= 20; });
}

TEST(Point4D, BowTieFillsBothTriangles) {
  Point4D quad(IPoint(0, 0), IPoint(10, 10), IPoint(10, 0), IPoint(0, 10), ISize(100, 100));
  for (IPoint p : {IPoint(2, 5), IPoint(8, 5), IPoint(5, 5), IPoint(3, 3), IPoint(7, 3), IPoint(0, 0), IPoint(10, 10),
                   IPoint(0, 7), IPoint(10, 3)})
    EXPECT_TRUE(quad.contains(p)) << p.x() << "," << p.y();
  for (IPoint p : {IPoint(5, 2), IPoint(5, 8), IPoint(5, 0), IPoint(5, 10), IPoint(11, 5)})
    EXPECT_FALSE(quad.contains(p)) << p.x() << "," << p.y();
}

TEST(Point4D, NothingBelowTheOriginOrBeyondTheLimit) {
  Point4D around(IPoint(-5, -5), IPoint(5, -5), IPoint(5, 5), IPoint(-5, 5), ISize(100, 100));
  expectInside(around, -8, 8, [](int32_t x, int32_t y) { return x >= 0 && x <= 5 && y >= 0 && y <= 5; });

  // Wholly left of x = 0 or below y = 0: an empty inside, no mask.
  for (const Point4D& outside :
       {Point4D(IPoint(-10, 0), IPoint(-1, 0), IPoint(-1, 5), IPoint(-10, 5), ISize(100, 100)),
        Point4D(IPoint(0, -10), IPoint(5, -10), IPoint(5, -1), IPoint(0, -1), ISize(100, 100))}) {
    EXPECT_EQ(outside.maskWidth() * outside.maskHeight(), 0);
    expectInside(outside, -12, 8, [](int32_t, int32_t) { return false; });
  }

  // Corners far outside: the mask stays the limit's size.
  const int32_t far = 1000000000;
  Point4D huge(IPoint(-far, -far), IPoint(far, -far), IPoint(far, far), IPoint(-far, far), ISize(50, 40));
  EXPECT_EQ(huge.maskWidth(), 50);
  EXPECT_EQ(huge.maskHeight(), 40);
  EXPECT_TRUE(huge.contains(IPoint(0, 0)));
  EXPECT_TRUE(huge.contains(IPoint(49, 39)));
  EXPECT_FALSE(huge.contains(IPoint(50, 0)));
  EXPECT_FALSE(huge.contains(IPoint(0, 40)));
}

// Convex quadrilaterals given counter-clockwise: every position strictly
// inside is in, every position more than a pixel outside an edge is out,
// and the corners are in.
TEST(Point4D, ConvexQuadrilaterals) {
  struct Case { IPoint c[4]; };
  const Case cases[] = {
      {{IPoint(3, 1), IPoint(30, 4), IPoint(25, 28), IPoint(1, 20)}},
      {{IPoint(16, 0), IPoint(32, 16), IPoint(16, 32), IPoint(0, 16)}},  // a square on its corner
      {{IPoint(0, 0), IPoint(33, 7), IPoint(34, 8), IPoint(1, 1)}},      // a thin sliver
      {{IPoint(5, 5), IPoint(25, 5), IPoint(25, 5), IPoint(5, 30)}},     // two equal corners
  };
  for (const Case& c : cases) {
    Point4D quad(c.c[0], c.c[1], c.c[2], c.c[3], ISize(64, 64));
    for (const IPoint& corner : c.c) EXPECT_TRUE(quad.contains(corner));
    for (int32_t y = -2; y < 40; ++y)
      for (int32_t x = -2; x < 40; ++x) {
        IPoint p(x, y);
        bool strictlyInside = true;
        bool farOutside = false;
        for (int i = 0; i < 4; ++i) {
          const IPoint& a = c.c[i];
          const IPoint& b = c.c[(i + 1) % 4];
          if (a == b) continue;
          int64_t s = cross(a, b, p);
          double length = std::hypot(double(b.x() - a.x()), double(b.y() - a.y()));
          if (s <= 0) strictlyInside = false;
          if (double(s) / length < -1.0) farOutside = true;
        }
        if (strictlyInside) {
          EXPECT_TRUE(quad.contains(p)) << x << "," << y;
        }
        if (farOutside) {
          EXPECT_FALSE(quad.contains(p)) << x << "," << y;
        }
      }
  }
}
