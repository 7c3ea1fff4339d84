/*
 * Holds a rectangle as two ordered corners and derives size, containment and overlap from them by
 * plain comparisons. The constructors that take arguments all end in the four-coordinate one,
 * which sorts the corners, so the results of & and | come out ordered too. The moving and sizing
 * methods change the object in place, return it for chaining and do not sort again.
 */
#pragma once
// An axis-aligned rectangle from (minX, minY) included to (maxX, maxY)
// excluded, in lower-left coordinates. The corners are kept ordered.
#include <algorithm>

#include "platform/base/IPoint.h"

class IRectangle {
public:
  constexpr IRectangle() = default;
  // Opposite corners may come in either order: (10, 8, 2, 3) is stored as (2, 3, 10, 8).
  constexpr IRectangle(ICoordinate x1, ICoordinate y1, ICoordinate x2, ICoordinate y2)
      : minX_(std::min(x1, x2)), minY_(std::min(y1, y2)), maxX_(std::max(x1, x2)), maxY_(std::max(y1, y2)) {}
  constexpr IRectangle(const IPoint& a, const IPoint& b) : IRectangle(a.x(), a.y(), b.x(), b.y()) {}
  constexpr IRectangle(const IPoint& origin, const ISize& size)
      : IRectangle(origin.x(), origin.y(), origin.x() + size.width(), origin.y() + size.height()) {}
  explicit constexpr IRectangle(const ISize& size) : IRectangle(0, 0, size.width(), size.height()) {}

  constexpr ICoordinate minX() const { return minX_; }
  constexpr ICoordinate minY() const { return minY_; }
  constexpr ICoordinate maxX() const { return maxX_; }
  constexpr ICoordinate maxY() const { return maxY_; }
  constexpr ICoordinate width() const { return maxX_ - minX_; }
  constexpr ICoordinate height() const { return maxY_ - minY_; }
  constexpr ISize size() const { return ISize(width(), height()); }
  constexpr IPoint bottomLeft() const { return IPoint(minX_, minY_); }
  constexpr IPoint topRight() const { return IPoint(maxX_, maxY_); }
  constexpr IPoint minXMinY() const { return bottomLeft(); }
  constexpr IPoint maxXMaxY() const { return topRight(); }
  constexpr bool isEmpty() const { return width() == 0 || height() == 0; }

  constexpr bool contains(const IPoint& p) const {
    // The upper edges are excluded, so rectangles placed side by side share no point and an empty
    // one contains none.
    return p.x() >= minX_ && p.x() < maxX_ && p.y() >= minY_ && p.y() < maxY_;
  }
  constexpr bool intersects(const IRectangle& o) const {
    // The comparisons are strict, so rectangles that only touch do not meet: x ranges 0 to 10 and
    // 10 to 20 fail at 10 < 10.
    return minX_ < o.maxX_ && o.minX_ < maxX_ && minY_ < o.maxY_ && o.minY_ < maxY_;
  }
  // Intersection; an empty rectangle at the origin when they do not meet.
  friend constexpr IRectangle operator&(const IRectangle& a, const IRectangle& b) {
    if (!a.intersects(b)) return IRectangle();
    return IRectangle(std::max(a.minX_, b.minX_), std::max(a.minY_, b.minY_),
                      std::min(a.maxX_, b.maxX_), std::min(a.maxY_, b.maxY_));
  }
  // Bounding rectangle of both.
  friend constexpr IRectangle operator|(const IRectangle& a, const IRectangle& b) {
    // An empty rectangle still counts with its corners: IRectangle() | (5, 5, 10, 10) gives (0, 0,
    // 10, 10).
    return IRectangle(std::min(a.minX_, b.minX_), std::min(a.minY_, b.minY_),
                      std::max(a.maxX_, b.maxX_), std::max(a.maxY_, b.maxY_));
  }
  constexpr IRectangle& moveBy(const IPoint& d) {
    minX_ += d.x(); maxX_ += d.x(); minY_ += d.y(); maxY_ += d.y();
    return *this;
  }
  // Moves by the distance from the lower-left corner to p, which keeps the size: (2, 3, 12, 8)
  // moved to (10, 10) becomes (10, 10, 20, 15).
  constexpr IRectangle& moveTo(const IPoint& p) { return moveBy(IPoint(p.x() - minX_, p.y() - minY_)); }
  constexpr IRectangle& sizeTo(const ISize& s) {
    // The lower-left corner stays. The size must not be negative, since the corners are not sorted
    // here.
    maxX_ = minX_ + s.width(); maxY_ = minY_ + s.height();
    return *this;
  }
  constexpr IRectangle& expandBy(ICoordinate n) {
    // Width and height grow by 2 * n. A negative n shrinks, and must leave both at zero or more to
    // keep the corners ordered.
    minX_ -= n; minY_ -= n; maxX_ += n; maxY_ += n;
    return *this;
  }
  friend constexpr bool operator==(const IRectangle&, const IRectangle&) = default;

private:
  ICoordinate minX_ = 0;
  ICoordinate minY_ = 0;
  ICoordinate maxX_ = 0;
  ICoordinate maxY_ = 0;
};

// The rectangle of a control placed at (x, y) with the given size.
constexpr IRectangle placedRect(ICoordinate x, ICoordinate y, ICoordinate width, ICoordinate height) {
  return IRectangle(x, y, x + width, y + height);
}
