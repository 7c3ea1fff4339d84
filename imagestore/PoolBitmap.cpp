/*
 * Reads, fills and shades a byte plane whose tiles are taken from a shared pool when first
 * written. Sub-pixel reads pick a sampling method from the application's interpolation option. An
 * outline passes from clipPolygon through fillPolygon, which turns it into edges, to fillEdges,
 * which writes spans row by row and creates the tiles they touch. Gradient dabs only lower
 * existing pixels. The pools are static and must exist before the first plane, since each tile
 * table receives the pool pointer when its plane is constructed.
 */
#include "imagestore/PoolBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imagestore/AppModelInterface.h"
#include "imagestore/TileSampling.h"
#include "sse/DabBox.h"
#include "sse/DrawGrad.h"

Pool* PoolBitmap::objectPool_ = nullptr;
Pool* PoolBitmap::tilePool_ = nullptr;

namespace {
constexpr uint32_t kObjectsPerBlock = 800;
constexpr std::size_t kMaxOutlinePoints = 65535;

// The weight of the cubic with parameter -1 at distance t.
double cubicWeight(double t) {
  // The weight is 1 at distance 0 and 0 at distances 1 and 2, so a position exactly on a pixel
  // returns that pixel. Between 1 and 2 it is negative, which sharpens edges but lets sums
  // overshoot.
  if (t < 1.0) return 1.0 - 2.0 * t * t + t * t * t;
  if (t < 2.0) return 4.0 - 8.0 * t + 5.0 * t * t - t * t * t;
  return 0.0;
}

// The x where the segment from `outside` to `other` meets the band border
// on the side of `outside`; the quotient is cut toward zero. 128-bit, as
// outline points may lie anywhere.
IPoint crossing(const IPoint& outside, const IPoint& other, int32_t height) {
  // The two points lie on different sides of this border, so dy is never 0. From (0, -10) to (30,
  // 20) the border is row 0 and x = 30 + (-30 x -20) / -30 = 10.
  const int32_t boundary = outside.y() < 0 ? 0 : height;
  const __int128 dx = int64_t{outside.x()} - other.x();
  const __int128 dy = int64_t{outside.y()} - other.y();
  const __int128 x = other.x() + dx * (int64_t{boundary} - other.y()) / dy;
  return IPoint(static_cast<int32_t>(x), boundary);
}
}  // namespace

PoolBitmap::PoolBitmap(const ISize& size, uint32_t defaultValue) : defaultValue_(defaultValue) {
  // A negative side counts as 0 instead of wrapping to a huge unsigned size.
  table_.setGeometry(static_cast<uint32_t>(std::max(size.width(), 0)),
                     static_cast<uint32_t>(std::max(size.height(), 0)));
}

PoolBitmap::PoolBitmap(const PoolBitmap& other) : defaultValue_(other.defaultValue_) {
  std::memcpy(name_, other.name_, kNameSize);
  table_.copyFrom(other.table_);
}

PoolBitmap& PoolBitmap::operator=(const PoolBitmap& other) {
  if (this == &other) return *this;
  defaultValue_ = other.defaultValue_;
  std::memcpy(name_, other.name_, kNameSize);
  table_.assign(other.table_);
  return *this;
}

PoolBitmap::~PoolBitmap() = default;

uint8_t* PoolBitmap::createTile(uint32_t index) { return table_.create(index, uint8_t(defaultValue_)); }

void PoolBitmap::clear() { table_.clear(); }

uint32_t PoolBitmap::getValueAt(const IPoint& position) const {
  if (isOutside(position, width(), height())) return defaultValue_;
  switch (appModelInterface()->interpolation()) {
    case 1:
      return getValueBilinear(position);
    case 2:
      return getValueBicubic(position);
    default:
      return sampleNearest(position, [this](int32_t x, int32_t y) { return value(x, y); });
  }
}

uint32_t PoolBitmap::getValueBilinear(const IPoint& position) const {
  return sampleBilinear(position, width(), height(), 1, [this](int32_t x, int32_t y) { return value(x, y); });
}

uint32_t PoolBitmap::getValueBicubic(const IPoint& position) const {
  const double fx = position.x() / 65536.0;
  const double fy = position.y() / 65536.0;
  const int32_t xi = position.x() >> 16;
  const int32_t yi = position.y() >> 16;
  double wx[4], wy[4];
  // The four taps run from one pixel before the position to two after it. At a fraction of 0.5
  // their weights are -0.125, 0.625, 0.625 and -0.125, which add up to 1.
  for (int32_t i = 0; i < 4; ++i) {
    wx[i] = cubicWeight(std::fabs(fx - (double(xi) - 1 + i)));
    wy[i] = cubicWeight(std::fabs(fy - (double(yi) - 1 + i)));
  }
  const int32_t lastColumn = int32_t(width()) - 1;
  const int32_t lastRow = int32_t(height()) - 1;
  double sum = 0.0;
  for (int32_t j = 0; j < 4; ++j) {
    const int32_t row = clampTap(int64_t{yi} - 1 + j, lastRow);
    for (int32_t i = 0; i < 4; ++i)
      sum += wy[j] * wx[i] * value(clampTap(int64_t{xi} - 1 + i, lastColumn), row);
  }
  // Rounds to nearest, then limits the overshoot of the negative weights: columns of 0, 255, 255,
  // 0 sampled halfway give 318.75, which ends at 255.
  return static_cast<uint32_t>(std::clamp(std::trunc(sum + 0.5), 0.0, 255.0));
}

void PoolBitmap::get2x2(const IPoint& position, uint32_t values[4]) const {
  // The position is in whole pixels here, not 16.16. With x and y even, all four pixels share one
  // tile, so a single tile lookup decides for them all.
  const int32_t x = position.x(), y = position.y();
  const bool inside = x >= 0 && y >= 0 && uint32_t(x) < width() && uint32_t(y) < height();
  const uint8_t* t = inside ? table_.tile(table_.indexOf(x, y)) : nullptr;
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t px = x + (k & 1), py = y + (k >> 1);
    const bool tapInside = uint32_t(px) < width() && uint32_t(py) < height();
    values[k] = t && tapInside ? value(px, py) : defaultValue_;
  }
}

uint32_t PoolBitmap::getAverage2x2(const IPoint& position) const {
  uint32_t values[4];
  get2x2(position, values);
  return (values[0] + values[1] + values[2] + values[3]) >> 2;
}

// Walks the closed outline once and clips against both borders together. A segment adds only its
// end or its crossings, because its start was added by the segment before it or as the first
// point.
IPointArray PoolBitmap::clipPolygon(const IPointArray& points) const {
  IPointArray out;
  const std::size_t n = points.size();
  if (n < 3 || n > kMaxOutlinePoints) return out;
  const int32_t h = int32_t(height());
  auto inside = [h](const IPoint& p) { return p.y() >= 0 && p.y() <= h; };
  if (inside(points[0])) out.push_back(points[0]);
  for (std::size_t k = 0; k < n; ++k) {
    const IPoint& p = points[k];
    const IPoint& q = points[(k + 1) % n];  // the last segment closes the outline
    const bool pIn = inside(p), qIn = inside(q);
    if (pIn && qIn) {
      out.push_back(q);
    } else if (pIn) {
      out.push_back(crossing(q, p, h));
    } else if (qIn) {
      out.push_back(crossing(p, q, h));
      out.push_back(q);
    } else if ((p.y() < 0) != (q.y() < 0)) {
      // The segment jumps over the whole band, so both crossings are added in the direction of
      // travel. A segment that stays on one outer side adds nothing.
      out.push_back(crossing(p, q, h));
      out.push_back(crossing(q, p, h));
    }
  }
  // A segment can add two points, so the clipped outline may exceed the limit even when the input
  // did not.
  if (out.size() > kMaxOutlinePoints) out.clear();
  return out;
}

void PoolBitmap::fillPolygon(const IPointArray& points) {
  const IPointArray clipped = clipPolygon(points);
  std::vector<PolygonEdge> edges;
  // The clipped list ends where it began, or on the same band border, so
  // no closing pair is needed.
  for (std::size_t k = 0; k + 1 < clipped.size(); ++k) {
    const IPoint& a = clipped[k];
    const IPoint& b = clipped[k + 1];
    // A level edge crosses no row, and its dy of 0 would divide by zero below.
    if (a.y() == b.y()) continue;
    const IPoint& lower = a.y() < b.y() ? a : b;
    const int64_t dx = int64_t{b.x()} - a.x();
    const int64_t dy = int64_t{b.y()} - a.y();
    // The edge starts at its lower end, and the slope is the same whichever way the segment runs.
    // From (0, 0) to (3, 2) it is 98304, or 1.5 columns a row.
    edges.push_back(PolygonEdge{int64_t{lower.x()} * 65536, std::min(a.y(), b.y()), std::max(a.y(), b.y()),
                                dx * 65536 / dy});
  }
  fillEdges(edges.data(), edges.size(), 255);
}

// Keeps the edges that cross the current row sorted by x and fills between the first and second,
// third and fourth, and so on. Where outlines overlap, an area enclosed twice is therefore left
// unfilled.
void PoolBitmap::fillEdges(const PolygonEdge* edges, std::size_t count, uint8_t fill) {
  std::vector<PolygonEdge> waiting(edges, edges + count);
  std::stable_sort(waiting.begin(), waiting.end(),
                   [](const PolygonEdge& a, const PolygonEdge& b) { return a.firstRow < b.firstRow; });
  std::vector<PolygonEdge> active;
  std::size_t next = 0;
  const int64_t lastColumn = int64_t{width()} - 1;
  for (int32_t y = 0; y < int32_t(height()); ++y) {
    // Edges that start below row 0 never become active.
    while (next < waiting.size() && waiting[next].firstRow < y) ++next;
    while (next < waiting.size() && waiting[next].firstRow == y) active.push_back(waiting[next++]);
    // The end row is excluded, so where one edge ends and the next begins on the same row, only
    // the upper one counts.
    std::erase_if(active, [y](const PolygonEdge& e) { return e.endRow == y; });
    if (active.empty() && next == waiting.size()) break;
    // Insertion sort: equal values keep their order.
    for (std::size_t i = 1; i < active.size(); ++i)
      for (std::size_t j = i; j > 0 && active[j].x < active[j - 1].x; --j) std::swap(active[j], active[j - 1]);
    for (std::size_t i = 0; i + 1 < active.size(); i += 2) {
      // Both ends are floored and included: edges at 2.5 and 5.25 fill columns 2 to 5.
      int64_t xl = active[i].x >> 16;
      int64_t xr = active[i + 1].x >> 16;
      if (xr < 0 || xl > lastColumn) continue;
      xl = std::max<int64_t>(xl, 0);
      xr = std::min(xr, lastColumn);
      for (int32_t x = int32_t(xl); x <= int32_t(xr);) {
        const uint32_t index = table_.indexOf(x, y);
        uint8_t* t = table_.tile(index) ? table_.tile(index) : createTile(index);
        // Bytes are contiguous only within one tile's row, so the span is cut at the tile's last
        // column: x = 70 stops at 127, and the next tile is looked up.
        const int32_t end = std::min(int32_t(xr), x | 63);
        std::memset(t + TileTable<uint8_t>::wordOf(x, y), fill, std::size_t(end - x + 1));
        x = end + 1;
      }
    }
    for (PolygonEdge& e : active) e.x += e.slope;
  }
}

int32_t PoolBitmap::drawGradientDab(const GradientDab& dab, const IRectangle& clip) {
  // The diameter is the signed upper half of the size.
  const int32_t size = static_cast<int16_t>(static_cast<uint32_t>(dab.size) >> 16);
  // Nothing outside the plane's tiles is ever addressed.
  const IRectangle inside = clip & IRectangle(0, 0, int32_t(width()), int32_t(height()));
  if (appModelInterface()->sseFlag()) {
    const GradRecord record{dab.x,         dab.y,         size,           inside.minX(), inside.minY(),
                            inside.maxX(), inside.maxY(), table_.table(), int32_t(tilesAcross())};
    draw_grad(&record);
    return 1;
  }
  // The plain form divides by the diameter, so 0 must stop here.
  if (size == 0) return 0;
  drawPlainDab(dab, size, inside);
  return 1;
}

void PoolBitmap::drawPlainDab(const GradientDab& dab, int32_t size, const IRectangle& clip) {
  // The centre's integer parts are 16-bit values; pictures are at most
  // 32767 pixels a side.
  const DabBox box = dabBox(static_cast<int16_t>(dab.x >> 16), static_cast<int16_t>(dab.y >> 16), size,
                            clip.minX(), clip.minY(), clip.maxX(), clip.maxY());
  if (box.isEmpty()) return;
  // This is 255 divided by the radius. With a diameter of 20 the scale is 25.5, so a pixel 4 away
  // from the centre is lowered to 102 at most.
  const double scale = 510.0 / size;
  const double fx = dab.x / 65536.0;
  const double fy = dab.y / 65536.0;
  auto tileAt = [this](int32_t column, int32_t row) { return table_.tile(table_.indexOf(column, row)); };
  forEachDabGroup(box, tileAt, [&](uint8_t* tile, int32_t column, int32_t row) {
    const double dy2 = (row - fy) * (row - fy);
    // A group covers four columns and may stick out of the box, so both ends are limited to it.
    const int32_t end = std::min(box.colLast, column + 3);
    for (int32_t c = std::max(column, box.colFirst); c <= end; ++c) {
      uint8_t& pixel = tile[TileTable<uint8_t>::wordOf(c, row)];
      if (pixel == 0) continue;
      // Keeping the smaller value makes overlapping dabs merge, each pixel following the nearest
      // centre when the diameters are equal.
      const double v = scale * std::sqrt(dy2 + (c - fx) * (c - fx));
      // A negative diameter gives negative values, which end at 0.
      if (v < pixel) pixel = v > 0 ? static_cast<uint8_t>(v) : 0;
    }
  });
}

void PoolBitmap::createPools(uint32_t tileBudget) {
  objectPool_ = new Pool(sizeof(PoolBitmap), kObjectsPerBlock, true);
  // The tile count is rounded up: with 4096-byte tiles, a budget of 10000 gives 3 a block. The
  // 64-bit sum cannot wrap for a budget near the 32-bit limit.
  tilePool_ = new Pool(kTileBytes, (uint64_t{tileBudget} + kTileBytes - 1) / kTileBytes, true);
}

// Planes must be gone before this: deleting a pool frees the memory their objects and tiles lie
// in. The null pointers send later plane objects to the general heap.
void PoolBitmap::destroyPools() {
  delete objectPool_;
  objectPool_ = nullptr;
  delete tilePool_;
  tilePool_ = nullptr;
}
