#include "imagestore/SheetRecord.h"

#include <cstring>

#include "imagestore/NameField.h"

namespace {
constexpr std::size_t kNameOffset = 12;
// Flags of the two older forms.
constexpr uint32_t kPreserveBit = 1;
constexpr uint32_t kLinkedBit = 2;
}  // namespace

std::size_t SheetRecord::formSize(const char* version, bool formatFlag) {
  if (version && std::strcmp(version, "050000") == 0) return kCurrentSize;
  return formatFlag ? kMiddleSize : kOldestSize;
}

void SheetRecord::write(std::ostream& out) const {
  uint8_t bytes[kCurrentSize] = {};
  putField32(bytes, 0, width);
  putField32(bytes, 4, height);
  putField32(bytes, 8, opacity);
  storeUcsName(name, bytes + kNameOffset);
  putField32(bytes, 524, visible);
  putField32(bytes, 528, preserveTransparency);
  putField32(bytes, 532, inLinkedGroup);
  // 536 to 551 reserved, zero.
  out.write(reinterpret_cast<const char*>(bytes), kCurrentSize);
}

void SheetRecord::read(std::istream& in, const char* version, bool formatFlag) {
  const std::size_t size = formSize(version, formatFlag);
  uint8_t bytes[kCurrentSize] = {};
  in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(size));
  width = getField32(bytes, 0);
  height = getField32(bytes, 4);
  opacity = getField32(bytes, 8);
  if (size == kCurrentSize) {
    loadUcsName(bytes + kNameOffset, name);
    visible = getField32(bytes, 524);
    preserveTransparency = getField32(bytes, 528);
    inLinkedGroup = getField32(bytes, 532);
    return;
  }
  uint32_t flags;
  if (size == kMiddleSize) {
    loadUcsName(bytes + kNameOffset, name);
    visible = getField32(bytes, 524);
    flags = getField32(bytes, 528);
  } else {
    loadLocalName(bytes + kNameOffset, name);
    visible = getField32(bytes, 44);
    flags = getField32(bytes, 48);
  }
  preserveTransparency = (flags & kPreserveBit) ? 1 : 0;
  inLinkedGroup = (flags & kLinkedBit) ? 1 : 0;
}
