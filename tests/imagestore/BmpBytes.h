#pragma once
// BMP files built byte by byte for the readers' tests.
#include <cstdint>
#include <string>
#include <vector>

// A BMP file: 14-byte file header, info header of `headerSize` (12 for the
// core form), palette, then the rows as given (already padded).
struct Bmp {
  uint32_t headerSize = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 8;
  uint16_t planes = 1;
  uint32_t compression = 0;
  std::vector<std::vector<uint8_t>> palette;  // blue, green, red
  std::vector<uint8_t> pixels;
  int64_t pixelOffset = -1;  // -1: right after the palette

  std::string bytes() const {
    std::string out;
    auto put16 = [&](uint32_t v) { out += char(v & 0xFF); out += char(v >> 8 & 0xFF); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
    const uint32_t entry = headerSize == 12 ? 3 : 4;
    const uint32_t offset = pixelOffset >= 0 ? uint32_t(pixelOffset)
                                             : 14 + headerSize + entry * uint32_t(palette.size());
    out += "BM";
    put32(0);
    put32(0);
    put32(offset);
    put32(headerSize);
    if (headerSize == 12) {
      put16(uint32_t(width)); put16(uint32_t(height)); put16(planes); put16(bitCount);
    } else {
      put32(uint32_t(width)); put32(uint32_t(height)); put16(planes); put16(bitCount); put32(compression);
      out.append(headerSize - 20, '\0');
    }
    for (const auto& e : palette) {
      out.append(e.begin(), e.end());
      if (entry == 4) out += '\0';
    }
    if (out.size() < offset) out.append(offset - out.size(), '\0');
    out.append(pixels.begin(), pixels.end());
    return out;
  }
};

// An 8-bit BMP whose palette is the grey ramp, so that each pixel's byte is
// its grey level; `values` gives the rows from the bottom, unpadded.
inline Bmp greyBmp(int32_t width, int32_t height, const std::vector<uint8_t>& values) {
  Bmp bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bitCount = 8;
  for (uint32_t v = 0; v < 256; ++v) bmp.palette.push_back({uint8_t(v), uint8_t(v), uint8_t(v)});
  const std::size_t stride = (std::size_t(width) + 3) & ~std::size_t(3);
  bmp.pixels.assign(stride * std::size_t(height), 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      bmp.pixels[std::size_t(y) * stride + std::size_t(x)] = values[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  return bmp;
}
