// The 8-bit plane block reader on arbitrary bytes.
#include <memory>

#include "BlockRoundTrip.h"
#include "imagestore/PoolBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The comma expression runs createPools once, on the first input, and never for later ones;
  // readBlock needs the pools before it makes a bitmap.
  static const bool pools = (PoolBitmap::createPools(4194604), true);
  (void)pools;
  return readBlock(
      data, size, [] { return std::make_unique<PoolBitmap>(ISize(0, 0), 0); },
      [](const PoolBitmap& a, const PoolBitmap& b) { return a.defaultValue() == b.defaultValue(); });
}
