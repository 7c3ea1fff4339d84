#include "picture/IconData.h"

#include <gtest/gtest.h>

#include "imagestore/TileGeometry.h"

namespace {
struct Icon {
  explicit Icon(std::vector<uint8_t> d) : data(std::move(d)) {}
  uint8_t index(int32_t x, int32_t y) const { return data[kIconBitsOffset + 16 * 240 + 120 * std::size_t(y) + x]; }
  // red, green, blue of palette entry k
  uint32_t entry(uint32_t k) const {
    const uint8_t* e = data.data() + kIconPaletteOffset + 4 * k;
    return uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
  }
  uint32_t colorAt(int32_t x, int32_t y) const { return entry(index(x, y)); }
  std::vector<uint8_t> data;
};
}  // namespace

TEST(IconData, HeadersOfTheSingleIconForm) {
  const Icon icon(buildIconData(ISize(120, 120), ISize(10, 10), [](const IPoint&, PixelColor& c) { c = {}; }));
  // Mask: 2 x 120 rows of 16 bytes; colours: 120 rows of 120.
  ASSERT_EQ(icon.data.size(), 1188u + 3840 + 14400);
  EXPECT_EQ(icon.data[0], 'C');
  EXPECT_EQ(icon.data[1], 'I');
  EXPECT_EQ(readField(icon.data.data(), 2), 78u);
  EXPECT_EQ(icon.data[6], 60);                         // hot spot x
  EXPECT_EQ(readField(icon.data.data(), 10), 1188u);   // mask bits
  EXPECT_EQ(readField(icon.data.data(), 18), 120u);    // mask width
  EXPECT_EQ(readField(icon.data.data(), 22), 240u);    // and 2H rows
  EXPECT_EQ(icon.data[28], 1);                         // bits a pixel
  EXPECT_EQ(readField(icon.data.data(), 38), 120u);    // resolution
  EXPECT_EQ(readField(icon.data.data(), 82), 0x00FFFFFFu);  // mask palette: white second
  EXPECT_EQ(readField(icon.data.data(), 96), 1188u + 3840);  // colour bits
  EXPECT_EQ(readField(icon.data.data(), 108), 120u);
  EXPECT_EQ(icon.data[114], 8);
  for (std::size_t k = 1188; k < 1188 + 3840; ++k) ASSERT_EQ(icon.data[k], 0) << "opaque mask";
}

TEST(IconData, WidePictureIsCentredOnWhiteAndKeepsBlackAndWhiteFirst) {
  // Left half red, right half blue.
  const Icon icon(buildIconData(ISize(120, 120), ISize(60, 30), [](const IPoint& p, PixelColor& c) {
    c = p.x() < 30 ? PixelColor{0, 0, 255, 255} : PixelColor{255, 0, 0, 255};
  }));
  EXPECT_EQ(icon.entry(0), 0x000000u);
  EXPECT_EQ(icon.entry(1), 0xFFFFFFu);
  EXPECT_EQ(icon.entry(2), 0xFF0000u);
  EXPECT_EQ(icon.entry(3), 0x0000FFu);
  EXPECT_EQ(icon.entry(4), 0u);
  EXPECT_EQ(icon.entry(255), 0u);
  // The picture covers rows 30 to 89: the middle half.
  EXPECT_EQ(icon.colorAt(0, 29), 0xFFFFFFu);
  EXPECT_EQ(icon.colorAt(0, 30), 0xFF0000u);
  EXPECT_EQ(icon.colorAt(119, 89), 0x0000FFu);
  EXPECT_EQ(icon.colorAt(119, 90), 0xFFFFFFu);
}

TEST(IconData, MoreThan256ColoursMapToTheNearestFrequentOne) {
  // Every pixel its own 5-bit colour: 14400 entries of count 1 after the
  // black and white entries of count 255.
  const Icon icon(buildIconData(ISize(120, 120), ISize(120, 120), [](const IPoint& p, PixelColor& c) {
    const uint32_t k = uint32_t(p.y() * 120 + p.x());
    c = PixelColor{(k & 31) << 3, ((k >> 5) & 31) << 3, ((k >> 10) & 31) << 3, 255};
  }));
  EXPECT_EQ(icon.entry(0), 0x000000u);
  EXPECT_EQ(icon.entry(1), 0xFFFFFFu);
  // Pixel 0 is black; the first 254 others keep their own entries.
  EXPECT_EQ(icon.index(0, 0), 0);
  EXPECT_EQ(icon.index(1, 0), 2);
  EXPECT_EQ(icon.colorAt(1, 0), 0x000008u);
  // A late colour takes the nearest kept entry.
  const uint32_t late = icon.colorAt(119, 119);
  const uint32_t k = 119 * 120 + 119;
  const int32_t r = int32_t(((k >> 10) & 31) << 3), g = int32_t(((k >> 5) & 31) << 3), b = int32_t((k & 31) << 3);
  auto distance = [&](uint32_t e) {
    const int32_t dr = int32_t(e >> 16) - r, dg = int32_t((e >> 8) & 255) - g, db = int32_t(e & 255) - b;
    return dr * dr + dg * dg + db * db;
  };
  for (uint32_t e = 0; e < 256; ++e) EXPECT_LE(distance(late), distance(icon.entry(e))) << e;
}

// A colour as near to two kept entries takes the one earlier in the table,
// whichever colour that is.
TEST(IconData, AColourBetweenTwoKeptEntriesTakesTheEarlierOne) {
  // Kept: 255 grid colours (0, 8a, 8b), each twice; the colour between
  // (0, 8, 8) and (0, 16, 8) once, with a key of its own (red 16).
  std::vector<uint32_t> grid;
  for (uint32_t a = 0; a < 16; ++a)
    for (uint32_t b = 0; b < 16; ++b)
      if (a != 0 || b != 0) grid.push_back(8 * a << 8 | 8 * b);
  const uint32_t lower = 8 << 8 | 8, upper = 16 << 8 | 8;
  for (const bool lowerFirst : {true, false}) {
    std::vector<uint32_t> colors = grid;
    std::erase(colors, lower);
    std::erase(colors, upper);
    colors.insert(colors.begin(), lowerFirst ? upper : lower);
    colors.insert(colors.begin(), lowerFirst ? lower : upper);
    std::vector<uint32_t> pixels;
    for (uint32_t c : colors) pixels.insert(pixels.end(), {c, c});
    const uint32_t between = pixels.size();
    pixels.push_back(16 << 16 | 12 << 8 | 8);
    const Icon icon(buildIconData(ISize(120, 120), ISize(120, 120), [&](const IPoint& p, PixelColor& c) {
      const uint32_t k = uint32_t(p.y() * 120 + p.x());
      const uint32_t rgb = k < pixels.size() ? pixels[k] : 0;
      c = PixelColor{rgb & 255, (rgb >> 8) & 255, rgb >> 16, 255};
    }));
    EXPECT_EQ(icon.colorAt(int32_t(between % 120), int32_t(between / 120)), lowerFirst ? lower : upper) << lowerFirst;
  }
}
