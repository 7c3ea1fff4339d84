/*
 * Two small value types of 32-bit coordinates: a point with addition and subtraction, and a size
 * that can only be set, read and compared. Setters and compound operators change the object and
 * return it for chaining.
 */
#pragma once
// Points and sizes in the framework's coordinates: origin at the lower left,
// y growing upwards.
#include <cstdint>
#include <vector>

using ICoordinate = int32_t;

class IPoint {
public:
  constexpr IPoint() = default;
  constexpr IPoint(ICoordinate x, ICoordinate y) : x_(x), y_(y) {}

  constexpr ICoordinate x() const { return x_; }
  constexpr ICoordinate y() const { return y_; }
  constexpr IPoint& setX(ICoordinate x) { x_ = x; return *this; }
  constexpr IPoint& setY(ICoordinate y) { y_ = y; return *this; }

  // Each axis is added as a plain int32_t, so the caller must keep sums in range; signed overflow
  // is undefined.
  constexpr IPoint& operator+=(const IPoint& o) { x_ += o.x_; y_ += o.y_; return *this; }
  constexpr IPoint& operator-=(const IPoint& o) { x_ -= o.x_; y_ -= o.y_; return *this; }
  // The left operand is a copy that += changes, so neither argument is altered: (5, 7) + (2, -3)
  // gives (7, 4).
  friend constexpr IPoint operator+(IPoint a, const IPoint& b) { return a += b; }
  friend constexpr IPoint operator-(IPoint a, const IPoint& b) { return a -= b; }
  friend constexpr bool operator==(const IPoint&, const IPoint&) = default;

private:
  ICoordinate x_ = 0;
  ICoordinate y_ = 0;
};

class ISize {
public:
  constexpr ISize() = default;
  // Negative extents are kept as given.
  constexpr ISize(ICoordinate width, ICoordinate height) : width_(width), height_(height) {}

  constexpr ICoordinate width() const { return width_; }
  constexpr ICoordinate height() const { return height_; }
  constexpr ISize& setWidth(ICoordinate w) { width_ = w; return *this; }
  constexpr ISize& setHeight(ICoordinate h) { height_ = h; return *this; }
  friend constexpr bool operator==(const ISize&, const ISize&) = default;

private:
  ICoordinate width_ = 0;
  ICoordinate height_ = 0;
};

using IPointArray = std::vector<IPoint>;
