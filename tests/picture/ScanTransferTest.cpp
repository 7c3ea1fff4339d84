/*
 * Checks how a scanner transfer is validated and how its buffer becomes pixels. read() goes the
 * whole way: checkScanTransfer derives the layout, and readScanPixels delivers pixels into a map
 * keyed by picture coordinates. messageOf() stops after the check and reports the refusal. The
 * layout used for reading comes from the check, so both need the same image info and transfer.
 */
#include "picture/ScanTransfer.h"

#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "imagestore/Vore.h"
#include "platform/testing/TempDir.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t grey(uint32_t g) { return 0xFF000000u | g << 16 | g << 8 | g; }

const IExceptionLocation here = ILOCATION("BasePicture", "scan");

TW_IMAGEINFO info(int16_t type, int16_t depth, int32_t width, int32_t height) {
  TW_IMAGEINFO i{};
  i.PixelType = type;
  i.BitsPerPixel = depth;
  i.ImageWidth = width;
  i.ImageLength = height;
  return i;
}

TW_IMAGEMEMXFER rows(uint32_t bytesPerRow, uint32_t bytesWritten) {
  TW_IMAGEMEMXFER transfer{};
  transfer.BytesPerRow = bytesPerRow;
  transfer.BytesWritten = bytesWritten;
  return transfer;
}

// Pixels by (x, y) as the picture receives them.
std::map<std::pair<int, int>, uint32_t> read(const TW_IMAGEINFO& i, const std::vector<uint8_t>& data,
                                             uint32_t bytesPerRow, const TW_PALETTE8& palette = {}) {
  // BytesWritten is the real size of the vector, so the check judges the buffer that is then read.
  const TW_IMAGEMEMXFER transfer = rows(bytesPerRow, uint32_t(data.size()));
  const ScanLayout layout = checkScanTransfer(i, transfer, here);
  std::map<std::pair<int, int>, uint32_t> pixels;
  readScanPixels(i, transfer, palette, data.data(), layout,
                 [&](int32_t x, int32_t y, uint32_t p) { pixels[{x, y}] = p; });
  return pixels;
}

// Gives the errorId of the IAccessError, or 0 when the transfer is accepted. An exception of
// another type passes through and fails the test.
uint32_t messageOf(const TW_IMAGEINFO& i, TW_IMAGEMEMXFER transfer) {
  try {
    checkScanTransfer(i, transfer, here);
  } catch (const IAccessError& e) {
    return e.errorId();
  }
  return 0;
}

}  // namespace

TEST(ScanTransfer, OneBitRowsStartAtTheirStride) {
  // Width 10, two rows of two bytes: the second row starts at its own byte
  // and the top row of the buffer is the picture's row 1.
  auto p = read(info(1, 1, 10, 2), {0b10000000, 0b01000000, 0b00000001, 0b10000000}, 2);
  EXPECT_EQ(p.size(), 20u);
  EXPECT_EQ((p[{0, 1}]), kWhite);
  EXPECT_EQ((p[{1, 1}]), kBlack);
  EXPECT_EQ((p[{9, 1}]), kWhite);
  EXPECT_EQ((p[{7, 0}]), kWhite);
  EXPECT_EQ((p[{8, 0}]), kWhite);
  EXPECT_EQ((p[{9, 0}]), kBlack);
}

TEST(ScanTransfer, DepthsAndTypes) {
  EXPECT_EQ((read(info(0, 8, 2, 1), {0b01000000}, 1)[{1, 0}]), kWhite);  // black and white: one bit at any depth
  // A nibble becomes its value times 16, high nibble first: 0x1F gives 16 and 240, 0xA0 gives 160.
  // Full scale is therefore 240, not 255.
  auto nibbles = read(info(1, 4, 3, 1), {0x1F, 0xA0}, 2);
  EXPECT_EQ((nibbles[{0, 0}]), grey(16));
  EXPECT_EQ((nibbles[{1, 0}]), grey(240));
  EXPECT_EQ((nibbles[{2, 0}]), grey(160));
  EXPECT_EQ((read(info(1, 8, 1, 1), {77}, 1)[{0, 0}]), grey(77));
  EXPECT_EQ((read(info(1, 24, 2, 1), {5, 6}, 2)[{1, 0}]), grey(6));
  EXPECT_EQ((read(info(2, 24, 1, 1), {10, 20, 30}, 3)[{0, 0}]), 0xFF0A141Eu);
}

TEST(ScanTransfer, PaletteTakesTheFirstMatchingEntryElseWhite) {
  TW_PALETTE8 palette{};
  palette.NumColors = 3;
  palette.Colors[0] = {4, 1, 2, 3};
  palette.Colors[1] = {4, 9, 9, 9};
  palette.Colors[2] = {0, 7, 8, 9};
  palette.Colors[3] = {5, 1, 1, 1};  // beyond NumColors
  // Value 4 matches entries 0 and 1 and takes the first. Value 5 stands only in entry 3, past the
  // count of 3, and turns white. Value 0 is found by the index stored in entry 2, not by position.
  auto p = read(info(3, 8, 3, 1), {4, 5, 0}, 3, palette);
  EXPECT_EQ((p[{0, 0}]), 0xFF010203u);
  EXPECT_EQ((p[{1, 0}]), kWhite);
  EXPECT_EQ((p[{2, 0}]), 0xFF070809u);
}

TEST(ScanTransfer, RefusedTransfers) {
  struct Case { TW_IMAGEINFO info; TW_IMAGEMEMXFER transfer; uint32_t message; };
  TW_IMAGEINFO compressed = info(2, 24, 1, 1);
  compressed.Compression = 1;
  // At width 2 and 24 bits a row needs 6 bytes. With a stride of 8 the last row needs no padding,
  // so 8 + 6 = 14 bytes pass and 13 do not. The last case needs 65536 * 65536 = 2^32 bytes, which
  // wraps to 0 in 32 bits and must still be refused.
  for (const Case& c : {Case{compressed, rows(3, 3), 17},
                        Case{info(2, 8, 1, 1), rows(3, 3), 18},
                        Case{info(1, 2, 1, 1), rows(3, 3), 18},
                        Case{info(3, 4, 1, 1), rows(3, 3), 18},
                        Case{info(7, 8, 1, 1), rows(3, 3), 18},
                        Case{info(2, 24, 0, 1), rows(3, 3), 18},
                        Case{info(2, 24, 2, 2), rows(5, 11), 18},    // a row shorter than its pixels
                        Case{info(2, 24, 2, 2), rows(8, 13), 18},    // buffer short of the last row
                        Case{info(2, 24, 2, 2), rows(8, 14), 0},
                        Case{info(1, 1, 10, 2), rows(2, 4), 0},
                        Case{info(1, 1, 10, 2), rows(1, 4), 18},
                        Case{info(1, 8, 65536, 65536), rows(65536, 0xFFFFFFFFu), 18}}) {
    EXPECT_EQ(messageOf(c.info, c.transfer), c.message)
        << c.info.PixelType << "/" << c.info.BitsPerPixel << " " << c.transfer.BytesPerRow;
  }
}
