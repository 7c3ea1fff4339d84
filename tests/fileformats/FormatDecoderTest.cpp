// The plug-ins' own decoders against Qt's readers: every kind of file reads
// the pixels that Qt's reader, converted to 32 bits with alpha, gives; and
// a read in slices stops when its host asks.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <QImage>
#include <QImageReader>

#include "picture/FilePlugIn.h"
#include "tests/fileformats/FormatFiles.h"
#include "tests/fileformats/HostileFiles.h"
#include "tests/picture/PictureFixture.h"

namespace {

class FormatDecoderTest : public PictureTest {
protected:
  static void SetUpTestSuite() {
    PictureTest::SetUpTestSuite();
    if (!filePlugInTable().findByFileName("a.png"))
      filePlugInTable().load(IString(VELMORA_BIN_DIR) + "/plugins/", "*.so");
  }

  // Writes `bytes` as `name` and compares the plug-in's read with Qt's.
  void expectQtsPixels(const std::string& name, const std::string& bytes) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(bytes.empty());
    const std::string file = files.file(name);
    std::ofstream(file, std::ios::binary) << bytes;
    QImageReader reader(QString::fromStdString(file));
    reader.setAutoTransform(false);
    const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(expected.isNull()) << "Qt reads it";
    FilePlugIn* plugIn = filePlugInTable().findByFileName(name.c_str());
    ASSERT_NE(plugIn, nullptr);
    FileImageBuffer image(expected.width(), expected.height(), FP_VERSION_RGBA);
    int32_t resolution = 0;
    int32_t lastRows = -1;
    ASSERT_NO_THROW(plugIn->read(IString(file.c_str()), image, resolution, [&](int32_t rows) {
      lastRows = rows;
      return true;
    }));
    EXPECT_EQ(lastRows, image.height()) << "the read tells its last row";
    int differing = 0;
    for (int32_t y = 0; y < image.height() && differing < 5; ++y) {
      const uint8_t* mine = image.row(image.height() - 1 - y);
      const uint8_t* qts = expected.constScanLine(y);
      for (int32_t x = 0; x < image.width() && differing < 5; ++x)
        if (std::memcmp(mine + 4 * x, qts + 4 * x, 4) != 0) {
          ++differing;
          uint32_t a, b;
          std::memcpy(&a, mine + 4 * x, 4);
          std::memcpy(&b, qts + 4 * x, 4);
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << a << " where Qt gives " << b;
        }
    }
  }

  TempDir files;
};

}  // namespace

TEST_F(FormatDecoderTest, EveryKindOfPngReadsThePixelsOfQtsReader) {
  using formatfiles::PngKind;
  const PngKind kinds[] = {
      {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 0},  {PNG_COLOR_TYPE_RGB, 8, false, false, 0},
      {PNG_COLOR_TYPE_RGB, 8, true, true, 0},          {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 0},
      {PNG_COLOR_TYPE_RGB, 16, true, false, 0},        {PNG_COLOR_TYPE_GRAY, 1, false, false, 0},
      {PNG_COLOR_TYPE_GRAY, 2, true, true, 0},         {PNG_COLOR_TYPE_GRAY, 4, false, false, 0},
      {PNG_COLOR_TYPE_GRAY, 8, false, true, 0},        {PNG_COLOR_TYPE_GRAY, 16, false, false, 0},
      {PNG_COLOR_TYPE_GRAY, 16, true, true, 0},        {PNG_COLOR_TYPE_GRAY_ALPHA, 8, true, false, 0},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false, 0}, {PNG_COLOR_TYPE_PALETTE, 1, false, false, 0},
      {PNG_COLOR_TYPE_PALETTE, 4, true, true, 0},      {PNG_COLOR_TYPE_PALETTE, 8, false, true, 0},
      {PNG_COLOR_TYPE_RGB, 8, false, false, 0.45455},  {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 1.0},
  };
  int n = 0;
  for (const PngKind& kind : kinds)
    expectQtsPixels("kind" + std::to_string(n++) + ".png", formatfiles::png(67, 45, kind));
}

// Qt's reader takes a 16-bit colour PNG with a transparent colour for
// other samples; it reads as it holds: samples rounded to 8 bits, the
// transparent colour with alpha 0.
TEST_F(FormatDecoderTest, A16BitPngWithATransparentColourReadsItsOwnSamples) {
  const int32_t width = 23, height = 9;
  const std::string file = files.file("keyed16.png");
  std::ofstream(file, std::ios::binary) << formatfiles::png(width, height, {PNG_COLOR_TYPE_RGB, 16, true, true, 0});
  FileImageBuffer image(width, height, FP_VERSION_RGBA);
  int32_t resolution = 0;
  filePlugInTable().findByFileName("a.png")->read(IString(file.c_str()), image, resolution);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
      const bool keyed = x % 5 == 0;
      const uint8_t* pixel = image.row(height - 1 - y) + 4 * x;
      for (int c = 0; c < 3; ++c) {
        const uint32_t value = formatfiles::sample(keyed ? 0 : x, keyed ? 0 : y, c, 16);
        EXPECT_EQ(pixel[2 - c], (value * 255 + 32895) >> 16) << "sample " << c;
      }
      EXPECT_EQ(pixel[3], keyed ? 0 : 255);
    }
}

TEST_F(FormatDecoderTest, EveryKindOfJpegReadsThePixelsOfQtsReader) {
  using formatfiles::JpegKind;
  const JpegKind kinds[] = {
      {JCS_RGB, JCS_YCbCr, 2, false, 85},      {JCS_RGB, JCS_YCbCr, 1, false, 100}, {JCS_RGB, JCS_YCbCr, 2, true, 40},
      {JCS_GRAYSCALE, JCS_GRAYSCALE, 1, false, 90}, {JCS_RGB, JCS_GRAYSCALE, 1, true, 75},
      {JCS_RGB, JCS_RGB, 1, false, 90},        {JCS_CMYK, JCS_CMYK, 1, false, 90},  {JCS_CMYK, JCS_YCCK, 2, false, 90},
  };
  int n = 0;
  for (const JpegKind& kind : kinds)
    expectQtsPixels("kind" + std::to_string(n++) + ".jpg", formatfiles::jpeg(67, 45, kind));
}

TEST_F(FormatDecoderTest, EveryKindOfGifReadsThePixelsOfQtsReader) {
  using formatfiles::GifKind;
  const GifKind kinds[] = {
      // screen     image           bits bg trans local interlaced codes
      {130, 90, 0, 0, 130, 90, 8, 0, -1, false, false, -1},  // the string table fills and is cleared
      {67, 45, 0, 0, 67, 45, 1, 1, -1, false, false, -1},    // indices past the palette
      {67, 45, 0, 0, 67, 45, 1, 1, 0, false, false, -1},
      {40, 30, 5, 3, 20, 17, 4, 2, -1, false, false, -1},    // the screen's background around the image
      {40, 30, 5, 3, 20, 17, 4, 2, 7, false, false, -1},
      {40, 30, 0, 0, 40, 30, 4, 2, 7, true, false, -1},      // a palette of the image's own
      {40, 30, 30, 20, 20, 17, 3, 9, -1, false, false, -1},  // the image past the screen, the background past the palette
      {67, 45, 0, 0, 67, 45, 5, 0, -1, false, true, -1},
      {67, 45, 0, 0, 67, 45, 5, 0, 3, false, true, -1},
      {67, 45, 0, 0, 67, 45, 5, 0, -1, false, false, 400},   // the data ends early
      {67, 45, 0, 0, 67, 45, 5, 0, 3, false, false, 400},
      {67, 45, 0, 0, 67, 45, 5, 0, -1, false, true, 700},    // interlaced rows repeated into the missing ones
  };
  int n = 0;
  for (const GifKind& kind : kinds) expectQtsPixels("kind" + std::to_string(n++) + ".gif", formatfiles::gif(kind));
  expectQtsPixels("empty.gif", hostile::gif(300, 200));
}

// Between its slices a read asks its host whether to go on: a no stops it
// before its last row and the read fails, for the formats with a decoder of
// their own and for those read through Qt's reader alike.
TEST_F(FormatDecoderTest, AReadInSlicesStopsWhenItsHostSaysNo) {
  const int32_t width = 300, height = 700;
  const std::string files_[] = {
      formatfiles::png(width, height, {PNG_COLOR_TYPE_RGB, 8, false, false, 0}),
      formatfiles::jpeg(width, height, {JCS_RGB, JCS_YCbCr, 2, false, 90}),
      formatfiles::gif({width, height, 0, 0, width, height, 8, 0, -1, false, false, -1}),
  };
  const char* names[] = {"tall.png", "tall.jpg", "tall.gif"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const std::string file = files.file(names[i]);
    std::ofstream(file, std::ios::binary) << files_[i];
    const FilePlugIn* plugIn = filePlugInTable().findByFileName(names[i]);
    ASSERT_TRUE(plugIn && plugIn->readsInSlices());
    FileImageBuffer image(width, height, FP_VERSION_RGBA);
    int32_t resolution = 0, calls = 0, lastRows = 0;
    EXPECT_THROW(plugIn->read(IString(file.c_str()), image, resolution,
                              [&](int32_t rows) {
                                ++calls;
                                lastRows = rows;
                                return rows < 64;
                              }),
                 IAccessError);
    EXPECT_GE(lastRows, 64);
    EXPECT_LT(lastRows, height);
    // The rows past the stop were never decoded.
    EXPECT_EQ(image.row(0)[0] | image.row(0)[1] | image.row(0)[2], 0) << "the bottom row";
  }
  // A BMP through Qt's reader stops at its first look.
  const std::string bmp = files.file("tall.bmp");
  {
    FileImageBuffer image(width, height, FP_VERSION_RGBA);
    filePlugInTable().findByFileName("a.bmp")->write(IString(bmp.c_str()), image, 72);
  }
  FileImageBuffer image(width, height, FP_VERSION_RGBA);
  int32_t resolution = 0, calls = 0;
  EXPECT_THROW(filePlugInTable().findByFileName("a.bmp")->read(IString(bmp.c_str()), image, resolution,
                                                                [&](int32_t) { return ++calls > 1 ? false : true; }),
               IAccessError);
  EXPECT_LT(calls, 5) << "no read of the file after the first no";
}

// Hostile bytes: cut, flipped and overwritten GIFs are read or refused,
// never read past their data (the sanitizer build sees that).
TEST_F(FormatDecoderTest, DamagedGifsAreReadOrRefused) {
  const std::string whole[] = {
      formatfiles::gif({67, 45, 0, 0, 67, 45, 8, 0, -1, false, false, -1}),
      formatfiles::gif({40, 30, 5, 3, 20, 17, 4, 2, 7, true, true, -1}),
  };
  const std::string file = files.file("damaged.gif");
  const FilePlugIn* plugIn = filePlugInTable().findByFileName("a.gif");
  uint32_t seed = 12345;
  auto random = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  int read = 0, refused = 0;
  for (const std::string& bytes : whole)
    for (int round = 0; round < 150; ++round) {
      std::string damaged = bytes;
      for (int n = 1 + int(random() % 4); n > 0; --n) damaged[random() % damaged.size()] = char(random());
      if (round % 3 == 0) damaged.resize(random() % damaged.size());
      std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
      try {
        const FileImageInfo info = plugIn->getFileInfo(IString(file.c_str()));
        if (int64_t(info.width) * info.height > 4 << 20) continue;
        FileImageBuffer image(info.width, info.height, FP_VERSION_RGBA);
        int32_t resolution = 0;
        plugIn->read(IString(file.c_str()), image, resolution, [](int32_t) { return true; });
        ++read;
      } catch (const IAccessError&) {
        ++refused;
      }
    }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}
