#pragma once
// Reading and writing the tile records that both block kinds share: tile
// index, length of the zlib data, the data. Each step that fails raises
// IAccessError with the block's message (3 writing, 4 reading) and the
// location of that step.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "imagestore/TileCodec.h"
#include "imagestore/TileGeometry.h"
#include "imagestore/TileTable.h"
#include "imagestore/Vore.h"
#include "platform/system/DosMemory.h"

// Where the steps of one block function report their failures.
struct BlockSteps {
  const char* unit;
  const char* function;
  uint32_t recordLine;  // index and length written or read
  uint32_t dataLine;    // compressed data written or read
  uint32_t codecLine;   // tile compressed or expanded
};

[[noreturn]] inline void failBlock(uint32_t message, const char* unit, const char* function, uint32_t line) {
  throwMessage<IAccessError>(message, IExceptionLocation{unit, function, line});
}

inline bool readBytes(std::istream& in, void* to, std::size_t count) {
  in.read(static_cast<char*>(to), static_cast<std::streamsize>(count));
  return static_cast<bool>(in);
}

// Goes past `count` bytes: a seek where the stream can tell its length (a
// stream too short fails), else a read. False, as readBytes, when fewer
// bytes are left.
inline bool skipBytes(std::istream& in, std::streamsize count) {
  const std::istream::pos_type at = in.tellg();
  if (at != std::istream::pos_type(-1)) {
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    if (in && end != std::istream::pos_type(-1)) {
      if (end - at < count) {
        in.setstate(std::ios::failbit);
        return false;
      }
      return static_cast<bool>(in.seekg(at + std::streamoff(count)));
    }
    in.clear();
    in.seekg(at);
  }
  return in.ignore(count) && in.gcount() == count;
}

inline bool writeBytes(std::ostream& out, const void* from, std::size_t count) {
  out.write(static_cast<const char*>(from), static_cast<std::streamsize>(count));
  return static_cast<bool>(out);
}

// The bytes from the read position to the end, or the largest count when
// the stream cannot tell.
inline uint64_t streamBytesLeft(std::istream& in) {
  const std::istream::pos_type here = in.tellg();
  if (here == std::istream::pos_type(-1)) return std::numeric_limits<uint64_t>::max();
  in.seekg(0, std::ios::end);
  const std::istream::pos_type end = in.tellg();
  in.seekg(here);
  if (end == std::istream::pos_type(-1) || !in || end < here) {
    in.clear();
    in.seekg(here);
    return std::numeric_limits<uint64_t>::max();
  }
  return uint64_t(end - here);
}

// The two 32-bit fields `skip` bytes after the stream's position (a
// record's or a block's width and height); the position is left where it
// was. False when the stream cannot go back, and then nothing is known.
inline bool peekSize(std::istream& in, uint32_t& width, uint32_t& height, std::size_t skip = 0) {
  const std::istream::pos_type at = in.tellg();
  if (at == std::istream::pos_type(-1)) return false;
  uint8_t fields[8];
  const bool read = in.seekg(static_cast<std::streamoff>(skip), std::ios::cur) && readBytes(in, fields, sizeof fields);
  in.clear();
  in.seekg(at);
  if (!read || !in) return false;
  width = readField(fields, 0);
  height = readField(fields, 4);
  return true;
}

// Refuses a block whose `tiles` tiles of `tileBytes` need more memory than
// the system can give, with IOutOfMemory (message 8), before any is made.
inline void checkTileMemory(uint64_t tiles, std::size_t tileBytes, const char* unit, const char* function,
                            uint32_t line) {
  if (!memoryAvailable(tiles * tileBytes))
    throwMessage<IOutOfMemory>(8, IExceptionLocation{unit, function, line});
}

// One record per present tile, in ascending index; the tiles are compressed
// on worker threads into at most outputLimit bytes each.
template <class Word>
void writeTileRecords(std::ostream& out, const TileTable<Word>& table, std::size_t outputLimit,
                      const BlockSteps& steps) {
  compressTiles(presentTiles(table.table(), table.tileCount()), TileTable<Word>::kTileBytes, outputLimit,
                [&](uint32_t index, const uint8_t* data, std::size_t length, bool ok) {
                  if (!ok) failBlock(3, steps.unit, steps.function, steps.codecLine);
                  uint8_t record[8];
                  writeField(record, 0, index);
                  writeField(record, 4, static_cast<uint32_t>(length));
                  if (!writeBytes(out, record, sizeof record)) failBlock(3, steps.unit, steps.function, steps.recordLine);
                  if (!writeBytes(out, data, length)) failBlock(3, steps.unit, steps.function, steps.dataLine);
                });
}

// Reads `stored` records into a table of absent tiles, in any order. An
// index outside the table or seen before, a length of 0 or above
// `longestStream`, and data that does not expand to exactly one tile are
// refused. The records are read and expanded by the team of the current
// expander scope, or of one for this block; a failure names the first bad
// record in the order of the block.
template <class Word>
void readTileRecords(std::istream& in, uint32_t stored, TileTable<Word>& table, std::size_t longestStream,
                     bool swapWords, const BlockSteps& steps) {
  checkTileMemory(stored, TileTable<Word>::kTileBytes, steps.unit, steps.function, steps.recordLine);
  std::optional<TileExpander> own;
  TileExpander* expander = TileExpander::current();
  if (!expander) expander = &own.emplace(stored);
  const TileExpander::Block block{stored,
                                  table.tileCount(),
                                  longestStream,
                                  TileTable<Word>::kTileBytes,
                                  swapWords,
                                  [](void* t, uint32_t index) -> void* { return static_cast<TileTable<Word>*>(t)->adopt(index); },
                                  &table};
  switch (expander->readBlock(in, block)) {
    case TileExpander::Outcome::kRead:
      return;
    case TileExpander::Outcome::kBadRecord:
      failBlock(4, steps.unit, steps.function, steps.recordLine);
    case TileExpander::Outcome::kShortData:
      failBlock(4, steps.unit, steps.function, steps.dataLine);
    case TileExpander::Outcome::kBadData:
      failBlock(4, steps.unit, steps.function, steps.codecLine);
  }
}

// A header of the present tile count: the seven integers and the name.
template <class Word>
void putBlockHeader(uint8_t* header, const TileTable<Word>& table, uint32_t fill, const char* name) {
  uint32_t present = 0;
  for (uint32_t k = 0; k < table.tileCount(); ++k) present += table.tile(k) != nullptr;
  writeField(header, 0, table.width());
  writeField(header, 4, table.height());
  writeField(header, 8, table.tilesAcross());
  writeField(header, 12, table.tilesDown());
  writeField(header, 16, table.tileCount());
  writeField(header, 20, fill);
  writeField(header, 24, present);
  std::memcpy(header + kBlockNameOffset, name, std::strlen(name));
}
