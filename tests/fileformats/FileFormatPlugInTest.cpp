#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "picture/FilePlugIn.h"
#include "platform/system/DosMemory.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/ISlider.h"
#include "platform/ui/WinDialog.h"
#include "tests/picture/PictureFixture.h"
#include "tests/fileformats/FormatFiles.h"
#include "tests/fileformats/HostileFiles.h"
#include "tests/picture/PostedEvents.h"

namespace {

const std::string kPlugInFolder = std::string(VELMORA_BIN_DIR) + "/plugins/";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A GIF of `width` x `height` pixels, rows from the top, over a palette of
// four colours; every code is a clear code and one pixel, so the code width
// stays at three bits.
std::string gifFile(int width, int height, const std::vector<uint8_t>& indices, const uint8_t palette[4][3]) {
  std::string bytes = "GIF89a";
  auto word = [&](int value) {
    bytes += char(value & 0xFF);
    bytes += char(value >> 8);
  };
  word(width);
  word(height);
  bytes += char(0x81);  // a global palette of 2^(1 + 1) colours
  bytes += '\0';
  bytes += '\0';
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) bytes += char(palette[i][c]);
  bytes += ',';
  word(0);
  word(0);
  word(width);
  word(height);
  bytes += '\0';
  bytes += char(2);  // the minimum code size
  std::vector<int> codes;
  for (uint8_t index : indices) codes.insert(codes.end(), {4, index});
  codes.push_back(5);
  bytes += formatfiles::gifBlocks(codes, std::vector<int>(codes.size(), 3));
  bytes += ';';
  return bytes;
}

// A run-length coded bitmap (RLE8, or RLE4 with `fourBits`) of palette
// indices, rows from the bottom: equal neighbours as runs, the rest in
// stretches of up to five pixels as they stand, the padding of a row to 32
// bits as one more run (as ImageMagick codes it), each row ended by an end
// of line and the bitmap by an end of bitmap.
std::string rleBitmap(const std::vector<std::vector<uint8_t>>& rows, bool fourBits,
                      const std::vector<std::array<uint8_t, 3>>& palette) {
  const int width = int(rows.front().size()), height = int(rows.size());
  const int bits = fourBits ? 4 : 8;
  const int padding = (width * bits + 31) / 32 * 32 / bits - width;
  std::string data;
  auto byte = [&](int value) { data += char(value & 0xFF); };
  for (std::vector<uint8_t> row : rows) {
    row.resize(std::size_t(width + padding), 0);
    for (int x = 0; x < width + padding;) {
      int run = 1;
      while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
      if (x >= width) run = padding;
      if (run >= 2 || width - x < 3) {
        byte(run);
        byte(fourBits ? row[x] << 4 | row[x] : row[x]);
        x += run;
        continue;
      }
      const int count = std::min(width - x, 5);
      byte(0);
      byte(count);
      std::string pixels;
      for (int n = 0; n < count; ++n) {
        if (!fourBits) pixels += char(row[x + n]);
        else if (n % 2 == 0) pixels += char(row[x + n] << 4);
        else pixels.back() = char(pixels.back() | row[x + n]);
      }
      if (pixels.size() % 2) pixels += '\0';
      data += pixels;
      x += count;
    }
    byte(0);
    byte(0);
  }
  byte(0);
  byte(1);
  std::string bytes = "BM";
  auto word = [&](uint32_t value, int size) {
    for (int n = 0; n < size; ++n) bytes += char(value >> (8 * n) & 0xFF);
  };
  const uint32_t offset = 14 + 40 + 4 * uint32_t(palette.size());
  word(offset + uint32_t(data.size()), 4);
  word(0, 4);
  word(offset, 4);
  word(40, 4);
  word(uint32_t(width), 4);
  word(uint32_t(height), 4);
  word(1, 2);
  word(fourBits ? 4 : 8, 2);
  word(fourBits ? 2 : 1, 4);  // the coding
  word(uint32_t(data.size()), 4);
  word(2835, 4);
  word(2835, 4);
  word(uint32_t(palette.size()), 4);
  word(0, 4);
  for (const std::array<uint8_t, 3>& rgb : palette) {
    bytes += char(rgb[2]);
    bytes += char(rgb[1]);
    bytes += char(rgb[0]);
    bytes += '\0';
  }
  return bytes + data;
}

void waitUntil(const std::function<bool()>& done) {
  while (!done()) {
    processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class FileFormatPlugInTest : public PictureTest {
protected:
  static void SetUpTestSuite() {
    PictureTest::SetUpTestSuite();
    if (!filePlugInTable().findByFileName("a.png")) filePlugInTable().load(IString(kPlugInFolder.c_str()), "*.so");
  }
  void SetUp() override {
    PictureTest::SetUp();
    ::setenv("XDG_CACHE_HOME", files.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", files.path().c_str(), 1);
    answers = std::make_unique<MessageBoxResponder>(IMessageBox::ok);
  }
  void TearDown() override {
    answers.reset();
    PictureTest::TearDown();
  }

  static FilePlugIn& plugIn(const char* name) {
    FilePlugIn* found = filePlugInTable().findByFileName(name);
    if (!found) throw std::runtime_error(std::string("no plug-in for ") + name);
    return *found;
  }

  // The colour of pixel (x, y) of the known 3 x 2 picture: neighbours
  // differ a little, so that JPEG keeps them close.
  static PixelColor known(int32_t x, int32_t y, bool alpha) {
    return rgba(90 + 12 * x, 110 + 9 * y, 150 - 6 * x, alpha ? 255 - 60 * (x + y) : 255);
  }
  static std::unique_ptr<Picture> knownPicture() {
    auto p = std::make_unique<Picture>(ISize(3, 2), 300, kColorMode8, false);
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x) p->currentSheet()->setPixel(IPoint(x, y), known(x, y, false));
    return p;
  }
  static void fill(FileImageBuffer& buffer, bool alpha) {
    for (int32_t y = 0; y < buffer.height(); ++y)
      for (int32_t x = 0; x < buffer.width(); ++x) {
        const PixelColor c = known(x, y, alpha);
        uint8_t* pixel = buffer.row(y) + 4 * x;
        pixel[0] = uint8_t(c.blue), pixel[1] = uint8_t(c.green), pixel[2] = uint8_t(c.red), pixel[3] = uint8_t(c.alpha);
      }
  }

  TempDir files;
  std::unique_ptr<MessageBoxResponder> answers;
};

}  // namespace

TEST_F(FileFormatPlugInTest, EveryFormatDescribesItselfAndOffersItsExtensions) {
  struct Case {
    const char* file;
    const char* words;
    const char* format;
  } const cases[] = {{"a.bmp", "bmp", "BMP"},        {"a.PNG", "png", "PNG"}, {"a.jpeg", "jpg jpeg", "JPEG"},
                     {"a.Jpg", "jpg jpeg", "JPEG"}, {"a.tif", "tif tiff", "TIFF"}, {"a.tiff", "tif tiff", "TIFF"},
                     {"a.gif", "gif", "GIF"}};
  for (const Case& c : cases) {
    const FilePlugIn& p = plugIn(c.file);
    EXPECT_EQ(p.extensionWords(), c.words) << c.file;
    EXPECT_EQ(p.formatText(), c.format) << c.file;
    EXPECT_EQ(p.interfaceVersion(), FP_VERSION_RGBA) << c.file;
    EXPECT_EQ(p.versionText(), "1.0") << c.file;
    EXPECT_NE(p.nameText(), "") << c.file;
    EXPECT_NE(p.descriptionText(), "") << c.file;
    EXPECT_NE(p.copyrightText(), "") << c.file;
  }
  const std::string masks = FilePlugIn::getMaskList().c_str();
  for (const char* mask : {";*.bmp", ";*.png", ";*.jpg;*.jpeg", ";*.tif;*.tiff", ";*.gif"})
    EXPECT_NE(masks.find(mask), std::string::npos) << mask << " in " << masks;
  EXPECT_EQ(FilePlugIn::getFileKind("a.webp"), kUnknownFile);
}

TEST_F(FileFormatPlugInTest, APictureRoundTripsThroughEveryWritingFormat) {
  struct Case {
    const char* extension;
    bool alpha;     // the file keeps alpha
    int tolerance;  // per sample
  } const cases[] = {{"png", true, 0}, {"tif", true, 0}, {"bmp", false, 0}, {"jpg", false, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    // Through the host: saved and opened as a picture.
    auto p = knownPicture();
    const std::string file = files.file(std::string("known.") + c.extension);
    EXPECT_EQ(saveAs(*p, file), std::vector<uint32_t>{kEventSaved});
    const FileImageInfo info = plugIn(file.c_str()).getFileInfo(IString(file.c_str()));
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.resolution, 300);
    std::vector<uint32_t> codes;
    auto q = opened(file, codes);
    EXPECT_EQ(codes, std::vector<uint32_t>{kEventLoaded});
    ASSERT_EQ(q->size(), ISize(3, 2));
    EXPECT_EQ(q->resolution(), 300u);

    // Straight through the entry points, with alpha.
    FileImageBuffer written(3, 2, FP_VERSION_RGBA), read(3, 2, FP_VERSION_RGBA);
    fill(written, true);
    const std::string direct = files.file(std::string("direct.") + c.extension);
    plugIn(direct.c_str()).write(IString(direct.c_str()), written, 300);
    int32_t resolution = 0;
    plugIn(direct.c_str()).read(IString(direct.c_str()), read, resolution);
    EXPECT_EQ(resolution, 300);

    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
        const PixelColor expected = known(x, y, false);
        PixelColor opened;
        q->currentSheet()->getPixel(IPoint(x, y), opened, false);
        EXPECT_NEAR(int(opened.red), int(expected.red), c.tolerance);
        EXPECT_NEAR(int(opened.green), int(expected.green), c.tolerance);
        EXPECT_NEAR(int(opened.blue), int(expected.blue), c.tolerance);
        EXPECT_EQ(opened.alpha, 255u);
        const uint8_t* in = written.row(y) + 4 * x;
        const uint8_t* out = read.row(y) + 4 * x;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(int(out[k]), int(in[k]), c.tolerance) << "sample " << k;
        EXPECT_EQ(out[3], c.alpha ? in[3] : 255);
      }
  }
  // BMP and JPEG hold 24 bits a pixel.
  EXPECT_EQ(readFile(files.file("known.bmp")).substr(28, 2), std::string("\x18\0", 2));
  EXPECT_EQ(answers->count(), 0u);
}

TEST_F(FileFormatPlugInTest, AGifIsReadWithItsPaletteAndNoResolution) {
  const uint8_t palette[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {250, 240, 10}};
  // Rows from the top: 0 1 2 / 3 2 1.
  const std::string file = files.file("made.gif");
  writeFile(file, gifFile(3, 2, {0, 1, 2, 3, 2, 1}, palette));
  const FileImageInfo info = plugIn("made.gif").getFileInfo(IString(file.c_str()));
  EXPECT_EQ(info.width, 3);
  EXPECT_EQ(info.height, 2);
  EXPECT_EQ(info.resolution, 0);

  std::vector<uint32_t> codes;
  auto q = opened(file, codes);
  EXPECT_EQ(codes, std::vector<uint32_t>{kEventLoaded});
  EXPECT_EQ(q->resolution(), 120u) << "a file without resolution opens at 120";
  const int top[3] = {0, 1, 2}, bottom[3] = {3, 2, 1};
  for (int32_t x = 0; x < 3; ++x) {
    PixelColor read;
    q->currentSheet()->getPixel(IPoint(x, 0), read, false);
    EXPECT_EQ(read, rgba(palette[bottom[x]][0], palette[bottom[x]][1], palette[bottom[x]][2], 255)) << x;
    q->currentSheet()->getPixel(IPoint(x, 1), read, false);
    EXPECT_EQ(read, rgba(palette[top[x]][0], palette[top[x]][1], palette[top[x]][2], 255)) << x;
  }
}

TEST_F(FileFormatPlugInTest, SavingAsGifFailsAndWritesNothing) {
  auto p = knownPicture();
  const std::string file = files.file("no.gif");
  EXPECT_EQ(saveAs(*p, file), std::vector<uint32_t>{kEventSaveFailed});
  EXPECT_FALSE(std::filesystem::exists(file));
  FileImageBuffer buffer(3, 2, FP_VERSION_RGBA);
  try {
    plugIn("no.gif").write(IString(file.c_str()), buffer, 72);
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& error) {
    EXPECT_EQ(error.errorId(), 3u);
  }
  EXPECT_EQ(answers->count(), 0u);
}

TEST_F(FileFormatPlugInTest, CutAndGarbageFilesOfEveryFormatFailToOpen) {
  const uint8_t palette[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  // A picture of 40 x 30 noise, so that every format's file is long enough
  // to cut in its pixels.
  Picture p(ISize(40, 30), 96, kColorMode8, false);
  uint32_t seed = 7;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      seed = seed * 1103515245u + 12345u;
      p.currentSheet()->setPixel(IPoint(x, y), rgba(seed >> 24, (seed >> 16) & 0xFF, (seed >> 8) & 0xFF, 255));
    }
  std::vector<uint8_t> indices(40 * 30);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i * 7 % 4);
  writeFile(files.file("whole.gif"), gifFile(40, 30, indices, palette));
  for (const char* extension : {"png", "tif", "bmp", "jpg", "gif"}) {
    SCOPED_TRACE(extension);
    const std::string whole = files.file(std::string("whole.") + extension);
    if (std::string(extension) != "gif") {
      ASSERT_EQ(saveAs(p, whole), std::vector<uint32_t>{kEventSaved});
    }
    const std::string bytes = readFile(whole);
    const std::string cases[] = {bytes.substr(0, bytes.size() / 2), bytes.substr(0, bytes.size() - 2),
                                 bytes.substr(0, 16), std::string(400, '\x5A'), std::string()};
    int n = 0;
    for (const std::string& damaged : cases) {
      const std::string file = files.file("damaged" + std::to_string(n++) + "." + extension);
      writeFile(file, damaged);
      // The document constructor asks for the size; a file that answers it
      // fails in the read instead.
      try {
        std::vector<uint32_t> codes;
        auto q = opened(file, codes);
        EXPECT_EQ(codes, std::vector<uint32_t>{kEventLoadFailed}) << n;
      } catch (const IAccessError& error) {
        EXPECT_EQ(error.errorId(), 2u) << n;
      }
    }
  }
}

// Run-length coded bitmaps read whole; cut short, or with a code that
// leaves the picture, they are refused rather than read with garbage rows.
TEST_F(FileFormatPlugInTest, RunLengthCodedBitmapsReadWholeOrNotAtAll) {
  const int width = 38, height = 30;  // rows padded to 40 pixels
  std::vector<std::array<uint8_t, 3>> palette;
  for (int n = 0; n < 16; ++n) palette.push_back({uint8_t(n * 16), uint8_t(255 - n * 9), uint8_t(n * 5 + 40)});
  // Runs of every length mixed with stretches of different pixels; each
  // row starts with a run.
  std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(width));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows[y][x] = uint8_t(x < 4 ? y % 16 : (x / (1 + y % 5) + (x % 7 == 3 ? y : 0)) % 16);
  for (bool fourBits : {false, true}) {
    SCOPED_TRACE(fourBits ? "RLE4" : "RLE8");
    const std::string bytes = rleBitmap(rows, fourBits, palette);
    const std::string whole = files.file("whole.bmp");
    writeFile(whole, bytes);
    FileImageBuffer read(width, height, FP_VERSION_RGBA);
    int32_t resolution = 0;
    plugIn("a.bmp").read(IString(whole.c_str()), read, resolution);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::array<uint8_t, 3>& rgb = palette[rows[y][x]];
        const uint8_t* pixel = read.row(y) + 4 * x;
        ASSERT_EQ((std::array<uint8_t, 4>{pixel[2], pixel[1], pixel[0], pixel[3]}),
                  (std::array<uint8_t, 4>{rgb[0], rgb[1], rgb[2], 255}))
            << x << "," << y;
      }

    const std::size_t data = 14 + 40 + 4 * palette.size();
    // The first row's first code is a run.
    std::string pastTheRow = bytes, absolutePastTheRow = bytes, pastTheRows = bytes;
    pastTheRow[data] = char(41);
    absolutePastTheRow.replace(data, 2, std::string("\0\xFF", 2));
    // A move up past the last row in place of the first row's end of line.
    pastTheRows.replace(data, 2, std::string("\0\2\0", 3) + char(height + 1));
    const std::string damaged[] = {bytes.substr(0, bytes.size() / 2), bytes.substr(0, bytes.size() * 9 / 10),
                                   bytes.substr(0, bytes.size() * 99 / 100), bytes.substr(0, bytes.size() - 1),
                                   pastTheRow, absolutePastTheRow, pastTheRows};
    int n = 0;
    for (const std::string& file : damaged) {
      const std::string path = files.file("damaged" + std::to_string(n++) + ".bmp");
      writeFile(path, file);
      EXPECT_THROW(plugIn("a.bmp").read(IString(path.c_str()), read, resolution), IAccessError) << n;
    }
  }
}

TEST_F(FileFormatPlugInTest, AReadIntoABufferOfAnotherSizeIsRefused) {
  auto p = knownPicture();
  const std::string file = files.file("three.png");
  ASSERT_EQ(saveAs(*p, file), std::vector<uint32_t>{kEventSaved});
  for (ISize size : {ISize(2, 2), ISize(3, 3), ISize(3, 2)}) {
    FileImageBuffer buffer(size.width(), size.height(), FP_VERSION_RGBA);
    int32_t resolution = 0;
    const bool same = size == ISize(3, 2);
    if (same) {
      EXPECT_NO_THROW(plugIn("three.png").read(IString(file.c_str()), buffer, resolution));
      EXPECT_EQ(resolution, 300);
    } else {
      EXPECT_THROW(plugIn("three.png").read(IString(file.c_str()), buffer, resolution), IAccessError)
          << size.width() << "x" << size.height();
    }
  }
}

// The JPEG quality dialog of JPGDLG, run as the file dialog runs it on a
// thread of its own, and the quality it keeps.
class JpegQualityTest : public FileFormatPlugInTest {
protected:
  // Opens the dialog, moves the slider to `tick` and ends it with `button`;
  // the value texts shown after the opening and after the move.
  std::pair<std::string, std::string> choose(uint32_t tick, uint32_t button, const char* screenshot = nullptr) {
    std::atomic<bool> done{false};
    int32_t answer = -1;
    std::thread dialogThread([&] {
      answer = plugIn("a.jpg").showOption(0, IString(VELMORA_BIN_DIR) + "/");
      done = true;
    });
    IFrameWindow* frame = nullptr;
    waitUntil([&] {
      const std::vector<HWND> open = runningDialogs();
      frame = open.empty() ? nullptr : dialogFrame(open.back());
      return done || (frame && frame->isVisible());
    });
    std::pair<std::string, std::string> texts;
    if (!done) {
      const HWND dialog = frame->handle().asUnsigned();
      auto control = [&](uint32_t id) { return IWindow::windowWithHandle(IWindowHandle(WinWindowFromID(dialog, id))); };
      texts.first = control(101)->text().c_str();
      static_cast<ISlider*>(control(102))->moveArmToTick(tick);
      waitUntil([&] { return std::string(control(101)->text().c_str()) != texts.first || tick == 7; });
      texts.second = control(101)->text().c_str();
      if (screenshot) grabToPng(*frame, screenshot);
      static_cast<IPushButton*>(control(button))->click();
    }
    waitUntil([&] { return done.load(); });
    dialogThread.join();
    EXPECT_EQ(answer, 0);
    return texts;
  }
  std::string written(const char* name) {
    const std::string file = files.file(name);
    EXPECT_EQ(saveAs(*noise, file), std::vector<uint32_t>{kEventSaved});
    return file;
  }
  void SetUp() override {
    FileFormatPlugInTest::SetUp();
    noise = std::make_unique<Picture>(ISize(48, 48), 72, kColorMode8, false);
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 48; ++x)
        noise->currentSheet()->setPixel(IPoint(x, y), rgba((x * 37 + y * 11) & 0xFF, (x * y) & 0xFF, (y * 53) & 0xFF, 255));
  }
  std::unique_ptr<Picture> noise;
};

TEST_F(JpegQualityTest, TheSliderChoosesTheQualityOfTheNextWriteAndItIsKept) {
  const std::string keptFile = files.file("Velmora/JPEG.quality");
  // Cancel keeps what was there; the text follows the slider.
  const auto cancelled = choose(0, DID_CANCEL);
  EXPECT_EQ(cancelled.second, "10");
  EXPECT_FALSE(std::filesystem::exists(keptFile));

  const auto low = choose(0, DID_OK, "jpgdlg-quality-10");
  EXPECT_EQ(low.first, "80") << "the quality the plug-in started with";
  EXPECT_EQ(low.second, "10");
  EXPECT_EQ(readFile(keptFile), "10\n");
  const std::string atTen = written("ten.jpg");

  EXPECT_EQ(choose(9, DID_OK).second, "100");
  const std::string atHundred = written("hundred.jpg");
  EXPECT_LT(readFile(atTen).size(), readFile(atHundred).size());

  // Another instance of the plug-in, as after a restart, reads the kept
  // quality and writes the same bytes as this one.
  choose(0, DID_OK);
  const std::string copy = files.file("JPEG-again.so");
  std::filesystem::copy_file(kPlugInFolder + "JPEG.so", copy);
  FilePlugIn again{IString(copy.c_str())};
  FileImageBuffer buffer(3, 2, FP_VERSION_RGBA);
  fill(buffer, false);
  const std::string before = files.file("before.jpg"), restarted = files.file("restarted.jpg");
  plugIn("a.jpg").write(IString(before.c_str()), buffer, 72);
  again.write(IString(restarted.c_str()), buffer, 72);
  EXPECT_EQ(readFile(restarted), readFile(before));
  choose(9, DID_OK);
  plugIn("a.jpg").write(IString(before.c_str()), buffer, 72);
  EXPECT_NE(readFile(restarted), readFile(before)) << "the quality shows in the bytes";

  choose(7, DID_OK);  // the default again for the tests after
}

TEST_F(FileFormatPlugInTest, FormatsWithoutOptionsAnswerWithoutADialog) {
  for (const char* name : {"a.bmp", "a.png", "a.tif", "a.gif"}) {
    EXPECT_EQ(plugIn(name).showOption(0, IString(VELMORA_BIN_DIR) + "/"), 0) << name;
    EXPECT_TRUE(runningDialogs().empty());
  }
  // Without JPGDLG beside it the JPEG plug-in has no dialog to show.
  EXPECT_NE(plugIn("a.jpg").showOption(0, IString(files.path().c_str()) + "/"), 0);
}

namespace {

constexpr uint64_t kMegabyte = uint64_t(1) << 20;
constexpr uint64_t kGigabyte = uint64_t(1) << 30;
constexpr uint32_t kHugeSide = 16383;

// What `step` made the process's resident set grow to, above where it was.
template <class Step>
uint64_t peakGrowth(Step step) {
  if (!hostile::resetPeakMemory()) return 0;
  const uint64_t before = hostile::memoryCounter("VmRSS");
  step();
  const uint64_t peak = hostile::memoryCounter("VmHWM");
  return peak > before ? peak - before : 0;
}

// The message number of the `Error` that `call` raises; 0 when it raises
// none.
template <class Error, class Call>
uint32_t messageOf(Call call) {
  try {
    call();
  } catch (const Error& error) {
    return error.errorId();
  }
  return 0;
}

// The hidden files in `folder`: a save's temporary files left behind.
int temporaryFilesIn(const std::string& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    count += entry.path().filename().string().front() == '.';
  return count;
}

}  // namespace

// A chunk that declares more than the file holds is refused before the
// decoder allocates what it declares.
TEST_F(FileFormatPlugInTest, APngChunkLongerThanTheFileIsRefusedAtOnce) {
  for (const char* type : {"tEXt", "sPLT", "zTXt", "iCCP"}) {
    SCOPED_TRACE(type);
    const std::string file = files.file(std::string("long-") + type + ".png");
    writeFile(file, hostile::pngWithLongChunk(type, 0x7FFFFFFF));
    EXPECT_LT(peakGrowth([&] {
                EXPECT_EQ(messageOf<IAccessError>([&] { plugIn("a.png").getFileInfo(IString(file.c_str())); }), 2u);
                FileImageBuffer buffer(1, 1, FP_VERSION_RGBA);
                int32_t resolution = 0;
                EXPECT_THROW(plugIn("a.png").read(IString(file.c_str()), buffer, resolution), IAccessError);
              }),
              100 * kMegabyte);
  }
  // A chunk that fits the file but not the ceiling of an ancillary chunk.
  std::string text = hostile::pngHeader(1, 1) + hostile::pngChunk("tEXt", std::string((16u << 20) + 1, 'a'));
  const std::string file = files.file("ceiling.png");
  writeFile(file, text + hostile::png(1, 1).substr(33));
  EXPECT_THROW(plugIn("a.png").getFileInfo(IString(file.c_str())), IAccessError);
  // The same picture with a text of its own size reads.
  const std::string fits = files.file("fits.png");
  writeFile(fits, hostile::pngHeader(1, 1) + hostile::pngChunk("tEXt", "Comment\0ok") + hostile::png(1, 1).substr(33));
  EXPECT_EQ(plugIn("a.png").getFileInfo(IString(fits.c_str())).width, 1);
}

// Files of a few bytes that declare a picture inside the size limits are
// refused with message 8 when the memory their read needs cannot be had,
// before anything of it is decoded.
TEST_F(FileFormatPlugInTest, AHugePictureIsReadOnlyWhenTheMachineCanGiveItsMemory) {
  const std::string jpeg = files.file("small.jpg");
  {
    FileImageBuffer small(8, 8, FP_VERSION_RGBA);
    plugIn("a.jpg").write(IString(jpeg.c_str()), small, 72);
  }
  struct Case {
    const char* name;
    std::string bytes;
  } const cases[] = {{"huge.gif", hostile::gif(kHugeSide, kHugeSide)},
                     {"huge.bmp", hostile::rleBmp(kHugeSide, kHugeSide)},
                     {"huge.tif", hostile::tiff(kHugeSide, kHugeSide)},
                     {"huge.png", hostile::png(kHugeSide, kHugeSide)},
                     {"huge.jpg", hostile::resizedJpeg(readFile(jpeg), kHugeSide, kHugeSide)}};
  setAvailableMemoryForTesting(kGigabyte);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(c.bytes.size(), 1024u);
    const std::string file = files.file(c.name);
    writeFile(file, c.bytes);
    const FileImageInfo info = plugIn(c.name).getFileInfo(IString(file.c_str()));
    EXPECT_EQ(info.width, int32_t(kHugeSide));
    EXPECT_EQ(info.height, int32_t(kHugeSide));
    EXPECT_LT(peakGrowth([&] {
                EXPECT_EQ(messageOf<IOutOfMemory>([&] { Picture q(file.c_str(), 120, kColorMode8, false); }), 8u);
              }),
              100 * kMegabyte);
  }
  // The file dialog's preview and the load look again before their buffer.
  EXPECT_EQ(messageOf<IOutOfMemory>([] { FilePlugIn::checkReadMemory(int32_t(kHugeSide), int32_t(kHugeSide)); }), 8u);
  // With 8 GB each picture is made and may be read (the read itself would
  // take gigabytes of the machine the tests share).
  setAvailableMemoryForTesting(8 * kGigabyte);
  for (const Case& c : cases) {
    Picture q(files.file(c.name).c_str(), 120, kColorMode8, false);
    EXPECT_EQ(q.size(), ISize(int32_t(kHugeSide), int32_t(kHugeSide))) << c.name;
  }
  EXPECT_NO_THROW(FilePlugIn::checkReadMemory(int32_t(kHugeSide), int32_t(kHugeSide)));
  setAvailableMemoryForTesting(0);
  EXPECT_EQ(answers->count(), 0u);
}

// A native document is refused by its header: one too short for the
// sheets it declares with message 4, 256 blank sheets of the largest side
// with message 8 where the machine cannot give their tables and the display.
TEST_F(FileFormatPlugInTest, ANativeDocumentThatDeclaresTooMuchIsRefusedWithoutItsMemory) {
  std::string header(48, '\0');
  header.replace(0, 6, "050000");
  for (int k = 0; k < 4; ++k) header[8 + k] = header[12 + k] = char(32767 >> (8 * k));
  header[21] = 1;  // 256 sheets
  const std::string bare = files.file("bare.dav"), blank = files.file("blank.dav");
  writeFile(bare, header);
  writeFile(blank, header + std::string(64 + 256 * 60, '\0'));
  EXPECT_LT(peakGrowth([&] {
              EXPECT_EQ(messageOf<IAccessError>([&] { Picture q(bare.c_str(), 120, kColorMode8, false); }), 4u);
              setAvailableMemoryForTesting(kGigabyte);
              EXPECT_EQ(messageOf<IOutOfMemory>([&] { Picture q(blank.c_str(), 120, kColorMode8, false); }), 8u);
              setAvailableMemoryForTesting(0);
            }),
            100 * kMegabyte);
}

// The temporary file of a save has a short name, so a name of the system's
// longest is saved over like any other.
TEST_F(FileFormatPlugInTest, AFileOfTheLongestNameIsSavedOverTwice) {
  const std::string base = std::string(251, 'n') + ".png";
  ASSERT_EQ(base.size(), 255u);
  const std::string file = files.file(base);
  FileImageBuffer image(3, 2, FP_VERSION_RGBA);
  for (bool alpha : {false, true, false}) {
    fill(image, alpha);
    ASSERT_NO_THROW(plugIn("a.png").write(IString(file.c_str()), image, 72)) << alpha;
    FileImageBuffer read(3, 2, FP_VERSION_RGBA);
    int32_t resolution = 0;
    plugIn("a.png").read(IString(file.c_str()), read, resolution);
    EXPECT_EQ(read.row(1)[7], image.row(1)[7]);
  }
  EXPECT_EQ(temporaryFilesIn(files.path()), 0);
}

// A file without write permission is not written over, also by root, in
// every format, and the user is told with message 2.
TEST_F(FileFormatPlugInTest, AWriteProtectedFileIsNotReplaced) {
  for (const char* extension : {"png", "bmp", "tif", "jpg"}) {
    SCOPED_TRACE(extension);
    const std::string file = files.file(std::string("kept.") + extension);
    writeFile(file, "the user's bytes");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    FileImageBuffer image(3, 2, FP_VERSION_RGBA);
    EXPECT_EQ(messageOf<IAccessError>([&] { plugIn(file.c_str()).write(IString(file.c_str()), image, 72); }), 2u);
    const std::size_t shown = answers->count();
    auto p = knownPicture();
    EXPECT_EQ(saveAs(*p, file), std::vector<uint32_t>{kEventSaveFailed});
    EXPECT_EQ(answers->count(), shown + 1);
    EXPECT_EQ(readFile(file), "the user's bytes");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
  }
  EXPECT_EQ(temporaryFilesIn(files.path()), 0);
}

namespace {

// Asks its picture to stop its file transfer once a load has reported
// progress past its first rows, and keeps the rows reported.
class StopOnProgress : public IObserver {
public:
  explicit StopOnProgress(Picture& picture) : picture_(picture) {}
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    const std::string id = event.notificationId();
    if (id == "NotifyPostEvent") codes.push_back(uint32_t(event.eventData().value()));
    if (id != "NotifyUpdateProgress") return *this;
    const int32_t done = int32_t(event.eventData().value() & 0xFFFF);
    rows.push_back(done);
    if (done > 0) picture_.stopFileTransfer();
    return *this;
  }
  std::vector<int32_t> rows;
  std::vector<uint32_t> codes;

private:
  Picture& picture_;
};

}  // namespace

// A load asked to stop ends at its next row: it posts its failure and
// leaves the rows it has not reached as the new picture had them. A save
// asked to stop leaves the file it would have replaced as it was.
TEST_F(FileFormatPlugInTest, AStoppedLoadOrSaveEndsBeforeItsLastRow) {
  const int32_t side = 2048;
  const std::string file = files.file("tall.png");
  {
    FileImageBuffer image(side, side, FP_VERSION_RGBA);
    std::memset(image.data(), 0x80, image.rowBytes() * std::size_t(side));
    plugIn("a.png").write(IString(file.c_str()), image, 72);
  }
  Picture p(file.c_str(), 120, kColorMode8, false);
  StopOnProgress stop(p);
  p.addObserver(stop);
  p.load();
  p.removeObserver(stop);
  EXPECT_EQ(stop.codes, std::vector<uint32_t>{kEventLoadFailed});
  ASSERT_GE(stop.rows.size(), 2u);
  EXPECT_LT(stop.rows.back(), side / 2);
  PixelColor top;
  p.currentSheet()->getPixel(IPoint(0, side - 1), top, false);
  EXPECT_EQ(top.alpha, 0u) << "the top row was never read";

  const std::string before = readFile(file);
  for (const char* name : {"tall.png", "tall.dav"}) {
    SCOPED_TRACE(name);
    const std::string target = files.file(name);
    if (std::string(name) == "tall.dav") writeFile(target, before);
    Picture q(ISize(300, 200), 72, kColorMode8, false);
    q.setName(target.c_str());
    q.stopFileTransfer();
    Posts posts;
    q.addObserver(posts);
    EXPECT_FALSE(q.save());
    q.removeObserver(posts);
    EXPECT_EQ(posts.codes, std::vector<uint32_t>{kEventSaveFailed});
    EXPECT_EQ(readFile(target), before);
  }
  EXPECT_EQ(temporaryFilesIn(files.path()), 0);
  EXPECT_EQ(answers->count(), 0u);
}
