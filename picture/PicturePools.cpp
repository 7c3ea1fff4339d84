/*
 * Sets up and tears down the object pools behind pictures through each class's static functions,
 * with teardown mirroring setup step by step.
 */
#include "picture/PicturePools.h"

#include "imagestore/Channel.h"
#include "imagestore/PathSheet.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/SelectedArea.h"
#include "imagestore/Sheet.h"
#include "picture/Picture.h"

namespace {
// Bytes of tiles a block of the 8-bit and the 32-bit tile pool.
constexpr uint32_t kPlaneTileBudget = 4194604;
// About four times the 8-bit budget, as a 32-bit pixel takes four bytes instead of one, so a block
// of either pool covers roughly as many pixels.
constexpr uint32_t kColorTileBudget = 16777216;
}  // namespace

void createPicturePools() {
  Picture::createPool();
  Sheet::createPool();
  SelectedArea::createPool();
  Channel::createPool();
  PoolBitmap::createPools(kPlaneTileBudget);
  RgbaBitmap::createPools(kColorTileBudget);
  PathSheet::createPool();
}

void destroyPicturePools() {
  PathSheet::deletePool();
  RgbaBitmap::destroyPools();
  PoolBitmap::destroyPools();
  Channel::destroyPool();
  SelectedArea::destroyPool();
  Sheet::destroyPool();
  Picture::deletePool();
}
