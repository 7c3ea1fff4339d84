/*
 * Builds bitmaps out of two separately owned blocks, a header with its palette and a pixel buffer,
 * which are copied and released together. The requested size is checked before either block is
 * allocated, and the stride worked out from it drives all later pixel addressing. Drawing takes
 * two steps: one of the draw-point setters stores the rectangles, then drawOn passes them on with
 * the buffer and header. The colour and mono classes add only their first fill and their own pixel
 * operations on the same buffer.
 */
#include "imagestore/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "imagestore/Vore.h"
#include "platform/gfx/GuiError.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/system/DosMemory.h"

namespace {
// The buffer size of a bitmap: stride * height, with both the stride and the
// product kept within 32 bits (the header's cbImage).
uint32_t imageSizeFor(const ISize& size, unsigned char depth) {
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  if (size.width() < 0 || size.height() < 0)
    throwMessage<IOutOfMemory>(8, ILOCATION("Bitmap", "Bitmap::Bitmap(const ISize&,unsigned char)"));
  const uint64_t stride = bitmapStride(depth, static_cast<uint64_t>(size.width()));
  // The stride is tested first, so the 64-bit product of two values below 2^32 cannot wrap before
  // it is compared.
  if (stride > kMax || stride * static_cast<uint64_t>(size.height()) > kMax)
    throwMessage<IOutOfMemory>(8, ILOCATION("Bitmap", "Bitmap::Bitmap(const ISize&,unsigned char)"));
  return static_cast<uint32_t>(stride * static_cast<uint64_t>(size.height()));
}

BITMAPINFO2* newHeaderBlock(uint8_t depth) {
  const std::size_t size = BitmapHeader::blockSize(depth);
  void* block = ::operator new(size);
  // The whole block is zeroed, so header fields and palette entries that the constructor does not
  // set read as 0.
  std::memset(block, 0, size);
  BITMAPINFO2* header = new (block) BITMAPINFO2{};
  RGB2* palette = bitmapPalette(header);
  for (uint32_t i = 0; i < paletteEntries(depth); ++i) new (palette + i) RGB2{};
  return header;
}

void deleteHeaderBlock(BITMAPINFO2* header) { ::operator delete(static_cast<void*>(header)); }
}  // namespace

std::size_t BitmapHeader::blockSize(uint8_t depth) {
  return sizeof(BITMAPINFOHEADER2) + paletteEntries(depth) * sizeof(RGB2);
}

BitmapHeader::BitmapHeader(uint8_t depth, uint32_t width, uint32_t height, uint32_t imageSize)
    : header_(newHeaderBlock(depth)), headerDepth_(depth) {
  header_->cbFix = sizeof(BITMAPINFOHEADER2);
  header_->cx = width;
  header_->cy = height;
  header_->cPlanes = 1;
  header_->cBitCount = depth;
  header_->cbImage = imageSize;
  RGB2* palette = bitmapPalette(header_);
  if (depth == 1) {
    // Entry 0 keeps the zeros from newHeaderBlock, which makes clear bits black.
    palette[1] = RGB2{255, 255, 255, 0};
  } else if (depth == 8) {
    for (uint32_t i = 0; i < 256; ++i) {
      const uint8_t grey = static_cast<uint8_t>(i);
      // Index and grey level are equal, so a pixel byte of 128 shows as (128, 128, 128).
      palette[i] = RGB2{grey, grey, grey, 0};
    }
  }
}

BitmapHeader::BitmapHeader(const BitmapHeader& other)
    : header_(newHeaderBlock(other.headerDepth_)), headerDepth_(other.headerDepth_) {
  std::memcpy(static_cast<void*>(header_), other.header_, blockSize(headerDepth_));
}

BitmapHeader::~BitmapHeader() { deleteHeaderBlock(header_); }

BitmapHeader& BitmapHeader::operator=(const BitmapHeader& other) {
  if (this == &other) return *this;
  // The new block is taken before the old one is deleted; if the allocation throws, this header is
  // unchanged, and Bitmap's assignment relies on that.
  BITMAPINFO2* copy = newHeaderBlock(other.headerDepth_);
  std::memcpy(static_cast<void*>(copy), other.header_, blockSize(other.headerDepth_));
  deleteHeaderBlock(header_);
  header_ = copy;
  headerDepth_ = other.headerDepth_;
  return *this;
}

// imageSizeFor runs while the base's arguments are evaluated, so a refused size throws before
// anything is allocated. byteCount() reads stride_ and height_, so bits_ must stay declared after
// them. For 5 x 3 pixels at 24 bits, a row of 15 bytes is padded to 16 and the buffer takes 48.
Bitmap::Bitmap(const ISize& size, unsigned char depth)
    : BitmapHeader(depth, static_cast<uint32_t>(std::max(size.width(), 0)),
                   static_cast<uint32_t>(std::max(size.height(), 0)), imageSizeFor(size, depth)),
      depth_(depth),
      stride_(static_cast<uint32_t>(bitmapStride(depth, static_cast<uint64_t>(size.width())))),
      width_(size.width()),
      height_(size.height()),
      bits_(static_cast<unsigned char*>(allocMem(byteCount(), true))) {}

// The draw points are not copied; they start at zero, so a copy needs its own setter call before
// drawOn.
Bitmap::Bitmap(const Bitmap& other)
    : BitmapHeader(other.depth_, static_cast<uint32_t>(other.width_), static_cast<uint32_t>(other.height_),
                   static_cast<uint32_t>(other.byteCount())),
      depth_(other.depth_),
      stride_(other.stride_),
      width_(other.width_),
      height_(other.height_),
      bits_(static_cast<unsigned char*>(allocMem(other.byteCount(), true))) {
  std::memcpy(bits_, other.bits_, byteCount());
}

Bitmap::~Bitmap() {
  if (bits_) DosFreeMem(bits_);
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this == &other) return *this;
  // With equal dimensions and depth the existing buffer fits exactly, so nothing is allocated and
  // this path cannot fail.
  if (width_ == other.width_ && height_ == other.height_ && depth_ == other.depth_) {
    std::memcpy(bits_, other.bits_, byteCount());
    return *this;
  }
  // Both new blocks are taken before the old ones go, so a failure leaves
  // this bitmap as it was.
  unsigned char* bits = static_cast<unsigned char*>(allocMem(other.byteCount(), true));
  try {
    BitmapHeader::operator=(other);
  } catch (...) {
    // No member owns the new buffer yet, so it has to be freed by hand here.
    DosFreeMem(bits);
    throw;
  }
  std::memcpy(bits, other.bits_, other.byteCount());
  if (bits_) DosFreeMem(bits_);
  bits_ = bits;
  depth_ = other.depth_;
  stride_ = other.stride_;
  width_ = other.width_;
  height_ = other.height_;
  return *this;
}

void Bitmap::fill(unsigned char value) { std::memset(bits_, value, byteCount()); }

void Bitmap::setDrawPoints(const IPoint& srcFrom, const IPoint& srcTo, const IPoint& dstFrom, const IPoint& dstTo) {
  drawPoints_[0] = POINTL{dstFrom.x(), dstFrom.y()};
  drawPoints_[1] = POINTL{dstTo.x(), dstTo.y()};
  drawPoints_[2] = POINTL{srcFrom.x(), srcFrom.y()};
  // Only the source corner is exclusive, hence the + 1: columns 0 to 9 are stored as 0 and 10,
  // while the target keeps 0 and 9.
  drawPoints_[3] = POINTL{srcTo.x() + 1, srcTo.y() + 1};
}

// Adding the source extent to the target keeps the scale at 1:1. From (2, 3) to (5, 7) at target
// (10, 10) gives the inclusive target corner (13, 14).
void Bitmap::setDrawArea(const IPoint& from, const IPoint& to, const IPoint& target) {
  setDrawPoints(from, to, target, target + (to - from));
}

void Bitmap::setDrawRect(const IPoint& from, const IPoint& to) { setDrawPoints(from, to, from, to); }

void Bitmap::drawOn(IGraphicContext& context, int32_t rop) const {
  if (GpiDrawBits(context.handle(), bits_, header(), 4, drawPoints_, rop, BBO_IGNORE) != GPI_OK)
    throwGuiError("GpiDrawBits", ILOCATION("Bitmap", "Bitmap::drawOn(IGraphicContext&,long)"));
}

void Bitmap::queryBitmapBits(const IGraphicContext& context, int32_t firstRow, int32_t rows) {
  // The buffer holds height_ rows, so a larger request would write past its end.
  rows = std::min(rows, height_);
  if (GpiQueryBitmapBits(context.handle(), firstRow, rows, bits_, header()) == GPI_ALTERROR)
    throwGuiError("GpiQueryBitmapBits", ILOCATION("Bitmap", "Bitmap::queryBitmapBits(const IGraphicContext&,long,long)"));
}

void Bitmap::setPixel24(const IPoint& p, const PixelColor& colour) {
  // With a stride of 16, pixel (2, 1) starts at byte 16 + 6 = 22.
  unsigned char* pixel = bits_ + static_cast<std::size_t>(p.y()) * stride_ + 3 * static_cast<std::size_t>(p.x());
  pixel[0] = static_cast<unsigned char>(colour.blue);
  pixel[1] = static_cast<unsigned char>(colour.green);
  pixel[2] = static_cast<unsigned char>(colour.red);
}

void Bitmap::getPixelAt24(const IPoint& p16, PixelColor& out) const {
  const int32_t ix = p16.x() >> 16;
  const int32_t iy = p16.y() >> 16;
  // Only the top 8 of the 16 fraction bits are used as a weight from 0 to 255: position 0x00018000
  // gives pixel 1 and weight 128.
  const uint32_t fx = (static_cast<uint32_t>(p16.x()) & 0xFFFF) >> 8;
  const uint32_t fy = (static_cast<uint32_t>(p16.y()) & 0xFFFF) >> 8;
  const uint32_t lastX = static_cast<uint32_t>(width_ - 1);
  const uint32_t lastY = static_cast<uint32_t>(height_ - 1);
  auto at = [&](uint32_t x, uint32_t y, int c) -> uint32_t {
    return bits_[static_cast<std::size_t>(y) * stride_ + 3 * static_cast<std::size_t>(x) + c];
  };
  uint32_t value[3];
  // A position counts as inside only if it has a neighbour at + 1. In the last column or row, or
  // beyond it, the sample sticks to that edge, so no read goes past the buffer.
  const bool insideX = static_cast<uint32_t>(ix) < lastX;
  const bool insideY = static_cast<uint32_t>(iy) < lastY;
  for (int c = 0; c < 3; ++c) {
    if (insideX && insideY) {
      const uint32_t x = static_cast<uint32_t>(ix), y = static_cast<uint32_t>(iy);
      // The weights of each axis add up to 256, so the four products are scaled by 65536 and
      // shifted back by 16; the largest sum, 255 * 65536, fits in 32 bits.
      value[c] = (fy * (at(x + 1, y + 1, c) * fx + at(x, y + 1, c) * (256 - fx)) +
                  (256 - fy) * (at(x + 1, y, c) * fx + at(x, y, c) * (256 - fx))) >> 16;
    } else if (insideX) {
      const uint32_t x = static_cast<uint32_t>(ix);
      // One axis is left, so the shift is 8: neighbours 100 and 200 at weight 128 give 150.
      value[c] = (at(x + 1, lastY, c) * fx + at(x, lastY, c) * (256 - fx)) >> 8;
    } else if (insideY) {
      const uint32_t y = static_cast<uint32_t>(iy);
      value[c] = (at(lastX, y + 1, c) * fy + at(lastX, y, c) * (256 - fy)) >> 8;
    } else {
      value[c] = at(lastX, lastY, c);
    }
  }
  out.blue = std::min<uint32_t>(value[0], 255);
  out.green = std::min<uint32_t>(value[1], 255);
  out.red = std::min<uint32_t>(value[2], 255);
}

ColorBitmap::ColorBitmap(const ISize& size) : Bitmap(size, 24) { fill(255); }

// Must stay paired with the operator delete below. Because the destructor is virtual, deleting
// through a Bitmap pointer also reaches that one.
void* ColorBitmap::operator new(std::size_t size) { return allocMem(size, true); }

// Every object of this class (and of any derived one) came from allocMem.
void ColorBitmap::operator delete(void* memory) { DosFreeMem(memory); }

MonoBitmap::MonoBitmap(const ISize& size, unsigned char fill) : Bitmap(size, 1), fill_(fill) { reset(); }

MonoBitmap& MonoBitmap::operator=(const MonoBitmap& other) {
  if (this == &other) return *this;
  Bitmap::operator=(other);
  // The pixels come from the other bitmap as they are; the fill value takes effect at the next
  // reset().
  fill_ = other.fill_;
  return *this;
}

void MonoBitmap::reset() { Bitmap::fill(fill_ == 0 ? 0x00 : 0xFF); }

void MonoBitmap::setSpan(int x0, int y0, int x1, int y1) {
  const std::size_t first = static_cast<std::size_t>(y0) * stride() + (static_cast<uint32_t>(x0) >> 3);
  const std::size_t last = static_cast<std::size_t>(y1) * stride() + (static_cast<uint32_t>(x1) >> 3);
  // A span whose end lies in an earlier byte sets nothing, and the memset length below cannot
  // wrap.
  if (last < first) return;
  // The head mask covers x0 to the end of its byte, the tail mask the start of its byte up to x1:
  // x0 = 3 gives 0x1F, x1 = 10 gives 0xE0.
  const unsigned char head = static_cast<unsigned char>(0xFF >> (x0 & 7));
  const unsigned char tail = static_cast<unsigned char>(~(0x7F >> (x1 & 7)));
  unsigned char* buffer = bits();
  if (first == last) {
    // Both ends share a byte, so only bits in both masks are set: x 2 to 5 gives 0x3F & 0xFC =
    // 0x3C.
    buffer[first] |= head & tail;
    return;
  }
  buffer[first] |= head;
  // The length is 0 when the two bytes are adjacent. Across rows, the run also sets the padding
  // between them.
  std::memset(buffer + first + 1, 0xFF, last - first - 1);
  buffer[last] |= tail;
}
