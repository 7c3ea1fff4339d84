// The 8-bit plane block reader on arbitrary bytes. The first byte picks
// the document version; a block that reads must write and read back equal.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "imagestore/PoolBitmap.h"

namespace {
const char* const kVersions[] = {"010000", "020000", "030000", "040000", "050000", "000000"};

struct Pools {
  Pools() { PoolBitmap::createPools(4194604); }
};

bool samePlane(const PoolBitmap& a, const PoolBitmap& b) {
  if (a.width() != b.width() || a.height() != b.height() || a.defaultValue() != b.defaultValue() ||
      std::strcmp(a.name(), b.name()) != 0)
    return false;
  for (uint32_t k = 0; k < a.tileCount(); ++k) {
    if ((a.tile(k) == nullptr) != (b.tile(k) == nullptr)) return false;
    if (a.tile(k) && std::memcmp(a.tile(k), b.tile(k), PoolBitmap::kTileBytes) != 0) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Pools pools;
  if (size < 1) return 0;
  const char* version = kVersions[data[0] % 6];
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  PoolBitmap plane(ISize(0, 0), 0);
  try {
    plane.loadBitmap(in, version);
  } catch (const IException&) {
    return 0;
  }
  std::stringstream stored;
  plane.saveBitmap(stored);
  PoolBitmap again(ISize(0, 0), 0);
  again.loadBitmap(stored, "050000");
  if (!samePlane(plane, again)) __builtin_trap();
  return 0;
}
