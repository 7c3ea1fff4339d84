#pragma once
// The sparse 8-bit plane: a picture's extra channels, the coverage mask of
// the floating selection, the per-stroke coverage plane and the masks in
// which paths are rendered. 64 x 64-byte tiles exist only once written; an
// absent tile reads as the default value.
//
// Pixel (x, y) lives in tile (y >> 6) x tilesAcross + (x >> 6) at byte
// ((y & 63) << 6) | (x & 63); row 0 is the bottom row.
//
// Threads: a plane has no lock. It is changed by one thread at a time: the
// thread of the picture job or tool worker that owns it, or the thread that
// renders a path into it; the pools take their own locks.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

#include "imagestore/Pool.h"
#include "imagestore/TileTable.h"
#include "platform/base/IPoint.h"
#include "platform/base/IRectangle.h"
#include "platform/base/IString.h"

// One edge of a polygon being filled, covering the rows first <= y < end.
// x and the slope are 16.16 and 64-bit, so that no outline overflows them.
struct PolygonEdge {
  int64_t x;
  int32_t firstRow;
  int32_t endRow;
  int64_t slope;  // change of x per row going up
};

// A round dab of the gradient fill: centre in 16.16; the upper 16 bits of
// `size` hold the diameter in whole pixels as a signed number.
struct GradientDab {
  int32_t x;
  int32_t y;
  int32_t size;
};

class PoolBitmap {
public:
  VL_POOLED_CLASS(PoolBitmap, objectPool_)

  static constexpr std::size_t kTileBytes = TileTable<uint8_t>::kTileBytes;
  static constexpr std::size_t kNameSize = 32;

  PoolBitmap(const ISize& size, uint32_t defaultValue);
  PoolBitmap(const PoolBitmap& other);
  PoolBitmap& operator=(const PoolBitmap& other);
  virtual ~PoolBitmap();

  uint32_t width() const { return table_.width(); }
  uint32_t height() const { return table_.height(); }
  uint32_t tilesAcross() const { return table_.tilesAcross(); }
  uint32_t tilesDown() const { return table_.tilesDown(); }
  uint32_t tileCount() const { return table_.tileCount(); }
  uint32_t defaultValue() const { return defaultValue_; }
  const char* name() const { return name_; }

  // The tile at `index`, null while it is absent.
  uint8_t* tile(uint32_t index) const { return table_.tile(index); }
  uint8_t* const* tileTable() const { return table_.table(); }
  // Takes a tile from the pool for an absent index and fills it with the
  // default value.
  uint8_t* createTile(uint32_t index);
  // Gives every tile back; the plane then reads as the default value.
  void clear();

  // Pixel (x, y) inside the plane; the default value in an absent tile.
  uint32_t value(int32_t x, int32_t y) const { return table_.at(x, y, uint8_t(defaultValue_)); }
  // Writes pixel (x, y) inside the plane, creating its tile when absent.
  void setValue(int32_t x, int32_t y, uint8_t value) { table_.set(x, y, value, uint8_t(defaultValue_)); }

  // Sub-pixel reads at 16.16 positions, by the interpolation option.
  uint32_t getValueAt(const IPoint& position) const;
  uint32_t getValueBilinear(const IPoint& position) const;
  uint32_t getValueBicubic(const IPoint& position) const;
  // The values at (x, y), (x + 1, y), (x, y + 1) and (x + 1, y + 1) for even
  // x and y; all four are the default value when the tile is absent, and so
  // is any value outside the plane.
  void get2x2(const IPoint& position, uint32_t values[4]) const;
  // The sum of the same four values shifted right by 2.
  uint32_t getAverage2x2(const IPoint& position) const;

  // Sets to 255 every pixel inside the closed outline through `points`.
  void fillPolygon(const IPointArray& points);
  // The outline clipped to the rows 0 to height, both included; empty for
  // fewer than 3 points or more than 65535.
  IPointArray clipPolygon(const IPointArray& points) const;
  // Scan-line fill of the rows 0 to height - 1 between pairs of edges.
  void fillEdges(const PolygonEdge* edges, std::size_t count, uint8_t value);

  // Lowers the pixels around the dab towards 510 / diameter x their distance
  // from its centre, inside `clip` (maximum excluded). Returns 0 when the
  // plain form meets a diameter of 0, else 1.
  int32_t drawGradientDab(const GradientDab& dab, const IRectangle& clip);

  // The block of this plane in the native document. Failures raise
  // IAccessError with message 3 (writing) or 4 (reading).
  void saveBitmap(std::ostream& stream) const;
  void loadBitmap(std::istream& stream, const char* version);

  // The pools of plane objects and of tiles; `tileBudget` bytes of tiles a
  // block of the tile pool.
  static void createPools(uint32_t tileBudget);
  static void destroyPools();
  static const Pool* tilePool() { return tilePool_; }

private:
  void drawPlainDab(const GradientDab& dab, int32_t size, const IRectangle& clip);

  TileTable<uint8_t> table_{tilePool_};
  uint32_t defaultValue_ = 0;
  char name_[kNameSize] = {};

  static Pool* objectPool_;
  static Pool* tilePool_;
};
