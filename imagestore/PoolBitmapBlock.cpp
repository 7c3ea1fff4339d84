// The 8-bit plane block of the native document: a 60-byte header and one
// record per present tile, raw in version "010000", compressed with zlib
// from "020000" on.
#include <cstring>
#include <vector>

#include "imagestore/BlockIo.h"
#include "imagestore/PoolBitmap.h"

namespace {
constexpr const char* kUnit = "PoolBitmap";
constexpr const char* kSave = "PoolBitmap::saveBitmap(ofstream&)";
constexpr const char* kLoad = "PoolBitmap::loadBitmap(ifstream&,const char*)";

// The writer's output limit per tile.
constexpr std::size_t kCompressLimit = 8192;
// A zlib stream of one tile is never longer than this.
constexpr std::size_t kLongestTileStream = 4128;

[[noreturn]] void fail(uint32_t message, const char* function, uint32_t line) {
  failBlock(message, kUnit, function, line);
}
}  // namespace

void PoolBitmap::saveBitmap(std::ostream& out) const {
  uint8_t header[kBlockHeaderSize] = {};
  putBlockHeader(header, table_, defaultValue_, name_);
  if (!writeBytes(out, header, sizeof header)) fail(3, kSave, 384);
  if (!out.flush()) fail(3, kSave, 390);
  writeTileRecords(out, table_, kCompressLimit, BlockSteps{kUnit, kSave, 409, 415, 401});
}

void PoolBitmap::loadBitmap(std::istream& in, const char* version) {
  uint8_t header[kBlockHeaderSize];
  if (!readBytes(in, header, sizeof header) || !blockHeaderIsSound(header) || readField(header, 20) > 255)
    fail(4, kLoad, 435);
  table_.setGeometry(readField(header, 0), readField(header, 4));
  defaultValue_ = readField(header, 20);
  takeStoredName(name_, kNameSize, header + kBlockNameOffset);
  const uint32_t stored = readField(header, 24);
  if (isVersion(version, "010000")) {
    checkTileMemory(stored, kTileBytes, kUnit, kLoad, 455);
    for (uint32_t k = 0; k < stored; ++k) {
      uint8_t record[4];
      if (!readBytes(in, record, sizeof record)) fail(4, kLoad, 455);
      const uint32_t index = readField(record, 0);
      if (index >= table_.tileCount() || table_.tile(index)) fail(4, kLoad, 455);
      if (!readBytes(in, table_.adopt(index), kTileBytes)) fail(4, kLoad, 462);
    }
  } else if (isVersion(version, "020000") || isVersion(version, "030000") || isVersion(version, "040000") ||
             isVersion(version, "050000")) {
    readTileRecords(in, stored, table_, kLongestTileStream, false, BlockSteps{kUnit, kLoad, 477, 484, 490});
  }
}
