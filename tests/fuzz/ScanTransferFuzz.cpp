// Scanner transfers with arbitrary image information, row length and data:
// a transfer the check accepts is read wholly inside its buffer (the
// sanitizer sees a read past the copied bytes) and yields every pixel of the
// image once, all opaque.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "picture/ScanTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  struct Head {
    int16_t type, depth, width, height;
    uint16_t compression, bytesPerRow, colors;
  } head;
  if (size < sizeof head) return 0;
  std::memcpy(&head, data, sizeof head);
  TW_IMAGEINFO info{};
  info.PixelType = int16_t(head.type % 5);
  info.BitsPerPixel = head.depth;
  info.ImageWidth = head.width % 300;
  info.ImageLength = head.height % 300;
  info.Compression = head.compression & 1;
  TW_PALETTE8 palette{};
  palette.NumColors = head.colors;
  const std::vector<uint8_t> bytes(data + sizeof head, data + size);
  if (!bytes.empty()) std::memcpy(palette.Colors, bytes.data(), std::min(bytes.size(), sizeof palette.Colors));
  TW_IMAGEMEMXFER transfer{};
  transfer.BytesPerRow = head.bytesPerRow;
  transfer.BytesWritten = uint32_t(bytes.size());
  ScanLayout layout;
  try {
    layout = checkScanTransfer(info, transfer, ILOCATION("fuzz", "scan"));
  } catch (const IException&) {
    return 0;
  }
  uint64_t pixels = 0;
  readScanPixels(info, transfer, palette, bytes.data(), layout, [&](int32_t x, int32_t y, uint32_t word) {
    if (x < 0 || y < 0 || x >= info.ImageWidth || y >= info.ImageLength || (word >> 24) != 255) std::abort();
    ++pixels;
  });
  if (pixels != uint64_t(info.ImageWidth) * uint64_t(info.ImageLength)) std::abort();
  return 0;
}
