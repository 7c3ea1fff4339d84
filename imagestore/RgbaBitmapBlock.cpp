// The colour bitmap block of the native document: a 60-byte header and one
// record (index, length, zlib data) per present tile; before version
// "030000", four 8-bit plane blocks for red, green, blue and alpha.
#include <cstring>
#include <vector>

#include "imagestore/BlockIo.h"
#include "imagestore/RgbaBitmap.h"

namespace {
constexpr const char* kUnit = "RgbaBitmap";
constexpr const char* kSave = "RgbaBitmap::saveBitmap(ofstream&)";
constexpr const char* kLoad = "RgbaBitmap::loadBitmap(ifstream&,const char*)";
constexpr const char* kLoadOld = "RgbaBitmap::loadBitmapOldVersion(ifstream&,const char*)";

constexpr std::size_t kByteOrderOffset = 44;
// The writer's output limit per tile.
constexpr std::size_t kCompressLimit = 32768;
// A zlib stream of one tile is never longer than these.
constexpr std::size_t kLongestTileStream = 16512;
constexpr std::size_t kPlaneTileBytes = 4096;
constexpr std::size_t kLongestPlaneStream = 4128;

[[noreturn]] void fail(uint32_t message, const char* function, uint32_t line) {
  failBlock(message, kUnit, function, line);
}
}  // namespace

void RgbaBitmap::saveBitmap(std::ostream& out) const {
  uint8_t header[kBlockHeaderSize] = {};
  putBlockHeader(header, table_, fillColor_, name_);
  header[kByteOrderOffset] = 1;
  if (!writeBytes(out, header, sizeof header)) fail(3, kSave, 233);
  if (!out.flush()) fail(3, kSave, 239);
  writeTileRecords(out, table_, kCompressLimit, BlockSteps{kUnit, kSave, 259, 265, 251});
}

void RgbaBitmap::loadBitmap(std::istream& in, const char* version) {
  if (isVersion(version, "010000") || isVersion(version, "020000")) {
    loadBitmapOldVersion(in, version);
    return;
  }
  uint8_t header[kBlockHeaderSize];
  if (!readBytes(in, header, sizeof header) || !blockHeaderIsSound(header)) fail(4, kLoad, 289);
  table_.setGeometry(readField(header, 0), readField(header, 4));
  const uint8_t byteOrder = header[kByteOrderOffset];
  fillColor_ = byteOrder == 0 ? byteSwap(readField(header, 20)) : readField(header, 20);
  takeStoredName(name_, kNameSize, header + kBlockNameOffset);
  if (!isVersion(version, "030000") && !isVersion(version, "040000") && !isVersion(version, "050000")) return;

  // Any flag but 1 marks pixel words of the other byte order.
  readTileRecords(in, readField(header, 24), table_, kLongestTileStream, byteOrder != 1,
                  BlockSteps{kUnit, kLoad, 317, 324, 330});
}

void RgbaBitmap::loadBitmapOldVersion(std::istream& in, const char* version) {
  const bool raw = isVersion(version, "010000");
  // The bit of the pixel word that each plane block fills, red first.
  constexpr uint32_t kShifts[4] = {16, 8, 0, 24};
  uint32_t defaults[4] = {};
  // Per tile, bit p is set once plane p stored it.
  std::vector<uint8_t> storedBy;
  std::vector<uint8_t> plane(kPlaneTileBytes);
  std::vector<uint8_t> data(kLongestPlaneStream);
  for (uint32_t p = 0; p < 4; ++p) {
    uint8_t header[kBlockHeaderSize];
    if (!readBytes(in, header, sizeof header) || !blockHeaderIsSound(header)) fail(4, kLoadOld, 365);
    const uint32_t defaultValue = readField(header, 20);
    if (defaultValue > 255) fail(4, kLoadOld, 365);
    if (p == 0) {
      table_.setGeometry(readField(header, 0), readField(header, 4));
      takeStoredName(name_, kNameSize, header + kBlockNameOffset);
      fillColor_ = 0;
      storedBy.assign(table_.tileCount(), 0);
    } else if (readField(header, 0) != table_.width() || readField(header, 4) != table_.height()) {
      fail(4, kLoadOld, 365);
    }
    defaults[p] = defaultValue;
    fillColor_ |= defaultValue << kShifts[p];
    const uint32_t stored = readField(header, 24);
    // Each plane's tiles may be the first to make colour tiles.
    checkTileMemory(stored, kTilePixels * sizeof(uint32_t), kUnit, kLoadOld, 365);
    for (uint32_t k = 0; k < stored; ++k) {
      uint32_t index;
      if (raw) {
        uint8_t record[4];
        if (!readBytes(in, record, sizeof record)) fail(4, kLoadOld, 394);
        index = readField(record, 0);
        if (index >= table_.tileCount() || (storedBy[index] & (1u << p))) fail(4, kLoadOld, 394);
        if (!readBytes(in, plane.data(), kPlaneTileBytes)) fail(4, kLoadOld, 403);
      } else {
        uint8_t record[8];
        if (!readBytes(in, record, sizeof record)) fail(4, kLoadOld, 425);
        index = readField(record, 0);
        const uint32_t length = readField(record, 4);
        if (index >= table_.tileCount() || (storedBy[index] & (1u << p)) || length == 0 ||
            length > kLongestPlaneStream)
          fail(4, kLoadOld, 425);
        if (!readBytes(in, data.data(), length)) fail(4, kLoadOld, 434);
        if (!expandTile(data.data(), length, plane.data(), kPlaneTileBytes)) fail(4, kLoadOld, 440);
      }
      // Whichever plane stores a tile first creates it.
      uint32_t* t = table_.tile(index) ? table_.tile(index) : createTile(index);
      const uint32_t keep = ~(255u << kShifts[p]);
      for (std::size_t i = 0; i < kTilePixels; ++i) t[i] = (t[i] & keep) | (uint32_t{plane[i]} << kShifts[p]);
      storedBy[index] |= static_cast<uint8_t>(1u << p);
    }
  }
  // A plane that did not store a present tile stands for its default there.
  for (uint32_t index = 0; index < table_.tileCount(); ++index) {
    uint32_t* t = table_.tile(index);
    if (!t || storedBy[index] == 15) continue;
    for (uint32_t p = 0; p < 4; ++p) {
      if (storedBy[index] & (1u << p)) continue;
      const uint32_t keep = ~(255u << kShifts[p]);
      for (std::size_t i = 0; i < kTilePixels; ++i) t[i] = (t[i] & keep) | (defaults[p] << kShifts[p]);
    }
  }
}
