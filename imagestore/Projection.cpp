#include "imagestore/Projection.h"

#include <cmath>

#include "imagestore/Resampling.h"

namespace {
// 4 x 4 matrices applied to row vectors: v' = v M.
struct Matrix4 {
  double a[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  Matrix4 operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        double s = 0.0;
        for (int k = 0; k < 4; ++k) s += a[i][k] * o.a[k][j];
        r.a[i][j] = s;
      }
    return r;
  }
};

Matrix4 scaling(double sx, double sy) {
  Matrix4 m;
  m.a[0][0] = sx;
  m.a[1][1] = sy;
  return m;
}
// Rotation by `degrees` in the plane of axes p and q: p' = p c - q s,
// q' = p s + q c.
Matrix4 rotation(int p, int q, double degrees) {
  const double radians = degreesToRadians(degrees);
  const double c = std::cos(radians), s = std::sin(radians);
  Matrix4 m;
  m.a[p][p] = c;
  m.a[p][q] = s;
  m.a[q][p] = -s;
  m.a[q][q] = c;
  return m;
}
}  // namespace

IPoint perspectiveOrigin(const ISize& size, uint8_t mode, const IPoint& first, const IPoint& second,
                         const IPoint& relative) {
  const int32_t w = size.width();
  const int32_t h = size.height();
  switch (mode) {
    case 0: return first;
    case 1: return IPoint(0, 0);
    case 2: return IPoint(w - 1, 0);
    case 3: return IPoint(0, h - 1);
    case 4: return IPoint(w - 1, h - 1);
    case 5: return IPoint(w / 2, 0);
    case 6: return IPoint(w / 2, h - 1);
    case 7: return IPoint(w - 1, h / 2);
    case 8: return IPoint(0, h / 2);
    case 10: return second;
    case 11:
      return IPoint(int32_t(int64_t(w - 1) * relative.x() / 100000), int32_t(int64_t(h - 1) * relative.y() / 100000));
    default: return IPoint(w / 2, h / 2);
  }
}

int32_t perspectiveCell(double v) {
  if (std::isnan(v)) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483647.0) return INT32_MIN;
  int32_t whole = int32_t(v);
  return v > 0.0 ? whole : whole - 1;
}

void PerspectiveMatrix::mapBack(double x, double y, double& sourceX, double& sourceY) const {
  double d = m[0] * x + m[1] * y + m[2];
  sourceX = (m[3] * x + m[4] * y + m[5]) / d;
  sourceY = (m[6] * x + m[7] * y + m[8]) / d;
}

void makePerspectiveMatrix(double scaleX, double scaleY, double shiftX, double shiftY, double shiftZ,
                           double tiltX, double tiltY, double turn, double distance, double focal,
                           int32_t halfWidth, int32_t /*halfHeight*/, PerspectiveMatrix& matrix) {
  const double n = halfWidth;

  Matrix4 unit = scaling(1.0 / n, 1.0 / n);
  Matrix4 scale = scaling(scaleX, scaleY);

  Matrix4 shift;
  shift.a[3][0] = shiftX / n;
  shift.a[3][1] = shiftY / n;
  shift.a[3][2] = shiftZ / n;

  Matrix4 turnZ = rotation(0, 1, turn);        // x' = x c - y s, y' = x s + y c
  Matrix4 tiltAboutX = rotation(1, 2, tiltX);  // y' = y c - z s, z' = y s + z c
  Matrix4 tiltAboutY = rotation(0, 2, tiltY);  // x' = x c - z s, z' = x s + z c + shiftZ / n:
  tiltAboutY.a[3][2] = shiftZ / n;             // the z shift enters twice

  Matrix4 mirror;  // z' = distance - z
  mirror.a[2][2] = -1.0;
  mirror.a[3][2] = distance;

  Matrix4 project;  // divisor z / focal
  project.a[2][2] = 1.0 / focal;
  project.a[3][2] = -1.0;
  project.a[2][3] = 1.0 / focal;
  project.a[3][3] = 0.0;

  Matrix4 back = scaling(n, n);

  Matrix4 all = unit * scale * shift * turnZ * tiltAboutX * tiltAboutY * mirror * project * back;

  // z = 0 on input: the rows of X, Y and 1 against the columns of x, y and
  // the divisor form the forward projective map (x, y, w) = (X, Y, 1) F.
  const int rows[3] = {0, 1, 3};
  const int cols[3] = {0, 1, 3};
  double f[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) f[i][j] = all.a[rows[i]][cols[j]];

  // The adjugate inverts F up to a factor, and only ratios are used.
  double inv[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      inv[i][j] = f[r0][c0] * f[r1][c1] - f[r0][c1] * f[r1][c0];
    }

  // (X', Y', D) = (x, y, 1) inv.
  matrix.m[0] = inv[0][2];
  matrix.m[1] = inv[1][2];
  matrix.m[2] = inv[2][2];
  matrix.m[3] = inv[0][0];
  matrix.m[4] = inv[1][0];
  matrix.m[5] = inv[2][0];
  matrix.m[6] = inv[0][1];
  matrix.m[7] = inv[1][1];
  matrix.m[8] = inv[2][1];
}
