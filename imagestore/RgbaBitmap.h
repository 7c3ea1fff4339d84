#pragma once
// The 32-bit image under every raster sheet, the floating selection and a
// picture's display cache: 64 x 64-pixel tiles that exist only once
// written; an absent tile reads everywhere as the fill colour.
//
// A pixel is the word alpha << 24 | red << 16 | green << 8 | blue. Pixel
// (x, y) lives in tile (y >> 6) x tilesAcross + (x >> 6) at word
// ((y & 63) << 6) | (x & 63); row 0 is the bottom row.
//
// Threads: a bitmap has no lock. It belongs to its picture, which one thread
// changes at a time (the main window stays disabled while a job or a tool
// worker runs); the tile and object pools take their own locks.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

#include "imagestore/Pool.h"
#include "imagestore/TileTable.h"
#include "platform/base/IPoint.h"
#include "platform/base/IString.h"

// The value with its four bytes in reverse order.
inline uint32_t byteSwap(uint32_t value) { return __builtin_bswap32(value); }

class RgbaBitmap {
public:
  VL_POOLED_CLASS(RgbaBitmap, objectPool_)

  static constexpr uint32_t kTilePixels = TileTable<uint32_t>::kTilePixels;
  static constexpr std::size_t kTileBytes = TileTable<uint32_t>::kTileBytes;
  static constexpr std::size_t kNameSize = 16;

  // Every field zero and no tile table: the block reader fills it.
  RgbaBitmap();
  RgbaBitmap(const ISize& size, uint32_t fillColor);
  RgbaBitmap(const RgbaBitmap& other);
  RgbaBitmap& operator=(const RgbaBitmap& other);
  virtual ~RgbaBitmap();

  uint32_t width() const { return table_.width(); }
  uint32_t height() const { return table_.height(); }
  uint32_t tilesAcross() const { return table_.tilesAcross(); }
  uint32_t tilesDown() const { return table_.tilesDown(); }
  uint32_t tileCount() const { return table_.tileCount(); }
  uint32_t fillColor() const { return fillColor_; }
  const char* name() const { return name_; }
  // Cut to 15 characters.
  void setName(const IString& name);

  // The tile at `index`, null while it is absent.
  uint32_t* tile(uint32_t index) const { return table_.tile(index); }
  uint32_t* const* tileTable() const { return table_.table(); }
  // Takes a tile from the pool for an absent index and fills it with the
  // fill colour.
  uint32_t* createTile(uint32_t index);
  // Gives every tile back; the image then reads as the fill colour.
  void clear();
  // Gives back every tile whose pixels all have alpha 0.
  void compact();

  // Pixel (x, y) inside the bitmap; the fill colour in an absent tile.
  uint32_t pixel(int32_t x, int32_t y) const { return table_.at(x, y, fillColor_); }
  // Where pixel (x, y) inside the bitmap is kept; null in an absent tile.
  const uint32_t* pixelAddress(int32_t x, int32_t y) const {
    const uint32_t* t = table_.tile(table_.indexOf(x, y));
    return t ? t + TileTable<uint32_t>::wordOf(x, y) : nullptr;
  }
  // Writes pixel (x, y) inside the bitmap, creating its tile when absent.
  void setPixel(int32_t x, int32_t y, uint32_t value) { table_.set(x, y, value, fillColor_); }

  // Sub-pixel reads at 16.16 positions, by the interpolation option.
  uint32_t getPixelAt(const IPoint& position) const;
  uint32_t getPixelBilinear(const IPoint& position) const;
  uint32_t getPixelBicubic(const IPoint& position) const;
  // getPixelAt at (xs[k], y) into out[k] for every k below count, the
  // option read once.
  void getPixelsAt(const int32_t* xs, uint32_t count, int32_t y, uint32_t* out) const;

  // The block of this bitmap in the native document. Failures raise
  // IAccessError with message 3 (writing) or 4 (reading).
  void saveBitmap(std::ostream& stream) const;
  void loadBitmap(std::istream& stream, const char* version);

  // The pools of bitmap objects and of tiles; `tileBudget` bytes of tiles
  // a block of the tile pool.
  static void createPools(uint32_t tileBudget);
  static void destroyPools();
  static const Pool* tilePool() { return tilePool_; }

private:
  void loadBitmapOldVersion(std::istream& stream, const char* version);

  TileTable<uint32_t> table_{tilePool_};
  uint32_t fillColor_ = 0;
  char name_[kNameSize] = {};

  static Pool* objectPool_;
  static Pool* tilePool_;
};
