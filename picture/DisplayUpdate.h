#pragma once
// Rebuilds a picture's display cache over a rectangle, tile by tile, with
// the tiles spread over every processor.
//
// Threads: the caller owns the cache. The workers write only the tiles
// handed to them, and every worker has ended when the call returns; the
// compose function they call must only read what it shares.
#include <cstdint>
#include <functional>

#include "imagestore/RgbaBitmap.h"
#include "platform/base/IRectangle.h"

// compose(x0, x1, y, words) sets words[0 .. x1 - x0 - 1], the cached pixels
// (x0, y) to (x1 - 1, y); a word it leaves keeps its cached value. It runs
// on worker threads; what it raises is passed on once all have ended.
using DisplayRowComposer = std::function<void(int32_t x0, int32_t x1, int32_t y, uint32_t* words)>;

// The part of `area` inside a bitmap of `width` x `height`.
IRectangle clipToPicture(const IRectangle& area, uint32_t width, uint32_t height);

// Calls compose for every row piece of every tile that `area` (clipped to
// the cache) touches, absent tiles first taken from the pool. Rows run from
// the bottom up within a tile; the tiles of a larger area are spread over
// every processor, those of a small one stay on the caller.
void updateDisplayTiles(RgbaBitmap& cache, const IRectangle& area, const DisplayRowComposer& compose);

// updateDisplayTiles with every row piece widened to the whole row of its
// tile within the cache (the vector loops then run without a remainder):
// the compose function changes only the pixels of `area` it means to, and
// may store the others back as they were, so no other thread may write
// those tiles meanwhile.
void updateDisplayTileRows(RgbaBitmap& cache, const IRectangle& area, const DisplayRowComposer& compose);
