#pragma once
// Memory device contexts, presentation spaces and device-independent
// bitmaps: the Dev and Gpi calls the program draws off-screen with.
//
// Handles are opaque. A failing call answers its error value and leaves its
// error code in WinGetLastError. Coordinates have their origin at the lower
// left; bitmap rows run from the bottom, each padded to 4 bytes.
#include <cstddef>
#include <cstdint>

#include "plugins/WinCalls.h"

struct DeviceContext;
struct PresSpace;
struct GpiBitmap;
using HDC = DeviceContext*;
using HPS = PresSpace*;
using HBITMAP = GpiBitmap*;

struct SIZEL {
  int32_t cx;
  int32_t cy;
};

// One palette entry.
struct RGB2 {
  uint8_t bBlue;
  uint8_t bGreen;
  uint8_t bRed;
  uint8_t fcOptions;
};

// The 64-byte bitmap header. In a bitmap info block the palette follows it
// directly: 2 entries for 1 bit a pixel, 256 for 8 bits, none above.
struct BITMAPINFOHEADER2 {
  uint32_t cbFix;
  uint32_t cx;
  uint32_t cy;
  uint16_t cPlanes;
  uint16_t cBitCount;
  uint32_t ulCompression;
  uint32_t cbImage;
  uint32_t cxResolution;
  uint32_t cyResolution;
  uint32_t cclrUsed;
  uint32_t cclrImportant;
  uint16_t usUnits;
  uint16_t usReserved;
  uint16_t usRecording;
  uint16_t usRendering;
  uint32_t cSize1;
  uint32_t cSize2;
  uint32_t ulColorEncoding;
  uint32_t ulIdentifier;
};
static_assert(sizeof(BITMAPINFOHEADER2) == 64);
using BITMAPINFO2 = BITMAPINFOHEADER2;

// The palette behind a header; callers keep to the entries its depth has.
inline RGB2* bitmapPalette(BITMAPINFO2* info) {
  return reinterpret_cast<RGB2*>(reinterpret_cast<unsigned char*>(info) + sizeof(BITMAPINFOHEADER2));
}
inline const RGB2* bitmapPalette(const BITMAPINFO2* info) {
  return reinterpret_cast<const RGB2*>(reinterpret_cast<const unsigned char*>(info) + sizeof(BITMAPINFOHEADER2));
}
// Palette entries that follow a header of this depth.
constexpr uint32_t paletteEntries(uint32_t bitCount) {
  return bitCount == 1 ? 2u : (bitCount == 8 ? 256u : 0u);
}
// Bytes of one row: bitCount x width bits padded to 32. 64-bit, so no width
// overflows it.
constexpr uint64_t bitmapStride(uint32_t bitCount, uint64_t width) { return (bitCount * width + 31) / 32 * 4; }

inline constexpr int32_t OD_MEMORY = 8;

inline constexpr uint32_t PU_ARBITRARY = 0x0004;
inline constexpr uint32_t PU_PELS = 0x0008;
inline constexpr uint32_t GPIT_MICRO = 0x1000;
inline constexpr uint32_t GPIA_ASSOC = 0x4000;

inline constexpr int32_t GPI_ERROR = 0;
inline constexpr int32_t GPI_OK = 1;
inline constexpr int32_t GPI_ALTERROR = -1;
inline const HBITMAP HBM_ERROR = reinterpret_cast<HBITMAP>(~uintptr_t{0});

// Raster operations of GpiDrawBits.
inline constexpr int32_t ROP_SRCCOPY = 0xCC;
inline constexpr int32_t ROP_NOTSRCCOPY = 0x33;
inline constexpr int32_t ROP_SRCINVERT = 0x66;  // exclusive-or
inline constexpr int32_t ROP_DSTINVERT = 0x55;
// Stretching drops rows and columns instead of blending them.
inline constexpr uint32_t BBO_IGNORE = 2;

// Foreground mixes of the primitives' attributes: how a drawn pixel
// (source) meets the one under it (destination).
inline constexpr uint32_t FM_DEFAULT = 0;  // overpaint
inline constexpr uint32_t FM_OR = 1;
inline constexpr uint32_t FM_OVERPAINT = 2;
inline constexpr uint32_t FM_XOR = 4;
inline constexpr uint32_t FM_LEAVEALONE = 5;
inline constexpr uint32_t FM_AND = 6;
inline constexpr uint32_t FM_SUBTRACT = 7;      // destination and not source
inline constexpr uint32_t FM_MASKSRCNOT = 8;    // source and not destination
inline constexpr uint32_t FM_ZERO = 9;
inline constexpr uint32_t FM_NOTMERGESRC = 10;  // not (source or destination)
inline constexpr uint32_t FM_NOTXORSRC = 11;
inline constexpr uint32_t FM_INVERT = 12;       // not destination
inline constexpr uint32_t FM_MERGESRCNOT = 13;  // source or not destination
inline constexpr uint32_t FM_NOTCOPYSRC = 14;
inline constexpr uint32_t FM_MERGENOTSRC = 15;  // not source or destination
inline constexpr uint32_t FM_NOTMASKSRC = 16;   // not (source and destination)
inline constexpr uint32_t FM_ONE = 17;

// Marker symbols. The layer draws the square; every other symbol as the
// default, a diagonal cross.
inline constexpr uint8_t MARKSYM_DEFAULT = 0;
inline constexpr uint8_t MARKSYM_SQUARE = 4;

// Error codes of this layer's graphics calls.
inline constexpr uint32_t PMERR_INV_HDC = 0x2001;
inline constexpr uint32_t PMERR_INV_HPS = 0x2002;
inline constexpr uint32_t PMERR_INV_HBITMAP = 0x2003;
inline constexpr uint32_t PMERR_INV_DC_TYPE = 0x2004;
inline constexpr uint32_t PMERR_INV_PS_SIZE = 0x2005;
inline constexpr uint32_t PMERR_INV_BITMAP_DIMENSION = 0x2006;
inline constexpr uint32_t PMERR_INV_INFO_TABLE = 0x2007;
inline constexpr uint32_t PMERR_INV_SCAN_START = 0x2008;
inline constexpr uint32_t PMERR_INV_LENGTH_OR_COUNT = 0x2009;
inline constexpr uint32_t PMERR_INV_COORDINATE = 0x200A;
inline constexpr uint32_t PMERR_INV_RASTER_OP = 0x200B;
inline constexpr uint32_t PMERR_BITMAP_IS_SELECTED = 0x200C;
inline constexpr uint32_t PMERR_BITMAP_NOT_SELECTED = 0x200D;
inline constexpr uint32_t PMERR_DC_IS_ASSOCIATED = 0x200E;
inline constexpr uint32_t PMERR_INSUFFICIENT_MEMORY = 0x200F;
inline constexpr uint32_t PMERR_INV_HWND = 0x2010;

// A memory device context ("*" as the token); null on failure.
HDC DevOpenDC(int32_t type, const char* token);
// Closes a context; a presentation space still associated loses it. A
// printer's context (platform/print/PrinterDC.h) drops a document not ended.
bool DevCloseDC(HDC dc);

// A presentation space of `size` associated with `dc` (GPIA_ASSOC), in
// pixel units; null on failure.
HPS GpiCreatePS(HDC dc, const SIZEL& size, uint32_t options);
// Destroys a presentation space; its bitmap is deselected, not deleted. A
// window's presentation space is refused: it goes with its window.
bool GpiDestroyPS(HPS ps);

// A bitmap of the header's size and depth (1, 24 or 32 bits a pixel, one
// plane), all bits clear (black); null on failure.
HBITMAP GpiCreateBitmap(HPS ps, const BITMAPINFOHEADER2* header);
// Selects `bitmap` (null deselects) into a memory presentation space and
// answers the bitmap it held before (null for none), HBM_ERROR on failure
// (a window's presentation space among them).
HBITMAP GpiSetBitmap(HPS ps, HBITMAP bitmap);
// Deletes a bitmap that no presentation space holds.
bool GpiDeleteBitmap(HBITMAP bitmap);
// The size and depth of a bitmap.
bool GpiQueryBitmapInfoHeader(HBITMAP bitmap, BITMAPINFOHEADER2* header);

// Copies rows firstRow .. firstRow + rows - 1 of the bitmap selected into
// `ps` into `buffer` (row firstRow first), converted to the format that
// `info` gives: 1 or 8 bits a pixel by the nearest entry of its palette, or
// 24 or 32 bits. `buffer` holds info->cy rows of info->cx pixels; what falls
// outside either bitmap is not written. Answers the rows copied, or
// GPI_ALTERROR.
int32_t GpiQueryBitmapBits(HPS ps, int32_t firstRow, int32_t rows, unsigned char* buffer, BITMAPINFO2* info);

// Draws a device-independent bitmap (1, 8, 24 or 32 bits a pixel) through
// four points: target lower-left and upper-right (inclusive), source
// lower-left and upper-right (exclusive). A target of another size than the
// source stretches it. On a printer's context it paints the page.
int32_t GpiDrawBits(HPS ps, const void* bits, const BITMAPINFO2* info, int32_t count, const POINTL* points,
                    int32_t rop, uint32_t options);

// Copies a rectangle from the surface of `source` into that of `target`
// unscaled, through three points: target lower-left, target upper-right
// (exclusive) and source lower-left. Only ROP_SRCCOPY, ROP_NOTSRCCOPY,
// ROP_SRCINVERT and ROP_DSTINVERT are known. Answers GPI_OK, or GPI_ERROR.
int32_t GpiBitBlt(HPS target, HPS source, int32_t count, const POINTL* points, int32_t rop, uint32_t options);

// Makes every later call of that name fail as the system would (null for
// none), so the callers' clean-up can be tested.
void setGpiFailureForTesting(const char* callName);
