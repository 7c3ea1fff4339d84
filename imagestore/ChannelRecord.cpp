/*
 * Converts a channel's flags, bounds and name to and from a fixed-size record, gathered in one
 * buffer so that each direction is a single stream call. Neither direction raises an error itself;
 * the stream's state carries a failure on to the caller.
 */
#include "imagestore/ChannelRecord.h"

#include "imagestore/NameField.h"
#include "imagestore/TileGeometry.h"

namespace {
// The name follows five 4-byte fields: the flags and four coordinates.
constexpr std::size_t kNameOffset = 20;
}

void ChannelRecord::write(std::ostream& out) const {
  uint8_t bytes[kCurrentSize] = {};
  writeField(bytes, 0, flags);
  // y before x in each corner.
  writeField(bytes, 4, static_cast<uint32_t>(bounds.minY()));
  writeField(bytes, 8, static_cast<uint32_t>(bounds.minX()));
  writeField(bytes, 12, static_cast<uint32_t>(bounds.maxY()));
  writeField(bytes, 16, static_cast<uint32_t>(bounds.maxX()));
  storeUcsName(name, bytes + kNameOffset);
  out.write(reinterpret_cast<const char*>(bytes), kCurrentSize);
}

void ChannelRecord::read(std::istream& in, bool formatFlag) {
  const std::size_t size = formatFlag ? kCurrentSize : kOldSize;
  // Zeroed first, so fields that a short read does not reach come out as 0.
  uint8_t bytes[kCurrentSize] = {};
  in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(size));
  flags = readField(bytes, 0);
  auto coordinate = [&](std::size_t offset) { return static_cast<int32_t>(readField(bytes, offset)); };
  bounds = IRectangle(coordinate(8), coordinate(4), coordinate(16), coordinate(12));
  if (formatFlag)
    loadUcsName(bytes + kNameOffset, name);
  else
    loadLocalName(bytes + kNameOffset, name);
}
