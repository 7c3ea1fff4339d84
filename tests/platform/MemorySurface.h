#pragma once
// A memory presentation space with a bitmap selected, and the info blocks
// that describe bitmaps, for the graphics tests.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gfx/Gpi.h"

// An info block of the given depth and size with a palette of `palette`
// (blue, green, red) entries.
struct Info {
  Info(uint16_t bitCount, uint32_t cx, uint32_t cy, std::vector<RGB2> palette = {})
      : block(sizeof(BITMAPINFOHEADER2) + paletteEntries(bitCount) * sizeof(RGB2)) {
    BITMAPINFO2* info = get();
    info->cbFix = sizeof(BITMAPINFOHEADER2);
    info->cx = cx;
    info->cy = cy;
    info->cPlanes = 1;
    info->cBitCount = bitCount;
    if (!palette.empty()) std::memcpy(bitmapPalette(info), palette.data(), palette.size() * sizeof(RGB2));
  }
  BITMAPINFO2* get() { return reinterpret_cast<BITMAPINFO2*>(block.data()); }
  std::vector<uint32_t> block;  // 32-bit words keep the header aligned
};

// A memory presentation space with a bitmap of the given depth selected.
struct Surface {
  Surface(int32_t width, int32_t height, uint16_t bitCount) {
    dc = DevOpenDC(OD_MEMORY, "*");
    ps = GpiCreatePS(dc, SIZEL{width, height}, PU_PELS | GPIA_ASSOC);
    Info info(bitCount, uint32_t(width), uint32_t(height));
    bitmap = GpiCreateBitmap(ps, info.get());
    EXPECT_EQ(GpiSetBitmap(ps, bitmap), nullptr);
  }
  ~Surface() {
    GpiDestroyPS(ps);
    DevCloseDC(dc);
    GpiDeleteBitmap(bitmap);
  }
  // The 24-bit bytes of every row, row 0 first.
  std::vector<unsigned char> rgb() {
    BITMAPINFOHEADER2 header{};
    GpiQueryBitmapInfoHeader(bitmap, &header);
    Info info(24, header.cx, header.cy);
    std::vector<unsigned char> bytes(bitmapStride(24, header.cx) * header.cy);
    EXPECT_EQ(GpiQueryBitmapBits(ps, 0, int32_t(header.cy), bytes.data(), info.get()), int32_t(header.cy));
    return bytes;
  }
  HDC dc;
  HPS ps;
  HBITMAP bitmap;
};
