#pragma once
// The tile grid of a tiled bitmap of 64 x 64-pixel tiles, and the
// little-endian fields of the stored blocks.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Stored tiles are the in-memory tiles byte for byte.
static_assert(std::endian::native == std::endian::little, "tiles are stored in memory order");

struct TileGeometry {
  uint32_t tilesAcross;
  uint32_t tilesDown;
  uint32_t tileCount;
};

// The largest side of a picture.
inline constexpr uint32_t kMaxPictureSide = 32767;

inline TileGeometry tileGeometry(uint32_t width, uint32_t height) {
  const uint32_t across = static_cast<uint32_t>((uint64_t{width} + 63) >> 6);
  const uint32_t down = static_cast<uint32_t>((uint64_t{height} + 63) >> 6);
  return TileGeometry{across, down, across * down};
}

inline uint32_t readField(const uint8_t* bytes, std::size_t offset) {
  uint32_t value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

inline void writeField(uint8_t* bytes, std::size_t offset, uint32_t value) {
  std::memcpy(bytes + offset, &value, sizeof value);
}

// Both block kinds begin with width, height, tiles across, tiles down, tile
// count, the fill or default value and the number of stored tiles.
inline constexpr std::size_t kBlockHeaderSize = 60;
inline constexpr std::size_t kBlockNameOffset = 28;

// True when the geometry of a stored header is that of a picture the
// program can hold and at most tile-count records follow.
inline bool blockHeaderIsSound(const uint8_t* header) {
  const uint32_t width = readField(header, 0);
  const uint32_t height = readField(header, 4);
  if (width > kMaxPictureSide || height > kMaxPictureSide) return false;
  const TileGeometry g = tileGeometry(width, height);
  return readField(header, 8) == g.tilesAcross && readField(header, 12) == g.tilesDown &&
         readField(header, 16) == g.tileCount && readField(header, 24) <= g.tileCount;
}

// The text of a stored name field, at most `maxLength` characters.
inline std::size_t storedNameLength(const uint8_t* field, std::size_t maxLength) {
  std::size_t n = 0;
  while (n < maxLength && field[n] != 0) ++n;
  return n;
}

// Takes the text of a stored name field into a name of nameSize bytes.
inline void takeStoredName(char* name, std::size_t nameSize, const uint8_t* field) {
  std::memset(name, 0, nameSize);
  std::memcpy(name, field, storedNameLength(field, nameSize - 1));
}

inline bool isVersion(const char* version, const char* wanted) {
  return version && std::strcmp(version, wanted) == 0;
}
