#include "imagestore/GrayScaleBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "imagestore/AppModelInterface.h"
#include "imagestore/TileSampling.h"
#include "imagestore/Vore.h"

namespace {
[[noreturn]] void throwUnreadable(const IString& fileName) {
  throwMessage<IAccessError>(2, ILOCATION("GrayScaleBitmap", "GrayScaleBitmap::GrayScaleBitmap(const IString&)"),
                             {fileName.c_str()});
}

// The bicubic kernel at distance d.
double cubic(double d) {
  if (d < 1.0) return 1.0 - 2.0 * d * d + d * d * d;
  if (d < 2.0) return 4.0 - 8.0 * d + 5.0 * d * d - d * d * d;
  return 0.0;
}

}  // namespace

GrayScaleBitmap::GrayScaleBitmap(const ISize& size, unsigned char fill) : Bitmap(size, 8) { Bitmap::fill(fill); }

GrayScaleBitmap::GrayScaleBitmap(const IString& fileName) : Bitmap(ISize(16, 16), 8) {
  std::error_code error;
  const std::filesystem::path path(fileName.str());
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throwUnreadable(fileName);
  std::vector<unsigned char> data(static_cast<std::size_t>(size));
  {
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
      throwUnreadable(fileName);
  }
  *this = fromBmpData(data.data(), data.size(), fileName);
}

GrayScaleBitmap GrayScaleBitmap::fromBmpData(const unsigned char* data, std::size_t size, const IString& fileName) {
  auto u16 = [&](std::size_t at) { return static_cast<uint32_t>(data[at] | data[at + 1] << 8); };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };

  // File header (14 bytes) and the header size that follows it.
  if (size < 18 || data[0] != 0x42 || data[1] != 0x4D) throwUnreadable(fileName);
  const uint64_t headerSize = u32(14);
  const uint64_t pixelOffset = u32(10);
  int64_t width, height;
  uint32_t planes, bitCount;
  uint64_t paletteStart, entrySize;
  if (headerSize == 12) {
    if (size < 26) throwUnreadable(fileName);
    width = u16(18);
    height = u16(20);
    planes = u16(22);
    bitCount = u16(24);
    paletteStart = 26;
    entrySize = 3;
  } else {
    // Width, height, planes and depth take the first 16 bytes of the header.
    if (headerSize < 16 || 14 + headerSize > size) throwUnreadable(fileName);
    width = static_cast<int32_t>(u32(18));
    height = static_cast<int32_t>(u32(22));
    planes = u16(26);
    bitCount = u16(28);
    if (headerSize >= 20 && u32(30) != 0) throwUnreadable(fileName);  // compressed
    paletteStart = 14 + headerSize;
    entrySize = 4;
  }
  // A negative height marks rows stored from the top.
  const bool topDown = height < 0;
  height = std::abs(height);
  if (width <= 0 || height == 0 || bitCount == 0 || pixelOffset < paletteStart || pixelOffset > size)
    throwUnreadable(fileName);
  const uint64_t rowSize = bitmapStride(bitCount, static_cast<uint64_t>(width));
  if (rowSize > (size - pixelOffset) / static_cast<uint64_t>(height)) throwUnreadable(fileName);  // truncated

  // The palette is what lies between the header and the pixels; an index
  // beyond it reads as black.
  uint8_t grey[256] = {};
  if (bitCount <= 8) {
    const uint64_t entries = std::min<uint64_t>(uint64_t{1} << bitCount, (pixelOffset - paletteStart) / entrySize);
    for (uint64_t i = 0; i < entries; ++i) {
      const unsigned char* entry = data + paletteStart + i * entrySize;
      grey[i] = static_cast<uint8_t>((uint32_t{entry[0]} + entry[1] + entry[2]) / 3);
    }
  }

  GrayScaleBitmap result(ISize(static_cast<int32_t>(width), static_cast<int32_t>(height)), 0);
  if (planes != 1 || (bitCount != 1 && bitCount != 4 && bitCount != 8)) return result;
  const std::size_t w = static_cast<std::size_t>(width);
  for (int64_t i = 0; i < height; ++i) {
    const unsigned char* source = data + pixelOffset + static_cast<uint64_t>(i) * rowSize;
    const int64_t row = topDown ? height - 1 - i : i;
    unsigned char* target = result.bits() + static_cast<std::size_t>(row) * result.stride();
    switch (bitCount) {
      case 8:
        for (std::size_t x = 0; x < w; ++x) target[x] = grey[source[x]];
        break;
      case 4:
        for (std::size_t x = 0; x < w; ++x) target[x] = grey[(x & 1) ? source[x >> 1] & 0x0F : source[x >> 1] >> 4];
        break;
      default:
        for (std::size_t x = 0; x < w; ++x) target[x] = grey[(source[x >> 3] >> (7 - (x & 7))) & 1];
        break;
    }
  }
  return result;
}

GrayScaleBitmap::GrayScaleBitmap() : Bitmap(ISize(192, 48), 8) {
  Bitmap::fill(128);
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 192; ++x)
      if ((x / 24) % 2 == 0) bits()[static_cast<std::size_t>(y) * stride() + x] = ((x + y) & 1) ? 255 : 0;
}

uint32_t GrayScaleBitmap::getPixelAt(const IPoint& p16) const {
  const int32_t X = p16.x();
  const int32_t Y = p16.y();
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
        const double wy = cubic(std::fabs(y - (iy - 1 + j)));
        for (int32_t i = 0; i < 4; ++i) {
          const int32_t cx = clampTap(ix - 1 + i, width() - 1);
          sum += wy * cubic(std::fabs(x - (ix - 1 + i))) * at(cx, cy);
        }
      }
      if (sum < 0.0) return 0;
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
      return ((b11 * fx + b01 * (256 - fx)) * fy + (256 - fy) * (b10 * fx + b00 * (256 - fx))) >> 16;
    }
  }
}
