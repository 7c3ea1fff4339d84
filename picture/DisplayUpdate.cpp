/*
 * Recomposes the cached pixels under a rectangle. Both update functions clip the rectangle to the
 * cache, number the tiles it touches row by row and run one step for each number, on the caller or
 * in parallel. Different numbers map to different tiles, so no two steps write the same words.
 */
#include "picture/DisplayUpdate.h"

#include <algorithm>

#include "imagestore/ParallelTiles.h"

namespace {
// Up to a 256-pixel dab's 25 tiles: composing them costs less than
// starting the workers.
constexpr uint32_t kTilesOnCaller = 32;
}  // namespace

IRectangle clipToPicture(const IRectangle& area, uint32_t width, uint32_t height) {
  return area & IRectangle(0, 0, ICoordinate(width), ICoordinate(height));
}

namespace {
// With `wholeRows` each row piece is widened to its tile's row (within the
// cache's width).
void updateTiles(RgbaBitmap& cache, const IRectangle& area, const DisplayRowComposer& compose, bool wholeRows) {
  const IRectangle r = clipToPicture(area, cache.width(), cache.height());
  if (r.isEmpty()) return;
  // The maximum sides are exclusive, hence the - 1: x from 60 to 130 ends at pixel 129 and touches
  // tile columns 0 to 2, while an end of 128 stops at column 1. An empty area must have returned
  // before this.
  const uint32_t tx0 = uint32_t(r.minX()) >> 6, tx1 = uint32_t(r.maxX() - 1) >> 6;
  const uint32_t ty0 = uint32_t(r.minY()) >> 6, ty1 = uint32_t(r.maxY() - 1) >> 6;
  const uint32_t across = tx1 - tx0 + 1;
  const uint32_t tiles = across * (ty1 - ty0 + 1);
  const int32_t width = int32_t(cache.width());
  auto composeTile = [&](uint32_t k) {
    const uint32_t tx = tx0 + k % across, ty = ty0 + k / across;
    const uint32_t index = ty * cache.tilesAcross() + tx;
    uint32_t* tile = cache.tile(index);
    if (!tile) tile = cache.createTile(index);
    const int32_t left = int32_t(tx << 6), right = std::min(width, int32_t((tx + 1) << 6));
    const int32_t x0 = wholeRows ? left : std::max(r.minX(), left);
    const int32_t x1 = wholeRows ? right : std::min(r.maxX(), right);
    const int32_t y0 = std::max(r.minY(), int32_t(ty << 6)), y1 = std::min(r.maxY(), int32_t((ty + 1) << 6));
    // A tile row is 64 words, so pixel (70, 130) is word (2 << 6) + 6 = 134 of its tile.
    for (int32_t y = y0; y < y1; ++y) compose(x0, x1, y, tile + ((y & 63) << 6) + (x0 & 63));
  };
  if (tiles <= kTilesOnCaller) {
    for (uint32_t k = 0; k < tiles; ++k) composeTile(k);
    return;
  }
  forEachIndexInParallel(tiles, composeTile);
}
}  // namespace

void updateDisplayTiles(RgbaBitmap& cache, const IRectangle& area, const DisplayRowComposer& compose) {
  updateTiles(cache, area, compose, false);
}

void updateDisplayTileRows(RgbaBitmap& cache, const IRectangle& area, const DisplayRowComposer& compose) {
  updateTiles(cache, area, compose, true);
}
