/*
 * Feeds hand-made SANE frames to ScanImage and compares the picture that comes out, or the message
 * of the refusal. Each table entry holds the frames of one image in the order of their arrival;
 * assemble passes them on one by one, as a scan would. Accepted images must come out as 1-bit
 * black and white, 8-bit grey or 24-bit colour, in rows without SANE's padding.
 */
#include "platform/twainint/ScanImage.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One SANE frame in plain numbers: the fields become its SANE_Parameters, and bytes is the data
// read for it, which may be shorter or longer than lines x bytesPerLine to stand for a scan that
// was cut short or ran over.
struct Frame {
  int32_t format;  // SANE_Frame, or a value beyond it
  int32_t depth;
  int32_t pixelsPerLine;
  int32_t bytesPerLine;
  int32_t lines;  // as reported; -1 unknown
  bool last;
  std::vector<uint8_t> bytes;
};

// 16-bit samples in host order, as SANE delivers them.
std::vector<uint8_t> words(std::initializer_list<uint16_t> values) {
  std::vector<uint8_t> bytes(values.size() * 2);
  std::memcpy(bytes.data(), std::data(values), bytes.size());
  return bytes;
}

ScanImage assemble(const std::vector<Frame>& frames) {
  ScanImage image;
  for (const Frame& f : frames) {
    SANE_Parameters p{SANE_FRAME_GRAY, f.last, f.bytesPerLine, f.pixelsPerLine, f.lines, f.depth};
    // The format is copied in as bytes because the tables also hold the value 9, which is no
    // SANE_Frame enumerator and would not convert implicitly from an int.
    std::memcpy(&p.format, &f.format, sizeof p.format);
    // An unacceptable frame throws ScanError from here, so assemble then returns no image.
    image.addFrame(p, f.bytes);
  }
  return image;
}

// An accepted image: the frames that go in, and the type, size and packed pixels that must come
// out.
struct Conversion {
  const char* name;
  std::vector<Frame> frames;
  ScanImage::PixelType type;
  int16_t bitsPerPixel;
  int32_t width;
  int32_t length;
  std::vector<uint8_t> pixels;
};

class ScanImageConversion : public testing::TestWithParam<Conversion> {};

TEST_P(ScanImageConversion, DeliversThePictureLayout) {
  const Conversion& c = GetParam();
  const ScanImage image = assemble(c.frames);
  EXPECT_TRUE(image.complete());
  EXPECT_EQ(image.pixelType(), c.type);
  EXPECT_EQ(image.bitsPerPixel(), c.bitsPerPixel);
  EXPECT_EQ(image.width(), c.width);
  EXPECT_EQ(image.length(), c.length);
  // Rows follow each other without a gap: line art 10 pixels wide takes 2 bytes a row, so 2 rows
  // make 4 bytes.
  EXPECT_EQ(image.bytesPerRow() * uint32_t(c.length), image.pixels().size());
  EXPECT_EQ(image.pixels(), c.pixels);
}

// Sixteen-bit samples lose their low byte, 0x12FF becoming 0x12. Line art is inverted as whole
// bytes, so the six unused bits at the end of a 10-pixel row come out as 1: 0b01000000 gives
// 0b10111111. One-bit colour is read from the highest bit, 101011 giving 255, 0, 255 and 0, 255,
// 255. Passes are placed by their colour, not by their order, and may differ in depth and padding.
// Only whole lines count: 7 bytes at 2 a line make 3 lines, and the odd byte is dropped.
INSTANTIATE_TEST_SUITE_P(
    Frames, ScanImageConversion,
    testing::Values(
        // Three pixels a line, padded by SANE to five bytes: the padding goes.
        Conversion{"GreyPaddedRows",
                   {{SANE_FRAME_GRAY, 8, 3, 5, 2, true, {1, 2, 3, 0xEE, 0xEE, 4, 5, 6, 0xEE, 0xEE}}},
                   ScanImage::grey, 8, 3, 2, {1, 2, 3, 4, 5, 6}},
        Conversion{"GreySixteenBitKeepsTheHighByte",
                   {{SANE_FRAME_GRAY, 16, 2, 4, 1, true, words({0x12FF, 0xAB01})}},
                   ScanImage::grey, 8, 2, 1, {0x12, 0xAB}},
        // Width 10 in three bytes a line; SANE's 1 is black, the picture's white.
        Conversion{"LineArtInvertedAndRepacked",
                   {{SANE_FRAME_GRAY, 1, 10, 3, 2, true, {0b10000000, 0b01000000, 0xEE, 0b00000001, 0b11000000, 0xEE}}},
                   ScanImage::blackWhite, 1, 10, 2, {0b01111111, 0b10111111, 0b11111110, 0b00111111}},
        Conversion{"ColourPaddedRows",
                   {{SANE_FRAME_RGB, 8, 2, 7, 2, true, {1, 2, 3, 4, 5, 6, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE}}},
                   ScanImage::rgb, 24, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        Conversion{"ColourSixteenBitKeepsTheHighBytes",
                   {{SANE_FRAME_RGB, 16, 1, 6, 1, true, words({0x1000, 0x20FF, 0x3080})}},
                   ScanImage::rgb, 24, 1, 1, {0x10, 0x20, 0x30}},
        // Eight colours: each 1-bit sample is full or no intensity.
        Conversion{"ColourOneBitSamples",
                   {{SANE_FRAME_RGB, 1, 2, 1, 1, true, {0b10101100}}},
                   ScanImage::rgb, 24, 2, 1, {255, 0, 255, 0, 255, 255}},
        // A three-pass device in the order blue, red, green.
        Conversion{"ThreePassMergedIntoRgb",
                   {{SANE_FRAME_BLUE, 8, 2, 3, 2, false, {31, 32, 0xEE, 33, 34, 0xEE}},
                    {SANE_FRAME_RED, 8, 2, 2, 2, false, {11, 12, 13, 14}},
                    {SANE_FRAME_GREEN, 16, 2, 4, 2, true, words({0x1500, 0x16FF, 0x1701, 0x1802})}},
                   ScanImage::rgb, 24, 2, 2, {11, 0x15, 31, 12, 0x16, 32, 13, 0x17, 33, 14, 0x18, 34}},
        // A hand scanner knows its height only at the end.
        Conversion{"UnknownHeightTakesTheLinesRead",
                   {{SANE_FRAME_GRAY, 8, 2, 2, -1, true, {1, 2, 3, 4, 5, 6, 7}}},
                   ScanImage::grey, 8, 2, 3, {1, 2, 3, 4, 5, 6}},
        Conversion{"FrameCutShortKeepsItsWholeLines",
                   {{SANE_FRAME_GRAY, 8, 2, 2, 4, true, {1, 2, 3, 4, 5}}},
                   ScanImage::grey, 8, 2, 2, {1, 2, 3, 4}},
        Conversion{"ExtraBytesAfterTheLastLineAreIgnored",
                   {{SANE_FRAME_GRAY, 8, 1, 1, 2, true, {1, 2, 3, 4}}},
                   ScanImage::grey, 8, 1, 2, {1, 2}}),
    [](const testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

// Frames that must be turned down, with the id of the message the user is to get; the id tells a
// layout that cannot be handled from a scan that gave no data.
struct Refusal {
  const char* name;
  std::vector<Frame> frames;
  uint32_t messageId;
};

class ScanImageRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(ScanImageRefusal, RaisesItsMessage) {
  try {
    assemble(GetParam().frames);
    // Reached only if no frame threw. FAIL records the failure and returns; it does not end up in
    // the handler below.
    FAIL() << "the frames were accepted";
  } catch (const ScanError& e) {
    EXPECT_EQ(e.messageId(), GetParam().messageId);
  }
}

// Most entries are refused for their layout, such as two RGB pixels that need 6 bytes in a line of
// 5. WiderThanAPicture has no bytes either, yet expects the layout message, so the width has to be
// judged before the missing data. NoWholeLine has a valid layout but 3 of the 4 bytes of its line,
// hence the other message. The last four break the rules for passes: equal widths, no full-colour
// frame among them, all three colours by the last one, and a grey frame standing alone.
INSTANTIATE_TEST_SUITE_P(
    Frames, ScanImageRefusal,
    testing::Values(Refusal{"FourBitDepth", {{SANE_FRAME_GRAY, 4, 2, 1, 1, true, {0x12}}}, kMessageUnknownFrame},
                    Refusal{"UnknownFormat", {{9, 8, 1, 1, 1, true, {1}}}, kMessageUnknownFrame},
                    Refusal{"LineShorterThanItsPixels", {{SANE_FRAME_RGB, 8, 2, 5, 1, true, {1, 2, 3, 4, 5}}},
                            kMessageUnknownFrame},
                    Refusal{"WiderThanAPicture", {{SANE_FRAME_GRAY, 8, 32768, 32768, 1, true, {}}},
                            kMessageUnknownFrame},
                    Refusal{"NoWholeLine", {{SANE_FRAME_GRAY, 8, 4, 4, 1, true, {1, 2, 3}}}, kMessageScanFailed},
                    Refusal{"PassesOfDifferentWidths",
                            {{SANE_FRAME_RED, 8, 2, 2, 1, false, {1, 2}},
                             {SANE_FRAME_GREEN, 8, 3, 3, 1, true, {1, 2, 3}}},
                            kMessageUnknownFrame},
                    Refusal{"WholeColourFrameAfterAPass",
                            {{SANE_FRAME_RED, 8, 1, 1, 1, false, {1}}, {SANE_FRAME_RGB, 8, 1, 3, 1, true, {1, 2, 3}}},
                            kMessageUnknownFrame},
                    Refusal{"LastPassWithAColourMissing",
                            {{SANE_FRAME_RED, 8, 1, 1, 1, false, {1}}, {SANE_FRAME_BLUE, 8, 1, 1, 1, true, {3}}},
                            kMessageUnknownFrame},
                    Refusal{"GreyFrameNotMarkedLast", {{SANE_FRAME_GRAY, 8, 1, 1, 1, false, {1}}},
                            kMessageUnknownFrame}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
