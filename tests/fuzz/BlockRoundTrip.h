#pragma once
// What both block fuzz targets share: the first input byte picks the
// document version, the rest is the block; a block ends the same read from
// memory and from a file, and a block that reads must write and read back
// equal.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "MemoryFile.h"
#include "platform/base/IException.h"
#include "platform/system/FileInBuffer.h"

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

// How a read ended: 0 when it read, else the message and the line.
struct ReadEnd {
  uint32_t message = 0;
  uint32_t line = 0;
  bool operator==(const ReadEnd&) const = default;
};

template <class Bitmap>
ReadEnd readInto(Bitmap& bitmap, std::istream& in, const char* version) {
  try {
    bitmap.loadBitmap(in, version);
  } catch (const IException& e) {
    return ReadEnd{e.errorId(), e.locationCount() ? e.locationAtIndex(0).lineNumber : 0};
  }
  return {};
}

// `make()` gives an empty bitmap to read into; `sameFill` compares the value
// of absent tiles. Read from memory and from a file, a block ends the same.
template <class Make, class SameFill>
int readBlock(const uint8_t* data, size_t size, Make make, SameFill sameFill) {
  if (size < 1) return 0;
  const char* version = kFuzzVersions[data[0] % 6];
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  auto bitmap = make();
  const ReadEnd fromMemory = readInto(*bitmap, in, version);
  FileInBuffer file;
  if (!file.open(memoryFile(data + 1, size - 1).c_str())) __builtin_trap();
  std::istream fileIn(&file);
  auto fromFile = make();
  if (!(readInto(*fromFile, fileIn, version) == fromMemory)) __builtin_trap();
  if (fromMemory.message != 0) return 0;
  if (!sameBitmap(*bitmap, *fromFile) || !sameFill(*bitmap, *fromFile)) __builtin_trap();
  std::stringstream stored;
  bitmap->saveBitmap(stored);
  auto again = make();
  again->loadBitmap(stored, "050000");
  if (!sameBitmap(*bitmap, *again) || !sameFill(*bitmap, *again)) __builtin_trap();
  return 0;
}
