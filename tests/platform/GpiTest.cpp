/*
 * Checks the bitmap calls of the graphics layer on small memory surfaces whose pixels can be
 * worked out by hand. Pixels are drawn through IGraphicContext or copied in with GpiDrawBits and
 * GpiBitBlt, then read back with GpiQueryBitmapBits and compared byte by byte. Colours are stored
 * blue, green, red, and rows are padded to four bytes, which the indexes below rely on. The last
 * test goes through refused calls and the error code each leaves.
 */
#include "platform/gfx/Gpi.h"

#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gfx/IGraphicContext.h"
#include "platform/system/WinError.h"
#include "tests/platform/MemorySurface.h"

namespace {
const std::vector<RGB2> kBlackWhite = {{0, 0, 0, 0}, {255, 255, 255, 0}};
}  // namespace

TEST(Gpi, QueryConvertsToTheCallersFormat) {
  Surface s(3, 2, 24);
  IGraphicContext context(s.ps);
  context.setDrawOperation(IGraphicContext::fill);
  // Row 0 becomes grey, blue, black and row 1 grey, blue, red; the pixel at (2, 0) is not drawn
  // and keeps the black of the new bitmap.
  context.setFillColor(IColor(100, 100, 100)).drawRectangle(IRectangle(0, 0, 1, 2));
  context.setFillColor(IColor(0, 0, 200)).drawRectangle(IRectangle(1, 0, 2, 2));
  context.setFillColor(IColor(255, 0, 0)).drawRectangle(IRectangle(2, 1, 3, 2));

  // One bit by the nearer of the caller's two entries: here black or blue.
  Info mono(1, 3, 2, {{0, 0, 0, 0}, {255, 0, 0, 0}});
  // The buffer is filled with 0xAA so that bytes or bits the call fails to write show up.
  std::vector<unsigned char> bits(8, 0xAA);
  // The grey of 100 has a squared distance of 30000 to black and 44025 to blue, so it becomes 0.
  // Row 0 is then 010, with the leftmost pixel in the highest bit: 0x40.
  ASSERT_EQ(GpiQueryBitmapBits(s.ps, 0, 2, bits.data(), mono.get()), 2);
  EXPECT_EQ(bits[0], 0x40);  // only the blue pixel is nearer to blue than to black
  EXPECT_EQ(bits[1] | bits[2] | bits[3], 0) << "the row's unused bits are written as 0";

  // Eight bits with a grey ramp: the grey of each pixel.
  Info grey(8, 3, 2);
  RGB2* ramp = bitmapPalette(grey.get());
  for (int i = 0; i < 256; ++i) ramp[i] = RGB2{uint8_t(i), uint8_t(i), uint8_t(i), 0};
  std::vector<unsigned char> bytes(8, 0xAA);
  ASSERT_EQ(GpiQueryBitmapBits(s.ps, 0, 2, bytes.data(), grey.get()), 2);
  EXPECT_EQ(bytes[0], 100);
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(bytes[3], 0);
  // Three 8-bit pixels are padded to 4 bytes, so row 1 starts at index 4.
  EXPECT_GT(bytes[4 + 2], 40);  // red has some grey

  // Rows beyond the bitmap, or beyond the caller's buffer, are not written.
  Info oneRow(24, 3, 1);
  std::vector<unsigned char> row(12, 0xAA);
  // Five rows are asked for from row 1, but the bitmap has only one left and the info block
  // describes one; the result is the number of rows copied.
  EXPECT_EQ(GpiQueryBitmapBits(s.ps, 1, 5, row.data(), oneRow.get()), 1);
  EXPECT_EQ(row[6 + 2], 255);  // (2, 1) red
  // Starting just past the last row is no error: it copies 0 rows.
  EXPECT_EQ(GpiQueryBitmapBits(s.ps, 2, 1, row.data(), oneRow.get()), 0);
}

TEST(Gpi, DrawBitsRasterOperations) {
  Surface s(4, 1, 32);
  // A one-bit source: its palette gives the colours.
  Info source(1, 4, 1, {{0, 0, 0, 0}, {30, 20, 10, 0}});
  // 0xA0 is 1010 in its upper four bits, so pixels 0 and 2 take the second palette entry and
  // pixels 1 and 3 the first.
  const unsigned char bits[4] = {0xA0, 0, 0, 0};
  // The target comes first and includes its far corner, while the source after it excludes its
  // own: x from 0 to 3 and x from 0 to 4 are both four pixels wide.
  const POINTL points[4] = {{0, 0}, {3, 0}, {0, 0}, {4, 1}};
  const std::vector<unsigned char> black = s.rgb();

  ASSERT_EQ(GpiDrawBits(s.ps, bits, source.get(), 4, points, ROP_SRCINVERT, BBO_IGNORE), GPI_OK);
  std::vector<unsigned char> once = s.rgb();
  EXPECT_EQ((std::vector<unsigned char>(once.begin(), once.begin() + 6)),
            (std::vector<unsigned char>{30, 20, 10, 0, 0, 0}));
  // Combining the same source twice by exclusive or cancels out, which brings back the black
  // surface.
  ASSERT_EQ(GpiDrawBits(s.ps, bits, source.get(), 4, points, ROP_SRCINVERT, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(s.rgb(), black);

  ASSERT_EQ(GpiDrawBits(s.ps, bits, source.get(), 4, points, ROP_NOTSRCCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(s.rgb()[0], 255 - 30);
  EXPECT_EQ(s.rgb()[3], 255);
  // Inverting the target needs none of the source's pixels: 255 - 30 = 225 turns back into 30.
  ASSERT_EQ(GpiDrawBits(s.ps, bits, source.get(), 4, points, ROP_DSTINVERT, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(s.rgb()[0], 30);
}

TEST(Gpi, BitBltCopiesARectangleUnscaled) {
  Surface from(4, 3, 24), to(5, 4, 32);
  IGraphicContext source(from.ps);
  source.setDrawOperation(IGraphicContext::fill);
  source.setFillColor(IColor(10, 20, 30)).drawRectangle(IRectangle(0, 0, 4, 3));
  source.setFillColor(IColor(200, 0, 0)).drawRectangle(IRectangle(1, 1, 3, 2));
  // Source (1, 1)-(3, 2) to target (2, 3)-(4, 4).
  const POINTL points[3] = {{2, 3}, {4, 4}, {1, 1}};
  ASSERT_EQ(GpiBitBlt(to.ps, from.ps, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  const std::vector<unsigned char> rgb = to.rgb();
  // rgb() returns 24-bit rows whatever the depth of the surface, so five pixels take 15 bytes,
  // padded to 16. The red of (2, 3) is at 3 * 16 + 3 * 2 + 2 = 56.
  const uint32_t stride = uint32_t(bitmapStride(24, 5));
  const auto red = [&](int x, int y) { return rgb[y * stride + 3 * x + 2]; };
  EXPECT_EQ(red(2, 3), 200);
  EXPECT_EQ(red(3, 3), 200);
  EXPECT_EQ(red(1, 3), 0);
  EXPECT_EQ(red(2, 2), 0);
  EXPECT_EQ(GpiBitBlt(to.ps, from.ps, 4, points, ROP_SRCCOPY, 0), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(to.ps, from.ps, 3, points, 0x12, 0), GPI_ERROR);
  EXPECT_EQ(WinGetLastError(), PMERR_INV_RASTER_OP);
}

TEST(Gpi, RefusedCallsLeaveTheirErrorCode) {
  Surface s(2, 2, 1);
  Surface other(2, 2, 24);
  Info info(8, 2, 2);
  Info bad(4, 2, 2);
  const unsigned char bits[8] = {};
  const POINTL points[4] = {{0, 0}, {1, 1}, {0, 0}, {2, 2}};
  // The source corners are swapped, which leaves the source rectangle empty.
  const POINTL inverted[4] = {{0, 0}, {1, 1}, {2, 2}, {0, 0}};
  std::vector<unsigned char> buffer(8);
  // refused makes the call and returns true when its result is the failure value, so nothing runs
  // until the loop below has cleared the error.
  struct Case { const char* name; std::function<bool()> refused; uint32_t code; };
  const Case cases[] = {
      {"DevOpenDC of a printer token", [&] { return DevOpenDC(OD_MEMORY, "LPT1") == nullptr; }, PMERR_INV_DC_TYPE},
      {"GpiCreatePS on an associated context", [&] { return GpiCreatePS(s.dc, SIZEL{1, 1}, GPIA_ASSOC) == nullptr; },
       PMERR_DC_IS_ASSOCIATED},
      {"GpiSetBitmap of a bitmap held elsewhere", [&] { return GpiSetBitmap(other.ps, s.bitmap) == HBM_ERROR; },
       PMERR_BITMAP_IS_SELECTED},
      {"GpiDeleteBitmap of a selected bitmap", [&] { return !GpiDeleteBitmap(s.bitmap); }, PMERR_BITMAP_IS_SELECTED},
      {"GpiCreateBitmap of 8 bits", [&] { return GpiCreateBitmap(s.ps, info.get()) == nullptr; }, PMERR_INV_INFO_TABLE},
      {"GpiQueryBitmapBits of 4 bits",
       [&] { return GpiQueryBitmapBits(s.ps, 0, 2, buffer.data(), bad.get()) == GPI_ALTERROR; }, PMERR_INV_INFO_TABLE},
      {"GpiQueryBitmapBits of negative rows",
       [&] { return GpiQueryBitmapBits(s.ps, 0, -1, buffer.data(), info.get()) == GPI_ALTERROR; },
       PMERR_INV_LENGTH_OR_COUNT},
      {"GpiDrawBits with three points",
       [&] { return GpiDrawBits(s.ps, bits, info.get(), 3, points, ROP_SRCCOPY, 0) == GPI_ERROR; },
       PMERR_INV_LENGTH_OR_COUNT},
      {"GpiDrawBits of an unknown raster operation",
       [&] { return GpiDrawBits(s.ps, bits, info.get(), 4, points, 0x99, 0) == GPI_ERROR; }, PMERR_INV_RASTER_OP},
      {"GpiDrawBits of an empty source",
       [&] { return GpiDrawBits(s.ps, bits, info.get(), 4, inverted, ROP_SRCCOPY, 0) == GPI_ERROR; },
       PMERR_INV_COORDINATE},
  };
  for (const Case& c : cases) {
    // Neighbouring cases expect the same code, so one left by the case before could otherwise pass
    // for this one's.
    WinSetLastError(0);
    EXPECT_TRUE(c.refused()) << c.name;
    EXPECT_EQ(WinGetLastError(), c.code) << c.name;
  }
}
