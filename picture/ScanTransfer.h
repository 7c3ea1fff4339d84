#pragma once
// One image of a scanner's memory transfer, in the records the program
// shares with the scanner interface library, and its conversion into
// pixels.
#include <cstdint>

#include "platform/base/IException.h"
#include "plugins/TwainInterface.h"

// How the pixels of a transfer are laid out.
struct ScanLayout {
  enum Kind { bit, nibble, grey, rgb, palette } kind;
  uint32_t bitsPerPixel;  // bits a pixel consumes in the buffer
};

// Checks a transfer before anything is made: a compressed one raises
// IAccessError message 17; an unknown pixel type or depth, an empty image,
// or rows or a buffer too short for the image raise message 18. The
// location names the caller.
ScanLayout checkScanTransfer(const TW_IMAGEINFO& info, const TW_IMAGEMEMXFER& transfer,
                             const IExceptionLocation& location);

// Calls write(x, y, pixel) for every pixel of a checked transfer, row 0 of
// the buffer being the top row (y = height - 1). The pixel is the word
// alpha << 24 | red << 16 | green << 8 | blue, always opaque. A palette
// index without an entry among the first NumColors reads white.
template <class Write>
void readScanPixels(const TW_IMAGEINFO& info, const TW_IMAGEMEMXFER& transfer, const TW_PALETTE8& palette,
                    const uint8_t* data, const ScanLayout& layout, Write&& write) {
  uint32_t colors[256];
  if (layout.kind == ScanLayout::palette) {
    bool found[256] = {};
    for (uint32_t& c : colors) c = 0xFFFFFFFFu;
    const uint32_t count = palette.NumColors < 256 ? palette.NumColors : 256;
    for (uint32_t i = 0; i < count; ++i) {
      const TW_ELEMENT8& e = palette.Colors[i];
      if (found[e.Index]) continue;
      found[e.Index] = true;
      colors[e.Index] = 0xFF000000u | uint32_t(e.Channel1) << 16 | uint32_t(e.Channel2) << 8 | e.Channel3;
    }
  }
  const auto grey = [](uint32_t g) { return 0xFF000000u | g << 16 | g << 8 | g; };
  const int32_t width = info.ImageWidth;
  const int32_t height = info.ImageLength;
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* row = data + uint64_t(r) * transfer.BytesPerRow;
    const int32_t y = height - 1 - r;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t pixel = 0xFFFFFFFFu;
      switch (layout.kind) {
        case ScanLayout::bit: pixel = grey((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255u : 0u); break;
        case ScanLayout::nibble: pixel = grey(((x & 1) ? row[x >> 1] & 15u : row[x >> 1] >> 4u) * 16u); break;
        case ScanLayout::grey: pixel = grey(row[x]); break;
        case ScanLayout::rgb: {
          const uint8_t* p = row + 3 * x;
          pixel = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
          break;
        }
        case ScanLayout::palette: pixel = colors[row[x]]; break;
      }
      write(x, y, pixel);
    }
  }
}
