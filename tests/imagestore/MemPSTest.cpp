/*
 * Checks memory presentation spaces by drawing into them and reading the pixels back through GPI.
 * Each test makes a MemPS of one bit, 24 or 32 bits per pixel, draws on its handle with an
 * IGraphicContext or GpiDrawBits, and compares the bytes with values worked out by hand. Row 0 is
 * the bottom row throughout. The failure tests make one named GPI call fail and look at the text,
 * number and location of the exception; they rely on the message file that the fixture installs.
 */
#include "imagestore/MemPS.h"

#include <string>

#include <gtest/gtest.h>

#include "imagestore/Bitmap.h"
#include "imagestore/GrayScaleBitmap.h"
#include "imagestore/Vore.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/testing/TempDir.h"

namespace {
// The 32-bit pixel words of a 32-bit surface, row 0 first.
std::vector<uint32_t> read32(HPS ps, int32_t width, int32_t height) {
  // The buffer is as long as the 64 bytes announced in cbFix, and the info structure is laid over
  // its start.
  std::vector<unsigned char> header(64);
  BITMAPINFO2* info = reinterpret_cast<BITMAPINFO2*>(header.data());
  info->cbFix = 64;
  info->cx = uint32_t(width);
  info->cy = uint32_t(height);
  info->cPlanes = 1;
  info->cBitCount = 32;
  // Rows of 32-bit pixels need no padding, so pixel (x, y) is word y x width + x.
  std::vector<uint32_t> words(std::size_t(width) * height);
  EXPECT_EQ(GpiQueryBitmapBits(ps, 0, height, reinterpret_cast<unsigned char*>(words.data()), info), height);
  // The high byte holds no colour, so it is cleared to keep it out of the comparisons.
  for (uint32_t& w : words) w &= 0xFFFFFF;
  return words;
}

class MemPSTest : public testing::Test {
protected:
  // Message 21 is the text that a failed constructor call reports, with %1 as the name of the
  // call; the failure tests check for that wording.
  void SetUp() override { setMessageFile(dir.write("m.msg", "21 %1 failed: %2\n")); }
  // Both settings live outside the fixture object, so they are undone here even when a failed
  // assertion has ended the test early.
  void TearDown() override {
    setGpiFailureForTesting(nullptr);
    setMessageFile("");
  }
  TempDir dir;
};
}  // namespace

TEST_F(MemPSTest, BitmapOfEachType) {
  struct Case { MemPS::Type type; uint16_t bits; };
  for (const Case& c : {Case{MemPS::oneBit, 1}, Case{MemPS::color24, 24}, Case{MemPS::color32, 32}}) {
    MemPS ps(ISize(10, 10), c.type);
    BITMAPINFOHEADER2 header{};
    ASSERT_TRUE(GpiQueryBitmapInfoHeader(ps.hbitmap(), &header));
    EXPECT_EQ(header.cx, 10u);
    EXPECT_EQ(header.cy, 10u);
    EXPECT_EQ(header.cBitCount, c.bits);
  }
}

TEST_F(MemPSTest, OneBitSurfaceStartsClearAndWhiteSetsBits) {
  MemPS ps(ISize(20, 4), MemPS::oneBit);
  // Starting with every bit set proves that the zeros found below come from the surface and not
  // from a fresh buffer.
  MonoBitmap mask(ISize(20, 4), 255);
  IGraphicContext context(ps.hps());
  mask.queryBitmapBits(context, 0, 4);
  for (std::size_t i = 0; i < mask.byteCount(); ++i) EXPECT_EQ(mask.bits()[i] & 0xFF, 0) << i;

  // Pixels x 1 to 9 of rows 1 and 2: the leftmost pixel is the highest bit.
  context.setFillColor(IColor::white).setDrawOperation(IGraphicContext::fill);
  context.drawRectangle(IRectangle(1, 1, 10, 3));
  mask.queryBitmapBits(context, 0, 4);
  const std::vector<unsigned char> clear = {0, 0, 0};
  // Bits 1 to 9 set give 0111 1111 1100 0000, which is 0x7F 0xC0. The right and top edges of the
  // rectangle, 10 and 3, are not drawn.
  const std::vector<unsigned char> drawn = {0x7F, 0xC0, 0};
  for (int32_t y = 0; y < 4; ++y) {
    // 20 pixels take 3 bytes; the padding after them is left out of the comparison.
    std::vector<unsigned char> row(mask.bits() + y * mask.stride(), mask.bits() + y * mask.stride() + 3);
    EXPECT_EQ(row, (y == 1 || y == 2) ? drawn : clear) << "row " << y;
  }

  // Rows from the first one asked for land at the start of the buffer.
  MonoBitmap top(ISize(20, 1), 0);
  // Row 2 is a drawn row, so it must show up in the single row of this buffer.
  top.queryBitmapBits(context, 2, 5);
  EXPECT_EQ(top.bits()[0], 0x7F);
  EXPECT_EQ(top.bits()[1], 0xC0);
}

TEST_F(MemPSTest, ColourRectangleReadBack) {
  for (MemPS::Type type : {MemPS::color24, MemPS::color32}) {
    MemPS ps(ISize(4, 3), type);
    IGraphicContext context(ps.hps());
    context.setPenColor(IColor(10, 20, 30)).setFillColor(IColor(200, 100, 50));
    context.setDrawOperation(IGraphicContext::fillAndFrame).drawRectangle(IRectangle(0, 0, 4, 3));

    ColorBitmap bitmap(ISize(4, 3));
    bitmap.queryBitmapBits(context, 0, 3);
    auto rgb = [&](int32_t x, int32_t y) {
      // A pixel is stored blue, green, red, so the bytes are turned round to compare with 0xRRGGBB
      // values.
      const unsigned char* p = bitmap.bits() + y * bitmap.stride() + 3 * x;
      return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 4; ++x) {
        // The frame is one pixel wide and takes the outer pixels, which leaves (1, 1) and (2, 1)
        // of the 4 x 3 surface for the fill: 200, 100, 50 is 0xC86432 and the pen 10, 20, 30 is
        // 0x0A141E.
        const bool inside = (x == 1 || x == 2) && y == 1;
        EXPECT_EQ(rgb(x, y), inside ? 0xC86432u : 0x0A141Eu) << int(type) << " at " << x << "," << y;
      }
    const std::vector<uint32_t> words = read32(ps.hps(), 4, 3);
    EXPECT_EQ(words[1 * 4 + 1], 0xC86432u);
    EXPECT_EQ(words[0], 0x0A141Eu);
  }
}

TEST_F(MemPSTest, ExclusiveOrTwiceRestores) {
  MemPS ps(ISize(8, 8), MemPS::color32);
  IGraphicContext context(ps.hps());
  context.setFillColor(IColor(1, 2, 3)).setDrawOperation(IGraphicContext::fill).drawRectangle(IRectangle(0, 0, 8, 8));
  const std::vector<uint32_t> before = read32(ps.hps(), 8, 8);
  // Exclusive or with the same value twice cancels out, so drawing the same shape again must bring
  // back each pixel, whatever the pen width or operation.
  context.setMixMode(IGraphicContext::exclusiveOr).setPenColor(IColor::white).setFillColor(IColor(0, 255, 0));
  for (IGraphicContext::DrawOperation operation : {IGraphicContext::frame, IGraphicContext::fillAndFrame}) {
    context.setDrawOperation(operation).setPenWidth(2);
    context.drawRectangle(IRectangle(1, 1, 6, 7));
    EXPECT_NE(read32(ps.hps(), 8, 8), before);
    context.drawRectangle(IRectangle(1, 1, 6, 7));
    EXPECT_EQ(read32(ps.hps(), 8, 8), before) << int(operation);
  }
  context.setPenWidth(1).drawLine(IPoint(0, 0), IPoint(7, 5));
  // The white pen flips every bit of the start pixel: 0x010203 becomes 0xFEFDFC.
  EXPECT_EQ(read32(ps.hps(), 8, 8)[0], 0xFEFDFCu);
  context.drawLine(IPoint(0, 0), IPoint(7, 5));
  EXPECT_EQ(read32(ps.hps(), 8, 8), before);
  // The fill colour is still green, which exclusive or would turn into 0x01FD03; 0xFEFDFC shows
  // that invert ignores the colour.
  context.setMixMode(IGraphicContext::invert).setDrawOperation(IGraphicContext::fill);
  context.drawRectangle(IRectangle(0, 0, 1, 1));
  EXPECT_EQ(read32(ps.hps(), 8, 8)[0], 0xFEFDFCu);
}

TEST_F(MemPSTest, DrawsABitmapThroughItsDrawPoints) {
  // A 3 x 2 grey bitmap: bottom row 10 20 30, top row 40 50 60.
  GrayScaleBitmap grey(ISize(3, 2), 0);
  const unsigned char values[2][3] = {{10, 20, 30}, {40, 50, 60}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) grey.bits()[y * grey.stride() + x] = values[y][x];

  MemPS ps(ISize(8, 6), MemPS::color32);
  // Source column 1 .. 2 of both rows, unscaled at (5, 3).
  grey.setDrawArea(IPoint(1, 0), IPoint(2, 1), IPoint(5, 3));
  ASSERT_EQ(GpiDrawBits(ps.hps(), grey.bits(), grey.header(), 4, grey.drawPoints(), ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  std::vector<uint32_t> words = read32(ps.hps(), 8, 6);
  // The red, green and blue of a grey pixel are equal, so the low byte is enough to tell the
  // values apart.
  auto at = [&](int32_t x, int32_t y) { return words[std::size_t(y) * 8 + x] & 0xFF; };
  EXPECT_EQ(at(5, 3), 20u);
  EXPECT_EQ(at(6, 3), 30u);
  EXPECT_EQ(at(5, 4), 50u);
  EXPECT_EQ(at(6, 4), 60u);
  EXPECT_EQ(at(4, 3), 0u);
  EXPECT_EQ(at(7, 3), 0u);
  EXPECT_EQ(at(5, 5), 0u);

  // The whole bitmap stretched to twice its size at the origin.
  grey.setDrawPoints(IPoint(0, 0), IPoint(2, 1), IPoint(0, 0), IPoint(5, 3));
  ASSERT_EQ(GpiDrawBits(ps.hps(), grey.bits(), grey.header(), 4, grey.drawPoints(), ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  words = read32(ps.hps(), 8, 6);
  EXPECT_EQ(at(0, 0), 10u);
  EXPECT_EQ(at(1, 1), 10u);
  EXPECT_EQ(at(2, 0), 20u);
  EXPECT_EQ(at(5, 3), 60u);
  EXPECT_EQ(at(0, 2), 40u);

  // A one-bit mask drawn onto a one-bit surface keeps its bits.
  MonoBitmap mask(ISize(16, 2), 0);
  // Pixels 3 to 9 of row 1 are set: five low bits of the first byte, 0x1F, and two high bits of
  // the next, 0xC0. Rows are padded to 4 bytes, so row 1 starts at byte 4.
  mask.setSpan(3, 1, 9, 1);
  MemPS monoPs(ISize(16, 2), MemPS::oneBit);
  mask.setDrawRect(IPoint(0, 0), IPoint(15, 1));
  ASSERT_EQ(GpiDrawBits(monoPs.hps(), mask.bits(), mask.header(), 4, mask.drawPoints(), ROP_SRCCOPY, BBO_IGNORE),
            GPI_OK);
  MonoBitmap back(ISize(16, 2), 255);
  back.queryBitmapBits(IGraphicContext(monoPs.hps()), 0, 2);
  EXPECT_EQ(back.bits()[0], 0);
  EXPECT_EQ(back.bits()[4], 0x1F);
  EXPECT_EQ(back.bits()[5], 0xC0);
}

TEST_F(MemPSTest, EachFailureNamesItsCall) {
  // Each pass lets one call of the constructor fail; the exception must name that call and the
  // constructor as its place.
  for (const char* call : {"DevOpenDC", "GpiCreatePS", "GpiCreateBitmap", "GpiSetBitmap"}) {
    setGpiFailureForTesting(call);
    try {
      MemPS ps(ISize(4, 4), MemPS::color24);
      ADD_FAILURE() << call << " did not fail";
    } catch (const IAccessError& e) {
      // A search that may match at position 0 alone tests that the text begins with the call's
      // name.
      EXPECT_EQ(std::string(e.text()).rfind(std::string(call) + " failed: ", 0), 0u) << e.text();
      EXPECT_EQ(e.errorId(), 21u);
      EXPECT_TRUE(e.isRecoverable());
      EXPECT_STREQ(e.errorCodeGroup(), "Velmora");
      EXPECT_STREQ(e.locationAtIndex(0).fileName, "MemPS");
      EXPECT_STREQ(e.locationAtIndex(0).functionName, "MemPS::MemPS(const ISize&,Type)");
    }
  }
  // With the forced failure still set, the next error would not show that the size itself is
  // refused.
  setGpiFailureForTesting(nullptr);
  // A size no bitmap can have fails in GpiCreateBitmap.
  try {
    MemPS ps(ISize(0, 4), MemPS::oneBit);
    ADD_FAILURE() << "an empty surface was made";
  } catch (const IAccessError& e) {
    EXPECT_EQ(std::string(e.text()).rfind("GpiCreateBitmap failed: ", 0), 0u) << e.text();
  }
}

TEST_F(MemPSTest, FailedReadBackNamesGpiQueryBitmapBits) {
  MemPS ps(ISize(4, 4), MemPS::oneBit);
  MonoBitmap mask(ISize(4, 4), 0);
  setGpiFailureForTesting("GpiQueryBitmapBits");
  try {
    mask.queryBitmapBits(IGraphicContext(ps.hps()), 0, 4);
    ADD_FAILURE() << "the read did not fail";
  } catch (const IAccessError& e) {
    EXPECT_EQ(std::string(e.text()).rfind("GpiQueryBitmapBits", 0), 0u) << e.text();
    // This error does not come from message 21; its text merely has to begin with the name of the
    // call.
    EXPECT_NE(e.errorId(), 21u);
    EXPECT_STREQ(e.locationAtIndex(0).fileName, "Bitmap");
    EXPECT_STREQ(e.locationAtIndex(0).functionName, "Bitmap::queryBitmapBits(const IGraphicContext&,long,long)");
  }
  setGpiFailureForTesting(nullptr);
  // With the forced failure off, the negative first row is what makes the read throw.
  EXPECT_THROW(mask.queryBitmapBits(IGraphicContext(ps.hps()), -1, 4), IAccessError);
}
