/*
 * Pins down the raw memory layout of Bitmap, ColorBitmap and MonoBitmap: padded rows, the header
 * block with its palette, and the order of bytes and bits. Each test builds its own bitmaps, so no
 * state passes between tests. Most write pixels or spans and then compare the buffer itself, so a
 * changed layout shows even where writing and reading would still agree with each other.
 */
#include "imagestore/Bitmap.h"

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "platform/base/IException.h"
#include "platform/gfx/Gpi.h"

namespace {
bool paletteIs(const Bitmap& b, uint32_t entry, uint8_t blue, uint8_t green, uint8_t red) {
  const RGB2& e = bitmapPalette(b.header())[entry];
  return e.bBlue == blue && e.bGreen == green && e.bRed == red && e.fcOptions == 0;
}

// Takes the whole buffer, padding at the row ends included, so comparing two results compares the
// padding too.
std::vector<unsigned char> bytes(const Bitmap& b) { return {b.bits(), b.bits() + b.byteCount()}; }
}  // namespace

TEST(Bitmap, StrideHeaderAndPalette) {
  struct Case { uint8_t depth; uint32_t stride; std::size_t block; };
  // Rows round up to 4 bytes: 10 pixels take 2, 10 and 30 bytes at depths 1, 8 and 24, giving 4,
  // 12 and 32. The block is 64 bytes plus 4 per palette entry: 64 + 2 * 4 = 72, 64 + 256 * 4 =
  // 1088, and no palette at depth 24.
  for (const Case& c : {Case{1, 4, 72}, Case{8, 12, 1088}, Case{24, 32, 64}}) {
    Bitmap b(ISize(10, 3), c.depth);
    EXPECT_EQ(b.stride(), c.stride) << int(c.depth);
    EXPECT_EQ(b.byteCount(), c.stride * 3);
    EXPECT_EQ(BitmapHeader::blockSize(c.depth), c.block);
    const BITMAPINFO2* h = b.header();
    EXPECT_EQ(h->cbFix, 64u);
    EXPECT_EQ(h->cx, 10u);
    EXPECT_EQ(h->cy, 3u);
    EXPECT_EQ(h->cPlanes, 1);
    EXPECT_EQ(h->cBitCount, c.depth);
    EXPECT_EQ(h->cbImage, c.stride * 3);
    EXPECT_EQ(h->ulCompression, 0u);
  }
  Bitmap mono(ISize(1, 1), 1);
  EXPECT_TRUE(paletteIs(mono, 0, 0, 0, 0));
  EXPECT_TRUE(paletteIs(mono, 1, 255, 255, 255));
  Bitmap grey(ISize(1, 1), 8);
  for (uint32_t i : {0u, 1u, 127u, 255u}) EXPECT_TRUE(paletteIs(grey, i, i, i, i)) << i;
}

TEST(Bitmap, SizesThatCannotBeHeldAreRefused) {
  // The last size has a single row, yet needs about 6.4 billion bytes at 3 per pixel, more than 32
  // bits can count.
  for (const ISize& size : {ISize(-1, 4), ISize(4, -1), ISize(0x7FFFFFFF, 0x7FFFFFFF), ISize(0x7FFFFFFF, 1)}) {
    EXPECT_THROW(Bitmap(size, 24), IOutOfMemory) << size.width() << "x" << size.height();
  }
}

TEST(Bitmap, CopyAndAssignment) {
  Bitmap grey(ISize(10, 2), 8);
  for (std::size_t i = 0; i < grey.byteCount(); ++i) grey.bits()[i] = static_cast<unsigned char>(i);
  Bitmap copy(grey);
  EXPECT_EQ(bytes(copy), bytes(grey));
  EXPECT_NE(copy.bits(), grey.bits());
  EXPECT_TRUE(paletteIs(copy, 200, 200, 200, 200));

  // Equal geometry: the bits are copied into the buffer already there.
  Bitmap same(ISize(10, 2), 8);
  unsigned char* buffer = same.bits();
  same = grey;
  EXPECT_EQ(same.bits(), buffer);
  EXPECT_EQ(bytes(same), bytes(grey));

  // Another depth replaces the header block and its palette.
  Bitmap mono(ISize(13, 5), 1);
  mono.fill(0xA5);
  Bitmap target(ISize(10, 2), 8);
  target = mono;
  EXPECT_EQ(target.depth(), 1);
  EXPECT_EQ(target.stride(), 4u);
  EXPECT_EQ(target.size(), ISize(13, 5));
  EXPECT_EQ(target.header()->cBitCount, 1);
  EXPECT_EQ(target.header()->cx, 13u);
  EXPECT_TRUE(paletteIs(target, 0, 0, 0, 0));
  EXPECT_TRUE(paletteIs(target, 1, 255, 255, 255));
  EXPECT_EQ(bytes(target), bytes(mono));

  // Assigning a bitmap to itself must keep its bits; freeing the old buffer before copying would
  // lose them.
  Bitmap& self = target;
  target = self;
  EXPECT_EQ(bytes(target), bytes(mono));
}

TEST(Bitmap, DrawPoints) {
  auto points = [](const Bitmap& b) {
    std::vector<int32_t> out;
    for (int i = 0; i < 4; ++i) out.insert(out.end(), {b.drawPoints()[i].x, b.drawPoints()[i].y});
    return out;
  };
  Bitmap b(ISize(4, 4), 8);
  b.setDrawPoints(IPoint(1, 2), IPoint(3, 3), IPoint(10, 20), IPoint(15, 29));
  // Target corners come first, then source corners. The source end is exclusive, so (3, 3) becomes
  // (4, 4), while the target end stays as given.
  EXPECT_EQ(points(b), (std::vector<int32_t>{10, 20, 15, 29, 1, 2, 4, 4}));
  b.setDrawArea(IPoint(1, 2), IPoint(3, 3), IPoint(10, 20));
  // The target end follows from the source size, 3 x 2 pixels: (10 + 3 - 1, 20 + 2 - 1) = (12,
  // 21).
  EXPECT_EQ(points(b), (std::vector<int32_t>{10, 20, 12, 21, 1, 2, 4, 4}));
  b.setDrawRect(IPoint(1, 2), IPoint(3, 3));
  EXPECT_EQ(points(b), (std::vector<int32_t>{1, 2, 3, 3, 1, 2, 4, 4}));
}

TEST(Bitmap, Pixel24AndBilinearSample) {
  ColorBitmap b(ISize(3, 2));
  for (unsigned char byte : bytes(b)) ASSERT_EQ(byte, 255);
  // Column x has blue 100 * x, row y green 200 * y; red stays 7.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      b.setPixel24(IPoint(x, y), PixelColor{uint32_t(100 * x), uint32_t(200 * y), 0x107, 0});
  // The row stride is 12 (9 bytes and 3 of padding), so pixel (2, 1) starts at 12 + 6 = 18, with
  // blue first.
  EXPECT_EQ(b.bits()[b.stride() + 3 * 2 + 0], 200);  // (2, 1) blue
  EXPECT_EQ(b.bits()[b.stride() + 3 * 2 + 1], 200);  // (2, 1) green
  EXPECT_EQ(b.bits()[b.stride() + 3 * 2 + 2], 7);    // the low byte of red

  struct Case { int32_t x, y; uint32_t blue, green; };
  // Positions carry 16 fraction bits: x = 0x8000 is 0.5 and gives blue 50, y = 0x4000 is 0.25 and
  // gives green 50. Past the last row or column there is no neighbour to blend with.
  for (const Case& c : {Case{0x8000, 0x4000, 50, 50},     // interior
                        Case{0x18000, 0x10000, 150, 200}, // last row: horizontal only
                        Case{0x20000, 0x8000, 200, 100},  // last column: vertical only
                        Case{0x28000, 0x18000, 200, 200}}) {  // beyond both: the corner
    // The 77 has to survive, as sampling 24-bit pixels leaves alpha alone.
    PixelColor out{0, 0, 0, 77};
    b.getPixelAt24(IPoint(c.x, c.y), out);
    EXPECT_EQ(out.blue, c.blue) << c.x << "," << c.y;
    EXPECT_EQ(out.green, c.green) << c.x << "," << c.y;
    EXPECT_EQ(out.red, 7u);
    EXPECT_EQ(out.alpha, 77u);
  }
}

TEST(Bitmap, ColorBitmapOnTheHeap) {
  std::unique_ptr<ColorBitmap> b(new ColorBitmap(ISize(2, 2)));
  std::unique_ptr<ColorBitmap> copy(new ColorBitmap(*b));
  EXPECT_EQ(copy->bits()[0], 255);
}

TEST(MonoBitmap, FillAndReset) {
  MonoBitmap set(ISize(9, 2), 255);
  for (unsigned char byte : bytes(set)) EXPECT_EQ(byte, 0xFF);
  MonoBitmap clear(ISize(9, 2), 0);
  for (unsigned char byte : bytes(clear)) EXPECT_EQ(byte, 0x00);
  clear.setSpan(0, 0, 8, 1);
  clear.reset();
  for (unsigned char byte : bytes(clear)) EXPECT_EQ(byte, 0x00);
  // Assignment carries the fill value along with the bits, so a later reset would fill with 255.
  clear = set;
  EXPECT_EQ(clear.fillValue(), 255u);
}

TEST(MonoBitmap, SetSpanMasks) {
  struct Case {
    int x0, y0, x1, y1;
    std::vector<unsigned char> expected;  // the first two rows, stride 4
  };
  // Both ends are inclusive and the leftmost pixel is the high bit: 3 to 12 sets the low five bits
  // of byte 0 (0x1F) and the high five of byte 1 (0xF8). A span over two rows also fills the first
  // row's padding.
  const Case cases[] = {
      {3, 0, 12, 0, {0x1F, 0xF8, 0, 0, 0, 0, 0, 0}},
      {2, 0, 5, 0, {0x3C, 0, 0, 0, 0, 0, 0, 0}},           // one byte: both masks
      {7, 0, 8, 0, {0x01, 0x80, 0, 0, 0, 0, 0, 0}},
      {0, 0, 31, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {6, 0, 3, 1, {0x03, 0xFF, 0xFF, 0xFF, 0xF0, 0, 0, 0}},  // through the row's end
      {5, 1, 5, 1, {0, 0, 0, 0, 0x04, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    MonoBitmap b(ISize(20, 3), 0);
    b.setSpan(c.x0, c.y0, c.x1, c.y1);
    std::vector<unsigned char> all = bytes(b);
    EXPECT_EQ(std::vector<unsigned char>(all.begin(), all.begin() + 8), c.expected) << c.x0 << "," << c.x1;
    for (std::size_t i = 8; i < all.size(); ++i) EXPECT_EQ(all[i], 0) << i;
  }
  // Bits already set stay set.
  MonoBitmap b(ISize(8, 1), 0);
  // Pixels 2 and 3 are 0x30, and 0x81 | 0x30 = 0xB1.
  b.bits()[0] = 0x81;
  b.setSpan(2, 0, 3, 0);
  EXPECT_EQ(b.bits()[0], 0xB1);
}
