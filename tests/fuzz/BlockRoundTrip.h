#pragma once
// What both block fuzz targets share: the first input byte picks the
// document version, the rest is the block; a block that reads must write
// and read back equal.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/base/IException.h"

inline const char* const kFuzzVersions[] = {"010000", "020000", "030000", "040000", "050000", "000000"};

template <class Bitmap>
bool sameBitmap(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height() || std::strcmp(a.name(), b.name()) != 0) return false;
  for (uint32_t k = 0; k < a.tileCount(); ++k) {
    if ((a.tile(k) == nullptr) != (b.tile(k) == nullptr)) return false;
    if (a.tile(k) && std::memcmp(a.tile(k), b.tile(k), Bitmap::kTileBytes) != 0) return false;
  }
  return true;
}

// `make()` gives an empty bitmap to read into; `sameFill` compares the value
// of absent tiles.
template <class Make, class SameFill>
int readBlock(const uint8_t* data, size_t size, Make make, SameFill sameFill) {
  if (size < 1) return 0;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  auto bitmap = make();
  try {
    bitmap->loadBitmap(in, kFuzzVersions[data[0] % 6]);
  } catch (const IException&) {
    return 0;
  }
  std::stringstream stored;
  bitmap->saveBitmap(stored);
  auto again = make();
  again->loadBitmap(stored, "050000");
  if (!sameBitmap(*bitmap, *again) || !sameFill(*bitmap, *again)) __builtin_trap();
  return 0;
}
