// The colour bitmap block reader on arbitrary bytes.
#include <memory>

#include "BlockRoundTrip.h"
#include "imagestore/RgbaBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool pools = (RgbaBitmap::createPools(16777216), true);
  (void)pools;
  // sameBitmap sees only that a tile is absent in both, not what colour it stands for, so the fill
  // colour is compared here.
  return readBlock(
      data, size, [] { return std::make_unique<RgbaBitmap>(); },
      [](const RgbaBitmap& a, const RgbaBitmap& b) { return a.fillColor() == b.fillColor(); });
}
