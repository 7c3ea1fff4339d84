#pragma once
// The tile table under both tiled bitmaps: the grid of 64 x 64-pixel tiles
// of one pixel type, each taken from a tile pool and given back to it.
//
// Threads: as its owner; the pool takes its own lock.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imagestore/Pool.h"
#include "imagestore/TileGeometry.h"
#include "imagestore/Vore.h"
#include "platform/system/DosMemory.h"

template <class Word>
class TileTable {
public:
  static constexpr uint32_t kTilePixels = 64 * 64;
  static constexpr std::size_t kTileBytes = kTilePixels * sizeof(Word);

  // `pool` is the owner class's tile pool pointer.
  explicit TileTable(Pool*& pool) : pool_(pool) {}
  ~TileTable() { release(); }
  TileTable(const TileTable&) = delete;
  TileTable& operator=(const TileTable&) = delete;

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint32_t tilesAcross() const { return tilesAcross_; }
  uint32_t tilesDown() const { return tilesDown_; }
  uint32_t tileCount() const { return tileCount_; }
  Word* const* table() const { return tiles_; }
  Word* tile(uint32_t index) const { return tiles_ ? tiles_[index] : nullptr; }
  static uint32_t wordOf(int32_t x, int32_t y) { return static_cast<uint32_t>(((y & 63) << 6) | (x & 63)); }
  uint32_t indexOf(int32_t x, int32_t y) const {
    return (static_cast<uint32_t>(y) >> 6) * tilesAcross_ + (static_cast<uint32_t>(x) >> 6);
  }

  // Pixel (x, y) inside the grid; `fill` in an absent tile.
  Word at(int32_t x, int32_t y, Word fill) const {
    const Word* t = tiles_[indexOf(x, y)];
    return t ? t[wordOf(x, y)] : fill;
  }
  void set(int32_t x, int32_t y, Word value, Word fill) {
    const uint32_t index = indexOf(x, y);
    Word* t = tiles_[index] ? tiles_[index] : create(index, fill);
    t[wordOf(x, y)] = value;
  }

  // A new grid of absent tiles; the table first, so that a refusal leaves
  // the grid empty.
  void setGeometry(uint32_t width, uint32_t height) {
    release();
    const TileGeometry g = tileGeometry(width, height);
    tiles_ = g.tileCount ? static_cast<Word**>(allocMem(g.tileCount, sizeof(Word*), false)) : nullptr;
    width_ = width;
    height_ = height;
    tilesAcross_ = g.tilesAcross;
    tilesDown_ = g.tilesDown;
    tileCount_ = g.tileCount;
  }

  // Takes a tile for an absent index and fills it.
  Word* create(uint32_t index, Word fill) {
    Word* t = take();
    std::fill(t, t + kTilePixels, fill);
    tiles_[index] = t;
    return t;
  }
  // Takes a tile for an absent index, its contents undefined.
  Word* adopt(uint32_t index) { return tiles_[index] = take(); }
  void drop(uint32_t index) {
    if (tiles_[index]) pool_->release(tiles_[index]);
    tiles_[index] = nullptr;
  }

  void clear() {
    for (uint32_t k = 0; tiles_ && k < tileCount_; ++k) drop(k);
  }
  // Every tile given back, the table freed, the geometry zero.
  void release() {
    clear();
    if (tiles_) DosFreeMem(tiles_);
    tiles_ = nullptr;
    width_ = height_ = tilesAcross_ = tilesDown_ = tileCount_ = 0;
  }

  // Same geometry and a copy of every present tile of `other`.
  void copyFrom(const TileTable& other) {
    setGeometry(other.width_, other.height_);
    for (uint32_t k = 0; k < tileCount_; ++k)
      if (other.tiles_[k]) std::memcpy(adopt(k), other.tiles_[k], kTileBytes);
  }
  // As copyFrom; a grid of the same size keeps its tiles where `other` has
  // one and gives back those that `other` lacks.
  void assign(const TileTable& other) {
    if (!tiles_ || width_ != other.width_ || height_ != other.height_) {
      copyFrom(other);
      return;
    }
    for (uint32_t k = 0; k < tileCount_; ++k) {
      if (!other.tiles_[k]) {
        drop(k);
        continue;
      }
      if (!tiles_[k]) adopt(k);
      std::memcpy(tiles_[k], other.tiles_[k], kTileBytes);
    }
  }

private:
  Word* take() { return static_cast<Word*>(pool_->alloc()); }

  Word** tiles_ = nullptr;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t tilesDown_ = 0;
  uint32_t tilesAcross_ = 0;
  uint32_t tileCount_ = 0;
  Pool*& pool_;
};
