/*
 * Checks a scanner's image description against the memory block it delivered, before pixels are
 * read from it. The pixel type and depth select a layout, whose bits per pixel then give the bytes
 * the block must hold.
 */
#include "picture/ScanTransfer.h"

#include "imagestore/Vore.h"
#include "picture/BasePicture.h"

namespace {

// The layout for a pixel type and depth; bitsPerPixel 0 when unknown.
ScanLayout layoutOf(int16_t type, int16_t depth) {
  switch (type) {
    case 0: return {ScanLayout::bit, 1};
    case 1:
      if (depth == 1) return {ScanLayout::bit, 1};
      if (depth == 4) return {ScanLayout::nibble, 4};
      // Grey at 24 bits a pixel is read one byte a pixel, like 8-bit grey.
      if (depth == 8 || depth == 24) return {ScanLayout::grey, 8};
      break;
    case 2:
      if (depth == 24) return {ScanLayout::rgb, 24};
      break;
    case 3:
      if (depth == 8) return {ScanLayout::palette, 8};
      break;
  }
  return {ScanLayout::bit, 0};
}

}  // namespace

ScanLayout checkScanTransfer(const TW_IMAGEINFO& info, const TW_IMAGEMEMXFER& transfer,
                             const IExceptionLocation& location) {
  if (info.Compression != 0) throwMessage<IAccessError>(17, location);
  const ScanLayout layout = layoutOf(info.PixelType, info.BitsPerPixel);
  if (layout.bitsPerPixel == 0 || info.ImageWidth <= 0 || info.ImageLength <= 0)
    throwMessage<IAccessError>(18, location);
  // Rounded up to whole bytes: 10 pixels at 1 bit take (10 + 7) / 8 = 2 bytes. The 64-bit
  // arithmetic keeps large sizes from overflowing.
  const uint64_t rowBytes = (uint64_t(info.ImageWidth) * layout.bitsPerPixel + 7) / 8;
  // The last row may lack its padding: 3 rows of 2 bytes, 4 apart, need 2 * 4 + 2 = 10 bytes, not
  // 12.
  const uint64_t needed = uint64_t(info.ImageLength - 1) * transfer.BytesPerRow + rowBytes;
  if (transfer.BytesPerRow < rowBytes || transfer.BytesWritten < needed) throwMessage<IAccessError>(18, location);
  checkPictureSize(info.ImageWidth, info.ImageLength, location);
  return layout;
}
