#include "imagestore/ChannelRecord.h"

#include "imagestore/NameField.h"

namespace {
constexpr std::size_t kNameOffset = 20;
}

void ChannelRecord::write(std::ostream& out) const {
  uint8_t bytes[kCurrentSize] = {};
  putField32(bytes, 0, flags);
  // y before x in each corner.
  putField32(bytes, 4, static_cast<uint32_t>(bounds.minY()));
  putField32(bytes, 8, static_cast<uint32_t>(bounds.minX()));
  putField32(bytes, 12, static_cast<uint32_t>(bounds.maxY()));
  putField32(bytes, 16, static_cast<uint32_t>(bounds.maxX()));
  storeUcsName(name, bytes + kNameOffset);
  out.write(reinterpret_cast<const char*>(bytes), kCurrentSize);
}

void ChannelRecord::read(std::istream& in, bool formatFlag) {
  const std::size_t size = formatFlag ? kCurrentSize : kOldSize;
  uint8_t bytes[kCurrentSize] = {};
  in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(size));
  flags = getField32(bytes, 0);
  auto coordinate = [&](std::size_t offset) { return static_cast<int32_t>(getField32(bytes, offset)); };
  bounds = IRectangle(coordinate(8), coordinate(4), coordinate(16), coordinate(12));
  if (formatFlag)
    loadUcsName(bytes + kNameOffset, name);
  else
    loadLocalName(bytes + kNameOffset, name);
}
