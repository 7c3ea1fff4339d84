/*
 * Reads uncompressed BMP data into an 8-bit grey bitmap and samples that bitmap at 16.16
 * positions. Both entry points, the file constructor and fromBmpData, first have readBmpLayout
 * check the headers and then pass the resulting layout to decodeBmp, which does no bounds checks
 * of its own and so depends on that order. Pixels pass through a 256-entry grey table built from
 * the file's palette. The samplers take the interpolation option from the application model at
 * call time; getPixelsAt repeats the bilinear formula of getPixelAt for a whole row, so the two
 * must change together.
 */
#include "imagestore/GrayScaleBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

#include "imagestore/AppModelInterface.h"
#include "imagestore/TileSampling.h"
#include "imagestore/Vore.h"

namespace {
// Every rejection ends here, so a missing file, a bad header and a truncated file give the same
// message. Being noreturn, it lets the checks below go on without an else branch.
[[noreturn]] void throwUnreadable(const IString& fileName) {
  throwMessage<IAccessError>(2, ILOCATION("GrayScaleBitmap", "GrayScaleBitmap::GrayScaleBitmap(const IString&)"),
                             {fileName.c_str()});
}

// The bicubic kernel at distance d.
double cubic(double d) {
  // The two pieces meet at 0 for d = 1, and the weight is negative between 1 and 2. Halfway
  // between pixels the four taps weigh -0.125, 0.625, 0.625 and -0.125, which add up to 1. Callers
  // pass the absolute distance.
  if (d < 1.0) return 1.0 - 2.0 * d * d + d * d * d;
  if (d < 2.0) return 4.0 - 8.0 * d + 5.0 * d * d - d * d * d;
  return 0.0;
}

}  // namespace

GrayScaleBitmap::GrayScaleBitmap(const ISize& size, unsigned char fill) : Bitmap(size, 8) { Bitmap::fill(fill); }

namespace {
// Where a BMP file keeps what the reader takes, from its headers alone.
struct BmpLayout {
  // Width and height are held in 64 bits so that the sign of a stored height can be dropped and
  // the size products formed without 32-bit overflow.
  int64_t width = 0;
  int64_t height = 0;
  bool topDown = false;
  uint32_t planes = 0;
  uint32_t bitCount = 0;
  uint64_t paletteStart = 0;
  uint64_t entrySize = 0;
  uint64_t pixelOffset = 0;
  uint64_t rowSize = 0;
  // The bytes from the start of the file to the end of the last row.
  uint64_t extent() const { return pixelOffset + rowSize * static_cast<uint64_t>(height); }
};

// The largest part of a file that the headers' fields lie in.
constexpr std::size_t kHeadBytes = 34;

// Checks the signature and the headers in `head` (the file's first bytes,
// at most kHeadBytes of them) against a file of `fileSize` bytes.
BmpLayout readBmpLayout(const unsigned char* head, std::size_t available, uint64_t fileSize,
                        const IString& fileName) {
  // Fields are put together byte by byte, low byte first, so neither the alignment of the buffer
  // nor the byte order of the machine matters: the bytes 34 12 (hex) give 0x1234.
  auto u16 = [&](std::size_t at) { return static_cast<uint32_t>(head[at] | head[at + 1] << 8); };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };

  // File header (14 bytes) and the header size that follows it.
  if (fileSize < 18 || available < 18 || head[0] != 0x42 || head[1] != 0x4D) throwUnreadable(fileName);
  BmpLayout layout;
  const uint64_t headerSize = u32(14);
  layout.pixelOffset = u32(10);
  // The 12-byte header has 16-bit unsigned sizes and 3-byte palette entries, so its palette starts
  // at 14 + 12 = 26. The longer headers have 32-bit signed sizes and 4-byte entries.
  if (headerSize == 12) {
    if (fileSize < 26 || available < 26) throwUnreadable(fileName);
    layout.width = u16(18);
    layout.height = u16(20);
    layout.planes = u16(22);
    layout.bitCount = u16(24);
    layout.paletteStart = 26;
    layout.entrySize = 3;
  } else {
    // Width, height, planes and depth take the first 16 bytes of the header.
    if (headerSize < 16 || 14 + headerSize > fileSize || available < (headerSize >= 20 ? 34u : 30u))
      throwUnreadable(fileName);
    layout.width = static_cast<int32_t>(u32(18));
    layout.height = static_cast<int32_t>(u32(22));
    layout.planes = u16(26);
    layout.bitCount = u16(28);
    // A header shorter than 20 bytes ends before the compression field and is taken as
    // uncompressed.
    if (headerSize >= 20 && u32(30) != 0) throwUnreadable(fileName);  // compressed
    layout.paletteStart = 14 + headerSize;
    layout.entrySize = 4;
  }
  // A negative height marks rows stored from the top.
  layout.topDown = layout.height < 0;
  layout.height = std::abs(layout.height);
  // An offset below paletteStart must be refused here because decodeBmp subtracts the two as
  // unsigned numbers to size the palette.
  if (layout.width <= 0 || layout.height == 0 || layout.bitCount == 0 || layout.pixelOffset < layout.paletteStart ||
      layout.pixelOffset > fileSize)
    throwUnreadable(fileName);
  layout.rowSize = bitmapStride(layout.bitCount, static_cast<uint64_t>(layout.width));
  // Dividing the remaining bytes by the height avoids a product that could overflow. With 100
  // bytes left and 10 rows, a row may take at most 10 bytes. Passing this test also keeps extent()
  // within the file, which the file constructor relies on for its allocation.
  if (layout.rowSize > (fileSize - layout.pixelOffset) / static_cast<uint64_t>(layout.height))
    throwUnreadable(fileName);  // truncated
  return layout;
}

GrayScaleBitmap decodeBmp(const unsigned char* data, const BmpLayout& layout);
}  // namespace

// The 16 x 16 base is only a placeholder, since the real size is known after the headers are read;
// the assignment at the end of the try block replaces it.
GrayScaleBitmap::GrayScaleBitmap(const IString& fileName) : Bitmap(ISize(16, 16), 8) {
  // The headers are checked before the rest of the file is read, and no
  // more than they describe is read.
  try {
    std::ifstream in(std::filesystem::path(fileName.str()), std::ios::binary);
    if (!in) throwUnreadable(fileName);
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    in.seekg(0);
    if (fileSize < 0 || !in) throwUnreadable(fileName);
    unsigned char head[kHeadBytes] = {};
    // A file shorter than the head buffer is read whole, and readBmpLayout decides from the byte
    // count whether its header is complete.
    const std::size_t headBytes = static_cast<std::size_t>(std::min<std::streamoff>(fileSize, kHeadBytes));
    if (!in.read(reinterpret_cast<char*>(head), static_cast<std::streamsize>(headBytes))) throwUnreadable(fileName);
    const BmpLayout layout = readBmpLayout(head, headBytes, static_cast<uint64_t>(fileSize), fileName);
    std::vector<unsigned char> data(static_cast<std::size_t>(layout.extent()));
    // The image can end inside the head already read: one 4-byte row at offset 26 ends at byte 30,
    // below 34. Hence the smaller of the two sizes is copied, and the second read is skipped when
    // nothing is left.
    std::memcpy(data.data(), head, std::min(headBytes, data.size()));
    if (data.size() > headBytes &&
        !in.read(reinterpret_cast<char*>(data.data() + headBytes), static_cast<std::streamsize>(data.size() - headBytes)))
      throwUnreadable(fileName);
    *this = decodeBmp(data.data(), layout);
  } catch (const std::bad_alloc&) {
    throwMessage<IOutOfMemory>(8, ILOCATION("GrayScaleBitmap", "GrayScaleBitmap::GrayScaleBitmap(const IString&)"));
  }
}

GrayScaleBitmap GrayScaleBitmap::fromBmpData(const unsigned char* data, std::size_t size, const IString& fileName) {
  // The bytes are decoded in place without a copy. The layout check runs against the full size,
  // though only the head is handed over for the fields.
  return decodeBmp(data, readBmpLayout(data, std::min(size, kHeadBytes), size, fileName));
}

namespace {
GrayScaleBitmap decodeBmp(const unsigned char* data, const BmpLayout& layout) {
  const int64_t width = layout.width, height = layout.height;
  const bool topDown = layout.topDown;
  const uint32_t planes = layout.planes, bitCount = layout.bitCount;
  const uint64_t paletteStart = layout.paletteStart, entrySize = layout.entrySize, pixelOffset = layout.pixelOffset;
  const uint64_t rowSize = layout.rowSize;

  // The palette is what lies between the header and the pixels; an index
  // beyond it reads as black.
  uint8_t grey[256] = {};
  if (bitCount <= 8) {
    // The table is cut to the bytes really present. With 8 bits a pixel, a palette at 54 and
    // pixels at 94, there are (94 - 54) / 4 = 10 entries, and indexes 10 to 255 stay 0.
    const uint64_t entries = std::min<uint64_t>(uint64_t{1} << bitCount, (pixelOffset - paletteStart) / entrySize);
    for (uint64_t i = 0; i < entries; ++i) {
      const unsigned char* entry = data + paletteStart + i * entrySize;
      // Grey is the plain mean of the three colour bytes, so their order does not matter: 30, 60
      // and 90 give 60. The fourth byte of a long entry is ignored.
      grey[i] = static_cast<uint8_t>((uint32_t{entry[0]} + entry[1] + entry[2]) / 3);
    }
  }

  GrayScaleBitmap result(ISize(static_cast<int32_t>(width), static_cast<int32_t>(height)), 0);
  if (planes != 1 || (bitCount != 1 && bitCount != 4 && bitCount != 8)) return result;
  const std::size_t w = static_cast<std::size_t>(width);
  for (int64_t i = 0; i < height; ++i) {
    const unsigned char* source = data + pixelOffset + static_cast<uint64_t>(i) * rowSize;
    // Row 0 of the bitmap is the bottom row, as in a bottom-up file. For a top-down file of 10
    // rows, file row 0 goes to bitmap row 9.
    const int64_t row = topDown ? height - 1 - i : i;
    unsigned char* target = result.bits() + static_cast<std::size_t>(row) * result.stride();
    switch (bitCount) {
      case 8:
        for (std::size_t x = 0; x < w; ++x) target[x] = grey[source[x]];
        break;
      case 4:
        // The left pixel of each pair is in the high four bits, so the byte 0x3A gives index 3 and
        // then index 10.
        for (std::size_t x = 0; x < w; ++x) target[x] = grey[(x & 1) ? source[x >> 1] & 0x0F : source[x >> 1] >> 4];
        break;
      default:
        for (std::size_t x = 0; x < w; ++x) target[x] = grey[(source[x >> 3] >> (7 - (x & 7))) & 1];
        break;
    }
  }
  return result;
}
}  // namespace

GrayScaleBitmap::GrayScaleBitmap() : Bitmap(ISize(192, 48), 8) {
  Bitmap::fill(128);
  // Columns 0 to 23, 48 to 71 and so on get alternating 255 and 0, with a mean of 127.5; the
  // blocks between them keep the fill of 128.
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 192; ++x)
      if ((x / 24) % 2 == 0) bits()[static_cast<std::size_t>(y) * stride() + x] = ((x + y) & 1) ? 255 : 0;
}

uint32_t GrayScaleBitmap::getPixelAt(const IPoint& p16) const {
  const int32_t X = p16.x();
  const int32_t Y = p16.y();
  // This test has to come before the reads below, which index without a check. Because the last
  // accepted position has no fraction, rounding up in the nearest case cannot step past the last
  // column or row.
  if (isOutside(p16, static_cast<uint32_t>(width()), static_cast<uint32_t>(height()))) return 0;
  const int32_t ix = X >> 16;
  const int32_t iy = Y >> 16;
  switch (appModelInterface()->interpolation()) {
    case 0:
      return at(ix + ((X & 0xFFFF) >= 0x8000 ? 1 : 0), iy + ((Y & 0xFFFF) >= 0x8000 ? 1 : 0));
    case 2: {
      const double x = X / 65536.0;
      const double y = Y / 65536.0;
      double sum = 0.0;
      for (int32_t j = 0; j < 4; ++j) {
        const int32_t cy = clampTap(iy - 1 + j, height() - 1);
        // The weight comes from the tap's unclamped position and only the pixel read is clamped,
        // so the weights still add up to 1 at the borders.
        const double wy = cubic(std::fabs(y - (iy - 1 + j)));
        for (int32_t i = 0; i < 4; ++i) {
          const int32_t cx = clampTap(ix - 1 + i, width() - 1);
          sum += wy * cubic(std::fabs(x - (ix - 1 + i))) * at(cx, cy);
        }
      }
      if (sum < 0.0) return 0;
      // The negative lobes can push the sum outside 0 to 255. The limit just below 255 keeps a
      // tiny rounding error from turning full white into 254 when the value is cut.
      if (sum >= 254.99) return 255;
      return static_cast<uint32_t>(sum);
    }
    default: {
      // On the last column or row the fraction is 0: the neighbour beyond
      // it has no weight and is not read.
      const uint32_t fx = (static_cast<uint32_t>(X) & 0xFFFF) >> 8;
      const uint32_t fy = (static_cast<uint32_t>(Y) & 0xFFFF) >> 8;
      const uint32_t b00 = at(ix, iy);
      const uint32_t b10 = fx ? at(ix + 1, iy) : 0;
      const uint32_t b01 = fy ? at(ix, iy + 1) : 0;
      const uint32_t b11 = fx && fy ? at(ix + 1, iy + 1) : 0;
      // The weights on each axis add up to 256, hence the shift by 16. With fx = 128, fy = 0, b00
      // = 100 and b10 = 200, the sum is 256 * 38400 and the result 150. The largest sum, 255 *
      // 65536, fits in 32 bits.
      return ((b11 * fx + b01 * (256 - fx)) * fy + (256 - fy) * (b10 * fx + b00 * (256 - fx))) >> 16;
    }
  }
}

void GrayScaleBitmap::getPixelsAt(const IPoint& p16, int32_t count, uint32_t* out) const {
  const uint8_t option = appModelInterface()->interpolation();
  const int64_t x0 = p16.x();
  if (option == 0 || option == 2) {
    for (int32_t k = 0; k < count; ++k) {
      const int64_t x = x0 + int64_t(k) * 65536;
      // Steps are made in 64 bits because a long row can run past the 32-bit range; such positions
      // lie outside and must not be narrowed.
      out[k] = x > INT32_MAX ? 0 : getPixelAt(IPoint(int32_t(x), p16.y()));
    }
    return;
  }
  // Bilinear: every position of the row has the same fractions.
  const int32_t Y = p16.y();
  const int64_t lastX = (int64_t(width()) - 1) * 65536;
  if (Y < 0 || int64_t(Y) > (int64_t(height()) - 1) * 65536) {
    std::fill(out, out + std::max(count, 0), 0u);
    return;
  }
  const uint32_t fx = (static_cast<uint32_t>(p16.x()) & 0xFFFF) >> 8;
  const uint32_t fy = (static_cast<uint32_t>(Y) & 0xFFFF) >> 8;
  const uint8_t* row0 = bits() + static_cast<std::size_t>(Y >> 16) * stride();
  // On the last row fy is 0, so row1 stays on row0 instead of pointing beyond the bitmap.
  const uint8_t* row1 = fy ? row0 + stride() : row0;
  for (int32_t k = 0; k < count; ++k) {
    const int64_t x = x0 + int64_t(k) * 65536;
    if (x < 0 || x > lastX) {
      out[k] = 0;
      continue;
    }
    const std::size_t ix = static_cast<std::size_t>(x >> 16);
    const uint32_t b00 = row0[ix];
    const uint32_t b10 = fx ? row0[ix + 1] : 0;
    const uint32_t b01 = fy ? row1[ix] : 0;
    const uint32_t b11 = fx && fy ? row1[ix + 1] : 0;
    out[k] = ((b11 * fx + b01 * (256 - fx)) * fy + (256 - fy) * (b10 * fx + b00 * (256 - fx))) >> 16;
  }
}
