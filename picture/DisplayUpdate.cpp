#include "picture/DisplayUpdate.h"

#include <algorithm>
#include <vector>

#include "imagestore/TileCodec.h"

IRectangle clipToPicture(const IRectangle& area, uint32_t width, uint32_t height) {
  return area & IRectangle(0, 0, ICoordinate(width), ICoordinate(height));
}

void updateDisplayTiles(RgbaBitmap& cache, const IRectangle& area, const DisplayRowComposer& compose) {
  const IRectangle r = clipToPicture(area, cache.width(), cache.height());
  if (r.isEmpty()) return;
  const uint32_t tx0 = uint32_t(r.minX()) >> 6, tx1 = uint32_t(r.maxX() - 1) >> 6;
  const uint32_t ty0 = uint32_t(r.minY()) >> 6, ty1 = uint32_t(r.maxY() - 1) >> 6;
  const uint32_t across = tx1 - tx0 + 1;
  const std::size_t tiles = std::size_t(across) * (ty1 - ty0 + 1);

  auto indexOf = [&](std::size_t k) { return (ty0 + uint32_t(k / across)) * cache.tilesAcross() + tx0 + uint32_t(k % across); };
  // Tiles are taken on the calling thread, so that an exhausted pool
  // raises here and never on a worker.
  for (std::size_t k = 0; k < tiles; ++k)
    if (!cache.tile(indexOf(k))) cache.createTile(indexOf(k));

  auto runTile = [&](std::size_t k) {
    const uint32_t tx = tx0 + uint32_t(k % across), ty = ty0 + uint32_t(k / across);
    uint32_t* tile = cache.tile(indexOf(k));
    const int32_t x0 = std::max(r.minX(), int32_t(tx << 6)), x1 = std::min(r.maxX(), int32_t((tx + 1) << 6));
    const int32_t y0 = std::max(r.minY(), int32_t(ty << 6)), y1 = std::min(r.maxY(), int32_t((ty + 1) << 6));
    for (int32_t y = y0; y < y1; ++y) compose(x0, x1, y, tile + ((y & 63) << 6) + (x0 & 63));
  };

  const std::size_t workers = std::min(workerCount(), tiles) - 1;
  if (workers == 0) {
    for (std::size_t k = 0; k < tiles; ++k) runTile(k);
    return;
  }
  WorkerTeam team(workers);
  team.start(tiles, runTile);
  team.wait();
}
