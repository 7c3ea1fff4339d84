#pragma once
// Device-independent bitmaps: a bitmap header with its palette, a pixel
// buffer in the layout the bit-transfer calls take, and the four points of
// the next draw.
//
// Layout: rows from the bottom (row 0 is the lowest), each `stride` bytes,
// padded to 4. 24 bits: pixel (x, y) at y * stride + 3 * x as blue, green,
// red. 8 bits: one byte at y * stride + x. 1 bit: byte y * stride + (x >> 3),
// bit 7 - (x & 7); a set bit shows palette entry 1 (white).
//
// A bitmap belongs to one owner and is used on its owner's thread.
#include <cstddef>
#include <cstdint>

#include "imagestore/PixelColor.h"
#include "platform/base/IPoint.h"
#include "platform/gfx/Gpi.h"

class IGraphicContext;

// Owns the header block: the 64-byte header followed by the palette of its
// depth (2 entries for 1 bit, a 256-step grey ramp for 8 bits, none above).
class BitmapHeader {
public:
  BitmapHeader(uint8_t depth, uint32_t width, uint32_t height, uint32_t imageSize);
  BitmapHeader(const BitmapHeader& other);
  ~BitmapHeader();
  BitmapHeader& operator=(const BitmapHeader& other);

  BITMAPINFO2* header() { return header_; }
  const BITMAPINFO2* header() const { return header_; }

  // 72 bytes for depth 1, 1088 for depth 8, 64 for the others.
  static std::size_t blockSize(uint8_t depth);

private:
  BITMAPINFO2* header_;
  uint8_t headerDepth_;
};

class Bitmap : public BitmapHeader {
public:
  // Raises IOutOfMemory (message 8) for a size whose buffer cannot be had,
  // and what allocMem raises.
  Bitmap(const ISize& size, unsigned char depth);
  Bitmap(const Bitmap& other);
  virtual ~Bitmap();
  Bitmap& operator=(const Bitmap& other);

  uint8_t depth() const { return depth_; }
  uint32_t stride() const { return stride_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  ISize size() const { return ISize(width_, height_); }
  unsigned char* bits() { return bits_; }
  const unsigned char* bits() const { return bits_; }
  // stride * height.
  std::size_t byteCount() const { return static_cast<std::size_t>(stride_) * static_cast<uint32_t>(height_); }
  // Target lower-left, target upper-right (inclusive), source lower-left,
  // source upper-right (exclusive): the points GpiDrawBits takes.
  const POINTL* drawPoints() const { return drawPoints_; }

  // Every byte of the buffer, row padding included.
  void fill(unsigned char value);

  // The upper-right corners given are inclusive.
  void setDrawPoints(const IPoint& srcFrom, const IPoint& srcTo, const IPoint& dstFrom, const IPoint& dstTo);
  // The source rectangle from .. to (inclusive) unscaled with its lower-left
  // corner at `target`.
  void setDrawArea(const IPoint& from, const IPoint& to, const IPoint& target);
  // Target and source the same rectangle from .. to (inclusive).
  void setDrawRect(const IPoint& from, const IPoint& to);

  // Draws the bitmap through its draw points into the context's
  // presentation space with the raster operation (ROP_SRCCOPY,
  // ROP_NOTSRCCOPY ...). Raises IAccessError naming GpiDrawBits when the
  // call fails.
  void drawOn(IGraphicContext& context, int32_t rop) const;

  // Reads rows firstRow .. firstRow + rows - 1 of the bitmap selected into
  // the context's presentation space into this buffer (row firstRow first),
  // in this bitmap's format; at most this bitmap's height of rows. Raises
  // IAccessError naming GpiQueryBitmapBits when the call fails.
  void queryBitmapBits(const IGraphicContext& context, int32_t firstRow, int32_t rows);

  // Depth 24 only; callers keep p inside the bitmap.
  void setPixel24(const IPoint& p, const PixelColor& colour);
  // Bilinear sample of a 24-bit bitmap at a 16.16 position; alpha is left
  // as it was. Callers keep the position at 0 or above.
  void getPixelAt24(const IPoint& p16, PixelColor& out) const;

private:
  uint8_t depth_;
  uint32_t stride_;
  int32_t width_;
  int32_t height_;
  POINTL drawPoints_[4] = {};
  unsigned char* bits_;
};

// 24 bits a pixel, white when made. Its objects come from allocMem and go
// back with DosFreeMem.
class ColorBitmap : public Bitmap {
public:
  explicit ColorBitmap(const ISize& size);
  ColorBitmap(const ColorBitmap& other) = default;
  ColorBitmap& operator=(const ColorBitmap& other) = default;
  ~ColorBitmap() override = default;

  static void* operator new(std::size_t size);
  static void operator delete(void* memory);
};

// 1 bit a pixel with a fill value: 0 clears every byte, any other value
// sets every byte to 0xFF.
class MonoBitmap : public Bitmap {
public:
  MonoBitmap(const ISize& size, unsigned char fill);
  MonoBitmap(const MonoBitmap& other) = default;
  MonoBitmap& operator=(const MonoBitmap& other);
  ~MonoBitmap() override = default;

  uint32_t fillValue() const { return fill_; }
  // Every byte back to the fill value.
  void reset();
  // Sets every bit from (x0, y0) to (x1, y1) inclusive in buffer order:
  // the rest of the first byte, whole bytes between, the start of the last.
  // Callers keep both points inside the bitmap.
  void setSpan(int x0, int y0, int x1, int y1);

private:
  uint32_t fill_;
};
