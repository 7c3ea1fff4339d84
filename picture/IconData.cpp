#include "picture/IconData.h"

#include <algorithm>
#include <cstring>

#include "imagestore/TileGeometry.h"
#include "platform/gfx/Gpi.h"

namespace {
constexpr uint32_t kPaletteSize = 256;
constexpr uint32_t kFullCount = 255;
constexpr uint32_t kIconResolution = 120;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoSize = 64;

struct TableEntry {
  uint8_t blue, green, red;
  uint32_t count;
};

// Colours of one entry share the top 5 bits of each component.
uint32_t colorKey(uint32_t red, uint32_t green, uint32_t blue) {
  return ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
}
uint32_t colorKey(const TableEntry& e) { return colorKey(e.red, e.green, e.blue); }

void put16(std::vector<uint8_t>& data, std::size_t offset, uint16_t value) {
  data[offset] = uint8_t(value);
  data[offset + 1] = uint8_t(value >> 8);
}

void putFileHeader(std::vector<uint8_t>& data, std::size_t offset, const ISize& size, uint32_t bitsOffset) {
  data[offset] = 'C';
  data[offset + 1] = 'I';
  writeField(data.data(), offset + 2, kFileHeaderSize + kInfoSize);
  put16(data, offset + 6, uint16_t(size.width() / 2));
  put16(data, offset + 8, uint16_t(size.height() / 2));
  writeField(data.data(), offset + 10, bitsOffset);
}

void putInfo(std::vector<uint8_t>& data, std::size_t offset, uint32_t width, uint32_t height, uint16_t bitCount) {
  writeField(data.data(), offset, kInfoSize);
  writeField(data.data(), offset + 4, width);
  writeField(data.data(), offset + 8, height);
  put16(data, offset + 12, 1);
  put16(data, offset + 14, bitCount);
  writeField(data.data(), offset + 24, kIconResolution);
  writeField(data.data(), offset + 28, kIconResolution);
}
}  // namespace

std::vector<uint8_t> buildIconData(const ISize& iconSize, const ISize& pictureSize, const VisiblePixel& visiblePixel) {
  const int32_t w = iconSize.width();
  const int32_t h = iconSize.height();
  const int32_t pw = pictureSize.width();
  const int32_t ph = pictureSize.height();

  // Fit: step is an 8.8 count of picture pixels per icon pixel.
  const int64_t longer = std::max(pw, ph);
  const int64_t step = std::max<int64_t>(1, longer * 256 / w);
  const int32_t dh = int32_t(std::min<int64_t>(int64_t{ph} * 256 / step, h));
  const int32_t dw = int32_t(std::min<int64_t>(int64_t{pw} * 256 / step, w));
  const int32_t y0 = (h - dh) / 2;
  const int32_t x0 = (w - dw) / 2;

  // The working bitmap, white, and the colour table of the drawn pixels.
  std::vector<PixelColor> work(std::size_t(w) * std::size_t(h), PixelColor{255, 255, 255, 0});
  std::vector<TableEntry> table{{0, 0, 0, kFullCount}, {255, 255, 255, kFullCount}};
  // Every key has at most one entry: a colour joins the first entry of its
  // key, and a new entry is made only for a key without one.
  std::vector<int32_t> entryOfKey(1u << 15, -1);
  entryOfKey[colorKey(table[0])] = 0;
  entryOfKey[colorKey(table[1])] = 1;
  for (int32_t y = y0; y < y0 + dh; ++y) {
    const int64_t sy = (int64_t{y - y0} * step) >> 8;
    for (int32_t x = x0; x < x0 + dw; ++x) {
      const int64_t sx = (int64_t{x - x0} * step) >> 8;
      if (sx >= pw || sy >= ph) continue;
      PixelColor c{};
      visiblePixel(IPoint(int32_t(sx), int32_t(sy)), c);
      c.red &= 255;
      c.green &= 255;
      c.blue &= 255;
      work[std::size_t(y) * std::size_t(w) + std::size_t(x)] = c;
      int32_t& entry = entryOfKey[colorKey(c.red, c.green, c.blue)];
      if (entry >= 0) {
        if (table[std::size_t(entry)].count < kFullCount) ++table[std::size_t(entry)].count;
      } else {
        entry = int32_t(table.size());
        table.push_back(TableEntry{uint8_t(c.blue), uint8_t(c.green), uint8_t(c.red), 1});
      }
    }
  }

  // Too many colours: keep the 256 most frequent, and map each other entry
  // to the nearest kept one (the lower position on a tie).
  std::vector<uint32_t> position(table.size());
  for (uint32_t k = 0; k < table.size(); ++k) position[k] = k;
  if (table.size() > kPaletteSize) {
    std::stable_sort(table.begin(), table.end(), [](const TableEntry& a, const TableEntry& b) { return a.count > b.count; });
    // The kept components apart, so the distances of one entry to all
    // of them are computed side by side (at most 3 * 255 * 255, within
    // 32 bits).
    int32_t keptRed[kPaletteSize], keptGreen[kPaletteSize], keptBlue[kPaletteSize], distance[kPaletteSize];
    for (uint32_t p = 0; p < kPaletteSize; ++p) {
      keptRed[p] = table[p].red;
      keptGreen[p] = table[p].green;
      keptBlue[p] = table[p].blue;
    }
    for (std::size_t k = table.size(); k-- > kPaletteSize;) {
      const int32_t red = table[k].red, green = table[k].green, blue = table[k].blue;
      for (uint32_t p = 0; p < kPaletteSize; ++p) {
        const int32_t dr = red - keptRed[p], dg = green - keptGreen[p], db = blue - keptBlue[p];
        distance[p] = dr * dr + dg * dg + db * db;
      }
      uint32_t best = 0;
      for (uint32_t p = 1; p < kPaletteSize; ++p)
        if (distance[p] < distance[best]) best = p;
      position[k] = best;
    }
    for (uint32_t k = 0; k < table.size(); ++k) entryOfKey[colorKey(table[k])] = int32_t(k);
  }
  const uint32_t paletteUsed = uint32_t(std::min<std::size_t>(table.size(), kPaletteSize));

  const uint32_t maskRow = uint32_t(bitmapStride(1, uint32_t(w)));
  const uint32_t colorRow = uint32_t(bitmapStride(8, uint32_t(w)));
  const std::size_t maskBytes = std::size_t(maskRow) * 2 * std::size_t(h);
  const std::size_t colorBytes = std::size_t(colorRow) * std::size_t(h);
  std::vector<uint8_t> data(kIconBitsOffset + maskBytes + colorBytes, 0);
  putFileHeader(data, 0, iconSize, uint32_t(kIconBitsOffset));
  putInfo(data, kFileHeaderSize, uint32_t(w), 2 * uint32_t(h), 1);
  // The mask's palette: black, then white.
  std::memset(data.data() + 82, 255, 3);
  putFileHeader(data, 86, iconSize, uint32_t(kIconBitsOffset + maskBytes));
  putInfo(data, kIconColorInfoOffset, uint32_t(w), uint32_t(h), 8);
  for (uint32_t k = 0; k < paletteUsed; ++k) {
    uint8_t* entry = data.data() + kIconPaletteOffset + 4 * k;
    entry[0] = table[k].blue;
    entry[1] = table[k].green;
    entry[2] = table[k].red;
  }
  // The mask stays clear: the icon is opaque.
  uint8_t* bits = data.data() + kIconBitsOffset + maskBytes;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const PixelColor& c = work[std::size_t(y) * std::size_t(w) + std::size_t(x)];
      const uint32_t k = uint32_t(entryOfKey[colorKey(c.red, c.green, c.blue)]);
      bits[std::size_t(y) * colorRow + std::size_t(x)] = uint8_t(k < paletteUsed ? k : position[k]);
    }
  return data;
}
