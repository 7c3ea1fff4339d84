/*
 * BMP files are turned into 8-bit grey bitmaps and sampled at 16.16 fixed-point positions. Files
 * are built with Bmp, written to a temporary directory and read back by the constructor, which
 * either fills rows from the bottom up or throws IAccessError. Depths or plane counts it does not
 * decode give a black bitmap of the file's size, not an error. The sampler takes its interpolation
 * mode from the installed application model, so sampling tests install one first.
 */
#include "imagestore/GrayScaleBitmap.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imagestore/AppModelInterface.h"
#include "imagestore/Vore.h"
#include "platform/testing/TempDir.h"
#include "tests/imagestore/BmpBytes.h"

namespace {
// Copies the visible pixels of row `y`, counted from the bottom, without the padding that stride
// adds.
std::vector<uint8_t> row(const GrayScaleBitmap& b, int32_t y) {
  const unsigned char* p = b.bits() + static_cast<std::size_t>(y) * b.stride();
  return {p, p + b.width()};
}

// `bytes` with the 32-bit value at `at` replaced.
std::string patched(std::string bytes, std::size_t at, uint32_t value) {
  // Lowest byte first, as BMP stores its numbers. The offsets used below are 10 for the pixel
  // offset and 14 for the info header's size.
  for (int i = 0; i < 4; ++i) bytes[at + i] = char(value >> (8 * i) & 0xFF);
  return bytes;
}

const std::vector<std::vector<uint8_t>> kBlackWhite = {{0, 0, 0}, {255, 255, 255}};

class GrayScaleBitmapTest : public testing::Test {
protected:
  // Error 2 gets a known text, with %1 replaced by the file name, so that the refusals can be
  // compared word for word.
  void SetUp() override { setMessageFile(dir.write("m.msg", "2 Cannot open %1.\n")); }
  // The models are locals of the tests, so the installed pointer must be dropped before another
  // test can use it.
  void TearDown() override {
    setMessageFile("");
    installAppModel(nullptr);
  }
  GrayScaleBitmap read(const Bmp& bmp) { return GrayScaleBitmap(IString(dir.write("in.bmp", bmp.bytes()))); }
  TempDir dir;
};
}  // namespace

TEST_F(GrayScaleBitmapTest, ReadsCoreHeaderOneBit) {
  // 13 pixels wide: 2 bytes of bits, padded to 4.
  Bmp bmp{.headerSize = 12, .width = 13, .height = 2, .bitCount = 1, .palette = kBlackWhite,
          .pixels = {0xA5, 0x58, 0, 0, 0xFF, 0xF8, 0, 0}};
  // 0xA5 0x58 is 10100101 01011000; the first 13 bits, highest first, choose white for 1 and black
  // for 0.
  GrayScaleBitmap b = read(bmp);
  ASSERT_EQ(b.size(), ISize(13, 2));
  EXPECT_EQ(row(b, 0), (std::vector<uint8_t>{255, 0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 255}));
  EXPECT_EQ(row(b, 1), std::vector<uint8_t>(13, 255));
  EXPECT_EQ(b.depth(), 8);
}

TEST_F(GrayScaleBitmapTest, ReadsPalettedDepths) {
  struct Case {
    const char* name;
    Bmp bmp;
    std::vector<std::vector<uint8_t>> rows;  // bottom first
  };
  // Grey is the average of the three palette bytes, cut down: (10 + 20 + 31) / 3 = 20 and (255 +
  // 255 + 254) / 3 = 254. At 4 bits the high half comes first, so 0x12 0x1F gives indices 1, 2, 1
  // and the F is padding.
  const Case cases[] = {
      {"4 bits, odd width",
       Bmp{.width = 3, .height = 1, .bitCount = 4, .palette = {{0, 0, 0}, {30, 60, 90}, {255, 255, 255}},
           .pixels = {0x12, 0x1F, 0, 0}},
       {{60, 255, 60}}},
      {"8 bits, grey of the palette",
       Bmp{.width = 2, .height = 2, .bitCount = 8, .palette = {{10, 20, 31}, {200, 100, 0}, {255, 255, 254}},
           .pixels = {0, 1, 0, 0, 2, 0, 0, 0}},
       {{20, 100}, {254, 20}}},
      {"index beyond the palette is black",
       Bmp{.width = 3, .height = 1, .bitCount = 8, .palette = {{90, 90, 90}}, .pixels = {0, 1, 255, 0}},
       {{90, 0, 0}}},
      {"top-down rows are flipped",
       Bmp{.width = 1, .height = -2, .bitCount = 8, .palette = kBlackWhite, .pixels = {1, 0, 0, 0, 0, 0, 0, 0}},
       {{0}, {255}}},
      {"longer info header",
       Bmp{.headerSize = 108, .width = 1, .height = 1, .bitCount = 1, .palette = kBlackWhite,
           .pixels = {0x80, 0, 0, 0}},
       {{255}}},
      {"24 bits: black at the file's size",
       Bmp{.width = 2, .height = 1, .bitCount = 24, .palette = {}, .pixels = {9, 9, 9, 9, 9, 9, 0, 0}},
       {{0, 0}}},
      {"two planes: black",
       Bmp{.width = 1, .height = 1, .bitCount = 8, .planes = 2, .palette = kBlackWhite, .pixels = {1, 0, 0, 0}},
       {{0}}},
  };
  for (const Case& c : cases) {
    GrayScaleBitmap b = read(c.bmp);
    ASSERT_EQ(b.height(), int32_t(c.rows.size())) << c.name;
    for (std::size_t y = 0; y < c.rows.size(); ++y) EXPECT_EQ(row(b, int32_t(y)), c.rows[y]) << c.name << " row " << y;
  }
}

TEST_F(GrayScaleBitmapTest, RefusesFilesItCannotUse) {
  // 14 + 40 + 2 * 4 + 8 = 70 bytes, with no row padding, so cutting a single byte already shortens
  // the last row.
  const Bmp good{.width = 4, .height = 2, .bitCount = 8, .palette = kBlackWhite, .pixels = std::vector<uint8_t>(8)};
  auto with = [&](auto change) { Bmp b = good; change(b); return b.bytes(); };
  struct Case { const char* name; std::string bytes; };
  const std::string whole = good.bytes();
  // Two headers are patched after building because Bmp cannot produce them: for an offset of 5000
  // it would pad the file up to there, and for a header size of 8 its `headerSize - 20` would wrap
  // around.
  const Case cases[] = {
      {"bad magic", "BN" + whole.substr(2)},
      {"empty", ""},
      {"file header only", whole.substr(0, 14)},
      {"truncated rows", whole.substr(0, whole.size() - 1)},
      {"info header beyond the end", whole.substr(0, 40)},
      {"core header cut", with([](Bmp& b) { b.headerSize = 12; }).substr(0, 24)},
      {"pixel offset beyond the end", patched(whole, 10, 5000)},
      {"pixel offset inside the header", with([](Bmp& b) { b.pixelOffset = 20; })},
      {"compressed", with([](Bmp& b) { b.compression = 1; })},
      {"zero width", with([](Bmp& b) { b.width = 0; })},
      {"negative width", with([](Bmp& b) { b.width = -4; })},
      {"zero height", with([](Bmp& b) { b.height = 0; })},
      {"lowest height", with([](Bmp& b) { b.height = INT32_MIN; })},
      {"depth 0", with([](Bmp& b) { b.bitCount = 0; })},
      {"huge size", with([](Bmp& b) { b.width = 0x7FFFFFFF; b.height = 0x7FFFFFFF; })},
      {"short info header", patched(whole, 14, 8)},
  };
  for (const Case& c : cases) {
    const std::string file = dir.write("bad.bmp", c.bytes);
    try {
      // Braces are needed: with parentheses this would declare a function taking an IString named
      // `file`.
      GrayScaleBitmap b{IString(file)};
      ADD_FAILURE() << c.name << " was read";
    } catch (const IAccessError& e) {
      EXPECT_EQ(e.errorId(), 2u) << c.name;
      EXPECT_EQ(std::string(e.text()), "Cannot open " + file + ".") << c.name;
      EXPECT_STREQ(e.errorCodeGroup(), "Velmora");
      EXPECT_STREQ(e.locationAtIndex(0).functionName, "GrayScaleBitmap::GrayScaleBitmap(const IString&)");
    }
  }
  EXPECT_THROW(GrayScaleBitmap(IString(dir.file("missing.bmp"))), IAccessError);
  // A directory is refused just as a missing file is.
  EXPECT_THROW(GrayScaleBitmap(IString(dir.path())), IAccessError);
}

TEST_F(GrayScaleBitmapTest, SamplerFollowsTheInterpolationOption) {
  GrayScaleBitmap b(ISize(3, 2), 0);
  const uint8_t pixels[2][3] = {{10, 20, 40}, {100, 200, 250}};
  for (int y = 0; y < 2; ++y) std::memcpy(b.bits() + y * b.stride(), pixels[y], 3);
  SimpleAppModel model;
  installAppModel(&model);

  struct Case { uint8_t mode; int32_t x, y; uint32_t value; };
  // 0x10000 is one pixel, so the last pixel (2, 1) is at (0x20000, 0x10000). Bilinear at (0.5,
  // 0.5) is (10 + 20 + 100 + 200) / 4 = 82.5, cut to 82; in the last column, with no neighbour to
  // the right, (40 + 250) / 2 = 145.
  const Case cases[] = {
      // The last column and row answer their bytes in every mode; one unit beyond answers 0.
      {0, 0x20000, 0x10000, 250}, {1, 0x20000, 0x10000, 250}, {2, 0x20000, 0x10000, 250},
      {0, 0x20001, 0, 0}, {1, 0, 0x10001, 0}, {2, -1, 0, 0},
      {0, 0x17FFF, 0, 20}, {0, 0x18000, 0, 40},  // nearest rounds half up
      {1, 0x8000, 0, 15}, {1, 0x8000, 0x8000, 82}, {1, 0x20000, 0x8000, 145},
      // Bicubic at whole pixels answers the pixel.
      {2, 0x10000, 0, 20}, {2, 0x10000, 0x10000, 200}, {2, 0, 0x10000, 100},
  };
  for (const Case& c : cases) {
    // Changed after the model was installed, so the sampler has to see the new mode on its next
    // call.
    model.interpolation_ = c.mode;
    EXPECT_EQ(b.getPixelAt(IPoint(c.x, c.y)), c.value) << int(c.mode) << " at " << c.x << "," << c.y;
  }
  // Bicubic between pixels stays within the neighbours' range here.
  model.interpolation_ = 2;
  const uint32_t between = b.getPixelAt(IPoint(0x8000, 0x8000));
  EXPECT_GT(between, 10u);
  EXPECT_LT(between, 200u);
}

// A row of samples one pixel apart, partly outside on both ends, is the
// single samples one by one in every mode.
TEST_F(GrayScaleBitmapTest, RowSamplesAreTheSingleSamples) {
  GrayScaleBitmap b(ISize(5, 3), 0);
  // All 15 values differ and the largest is 17 * 4 + 60 * 2 + 3 = 191, so nothing wraps and a
  // sample from the wrong pixel shows.
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) b.bits()[std::size_t(y) * b.stride() + std::size_t(x)] = uint8_t(17 * x + 60 * y + 3);
  SimpleAppModel model;
  installAppModel(&model);
  for (uint8_t mode : {0, 1, 2})
    for (int32_t x : {-0x28000, -0x10000, 0, 0x4000, 0xC000})
      for (int32_t y : {-1, 0, 0x8000, 0x14000, 0x20000, 0x20001}) {
        model.interpolation_ = mode;
        uint32_t row[8];
        // Eight samples exceed the width of 5: from x = -2.5 they run to 4.5, past both ends.
        b.getPixelsAt(IPoint(x, y), 8, row);
        for (int32_t k = 0; k < 8; ++k)
          EXPECT_EQ(row[k], b.getPixelAt(IPoint(x + k * 65536, y))) << int(mode) << " " << x << "," << y << " +" << k;
      }
}

TEST_F(GrayScaleBitmapTest, GammaPattern) {
  GrayScaleBitmap pattern;
  ASSERT_EQ(pattern.size(), ISize(192, 48));
  struct Case { int32_t x, y; uint8_t value; };
  // The probes fit bands 24 pixels wide, a checkerboard of 0 and 255 alternating with flat 128. In
  // the checkerboard an even x + y is black: 23 + 47 = 70 gives 0, 48 + 1 = 49 gives 255.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 255}, Case{23, 47, 0}, Case{24, 0, 128}, Case{47, 5, 128},
                        Case{48, 1, 255}, Case{167, 0, 255}, Case{191, 47, 128}})
    EXPECT_EQ(row(pattern, c.y)[c.x], c.value) << c.x << "," << c.y;
}

// The signature and headers are checked before the file is read, and no
// more than the headers describe is read: a huge sparse file is refused, or
// read, at once.
TEST_F(GrayScaleBitmapTest, HugeFilesAreReadOnlyAsFarAsTheirHeadersSay) {
  const Bmp good{.width = 4, .height = 2, .bitCount = 8, .palette = kBlackWhite, .pixels = {0, 1, 1, 0, 1, 0, 0, 1}};
  // The cast comes before the shift, since 64 << 30 does not fit a 32-bit int.
  constexpr off_t kHuge = off_t(64) << 30;
  struct Case {
    const char* name;
    std::string head;
    bool read;
  };
  const Case cases[] = {{"not a BMP file", "not a bitmap", false}, {"a small bitmap, then nothing", good.bytes(), true}};
  for (const Case& c : cases) {
    const std::string file = dir.write("huge.bmp", c.head);
    // Lengthens the file to 64 GiB without writing data; where the file system refuses, the test
    // is skipped.
    if (::truncate(file.c_str(), kHuge) != 0) GTEST_SKIP() << "no sparse files here";
    if (!c.read) {
      EXPECT_THROW(GrayScaleBitmap(IString(file)), IAccessError) << c.name;
      continue;
    }
    const GrayScaleBitmap b{IString(file)};
    EXPECT_EQ(row(b, 0), (std::vector<uint8_t>{0, 255, 255, 0})) << c.name;
  }
}
