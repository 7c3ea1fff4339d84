/*
 * Converts a sheet's fields to and from the fixed byte layout of the document. Writing produces
 * the current form alone, while reading picks a form through formSize and tells the forms apart by
 * size, so the three sizes must stay distinct.
 */
#include "imagestore/SheetRecord.h"

#include <cstring>

#include "imagestore/NameField.h"
#include "imagestore/TileGeometry.h"

namespace {
constexpr std::size_t kNameOffset = 12;
// Flags of the two older forms.
constexpr uint32_t kPreserveBit = 1;
constexpr uint32_t kLinkedBit = 2;
}  // namespace

std::size_t SheetRecord::formSize(const char* version, bool formatFlag) {
  // A null version selects an older form; for the current version the flag is ignored.
  if (version && std::strcmp(version, "050000") == 0) return kCurrentSize;
  return formatFlag ? kMiddleSize : kOldestSize;
}

void SheetRecord::write(std::ostream& out) const {
  uint8_t bytes[kCurrentSize] = {};
  writeField(bytes, 0, width);
  writeField(bytes, 4, height);
  writeField(bytes, 8, opacity);
  storeUcsName(name, bytes + kNameOffset);
  writeField(bytes, 524, visible);
  writeField(bytes, 528, preserveTransparency);
  writeField(bytes, 532, inLinkedGroup);
  // 536 to 551 reserved, zero.
  out.write(reinterpret_cast<const char*>(bytes), kCurrentSize);
}

void SheetRecord::read(std::istream& in, const char* version, bool formatFlag) {
  const std::size_t size = formSize(version, formatFlag);
  uint8_t bytes[kCurrentSize] = {};
  in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(size));
  width = readField(bytes, 0);
  height = readField(bytes, 4);
  opacity = readField(bytes, 8);
  if (size == kCurrentSize) {
    loadUcsName(bytes + kNameOffset, name);
    visible = readField(bytes, 524);
    preserveTransparency = readField(bytes, 528);
    inLinkedGroup = readField(bytes, 532);
    return;
  }
  uint32_t flags;
  if (size == kMiddleSize) {
    loadUcsName(bytes + kNameOffset, name);
    visible = readField(bytes, 524);
    flags = readField(bytes, 528);
  } else {
    loadLocalName(bytes + kNameOffset, name);
    // The name takes 32 bytes here, 12 to 43, instead of 512, so the visibility moves from 524 to
    // 44.
    visible = readField(bytes, 44);
    flags = readField(bytes, 48);
  }
  // Both older forms pack two flags into one word: 2 gives preserveTransparency 0 and
  // inLinkedGroup 1, 3 sets both.
  preserveTransparency = (flags & kPreserveBit) ? 1 : 0;
  inLinkedGroup = (flags & kLinkedBit) ? 1 : 0;
}
