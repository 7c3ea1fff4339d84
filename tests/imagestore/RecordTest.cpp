/*
 * Checks the stored form of sheet and channel records byte by byte. The helpers build byte arrays
 * at fixed offsets and turn them into streams and back, so a record can be written and inspected,
 * or read from hand-made bytes. Sheet records have three forms, picked by version string and
 * format flag, and channel records have two. Numbers are 32-bit little-endian; names are 16-bit
 * units in the current forms and single bytes in the oldest.
 */
#include "imagestore/ChannelRecord.h"
#include "imagestore/NameField.h"
#include "imagestore/TileGeometry.h"
#include "imagestore/SheetRecord.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {
using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, std::size_t offset, uint32_t v) { writeField(b.data(), offset, v); }
// Low byte first, without a terminator; the tests rely on the zeroed array for that, or leave it
// out on purpose.
void putUcs(Bytes& b, std::size_t offset, const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    b[offset + 2 * i] = uint8_t(text[i]);
    b[offset + 2 * i + 1] = uint8_t(text[i] >> 8);
  }
}
std::istringstream streamOf(const Bytes& b) { return std::istringstream(std::string(b.begin(), b.end())); }
Bytes bytesOf(const std::ostringstream& out) {
  const std::string s = out.str();
  return Bytes(s.begin(), s.end());
}
}  // namespace

// The name field starts at 12 and has 256 units of two bytes, so the flags begin at 12 + 512 =
// 524. The 16 bytes after the third flag are written as zero.
TEST(SheetRecord, CurrentFormIsWrittenFieldByFieldAndReadBack) {
  SheetRecord r;
  r.width = 300;
  // Four different bytes, so a wrong byte order would show.
  r.height = 0x01020304;
  r.opacity = 128;
  r.visible = 1;
  r.preserveTransparency = 1;
  r.inLinkedGroup = 1;
  std::strcpy(r.name, "Ebene \xc3\xa9\xe6\x97\xa5");  // two characters outside ASCII
  std::ostringstream out;
  r.write(out);
  const Bytes b = bytesOf(out);
  ASSERT_EQ(b.size(), SheetRecord::kCurrentSize);
  EXPECT_EQ(readField(b.data(), 0), 300u);
  EXPECT_EQ(b[4], 0x04);
  EXPECT_EQ(b[7], 0x01);
  EXPECT_EQ(readField(b.data(), 8), 128u);
  EXPECT_EQ(b[12], 'E');
  EXPECT_EQ(b[13], 0);
  // "Ebene " fills units 0 to 5, so the two non-ASCII characters are units 6 and 7.
  EXPECT_EQ(b[12 + 2 * 6], 0xE9);  // U+00E9, little-endian
  EXPECT_EQ(b[12 + 2 * 7], 0xE5);  // U+65E5
  EXPECT_EQ(b[12 + 2 * 7 + 1], 0x65);
  EXPECT_EQ(readField(b.data(), 524), 1u);
  EXPECT_EQ(readField(b.data(), 528), 1u);
  EXPECT_EQ(readField(b.data(), 532), 1u);
  for (std::size_t i = 536; i < 552; ++i) EXPECT_EQ(b[i], 0) << i;

  std::istringstream in = streamOf(b);
  SheetRecord back;
  back.read(in, "050000", false);
  EXPECT_EQ(back.width, r.width);
  EXPECT_EQ(back.height, r.height);
  EXPECT_EQ(back.opacity, r.opacity);
  EXPECT_EQ(back.visible, 1u);
  EXPECT_EQ(back.preserveTransparency, 1u);
  EXPECT_EQ(back.inLinkedGroup, 1u);
  EXPECT_STREQ(back.name, r.name);
  // A read must consume exactly one record, or whatever follows in the stream would be read from
  // the wrong place.
  EXPECT_EQ(in.tellg(), std::streampos(552));
}

// The version must equal "050000" exactly: a digit more or less counts as old, and then the flag
// decides between 532 and 52 bytes. For the current version the flag has no effect.
TEST(SheetRecord, VersionAndFormatFlagSelectTheForm) {
  struct Case {
    const char* version;
    bool flag;
    std::size_t size;
  };
  for (Case c : {Case{"050000", false, 552}, Case{"050000", true, 552}, Case{"040000", true, 532},
                 Case{"040000", false, 52}, Case{"05000", true, 532}, Case{"0500000", false, 52}})
    EXPECT_EQ(SheetRecord::formSize(c.version, c.flag), c.size) << c.version << " " << c.flag;
}

// This form matches the current one up to offset 528, where one word holds both flags: bit 0 for
// preserved transparency, bit 1 for the linked group. The other bits are ignored, as 0xFFFFFFFC
// shows.
TEST(SheetRecord, MiddleFormFlags) {
  struct Case {
    uint32_t flags, preserve, linked;
  };
  for (Case c : {Case{3, 1, 1}, Case{2, 0, 1}, Case{1, 1, 0}, Case{0xFFFFFFFC, 0, 0}}) {
    Bytes b(532);
    put32(b, 0, 64);
    put32(b, 4, 32);
    put32(b, 8, 200);
    putUcs(b, 12, u"Alt");
    put32(b, 524, 1);
    put32(b, 528, c.flags);
    std::istringstream in = streamOf(b);
    SheetRecord r;
    r.read(in, "040000", true);
    EXPECT_EQ(r.width, 64u);
    EXPECT_EQ(r.height, 32u);
    EXPECT_EQ(r.opacity, 200u);
    EXPECT_EQ(r.visible, 1u);
    EXPECT_STREQ(r.name, "Alt");
    EXPECT_EQ(r.preserveTransparency, c.preserve) << c.flags;
    EXPECT_EQ(r.inLinkedGroup, c.linked) << c.flags;
    EXPECT_EQ(in.tellg(), std::streampos(532));
  }
}

TEST(SheetRecord, OldestFormWithAFullNameField) {
  Bytes b(52);
  put32(b, 0, 10);
  put32(b, 4, 20);
  put32(b, 8, 256);
  // The name takes up its whole 32-byte field, so the reader has to end it itself; otherwise it
  // would run on into the visible flag at 44.
  std::memset(&b[12], 'n', 32);  // no NUL
  put32(b, 44, 1);
  // The same flag word as in the middle form: 2 sets only the linked group.
  put32(b, 48, 2);
  std::istringstream in = streamOf(b);
  SheetRecord r;
  r.read(in, "010000", false);
  EXPECT_EQ(r.width, 10u);
  EXPECT_EQ(r.height, 20u);
  EXPECT_EQ(r.opacity, 256u);
  EXPECT_EQ(r.visible, 1u);
  EXPECT_EQ(r.preserveTransparency, 0u);
  EXPECT_EQ(r.inLinkedGroup, 1u);
  EXPECT_EQ(std::string(r.name), std::string(32, 'n'));
  EXPECT_EQ(in.tellg(), std::streampos(52));
}

TEST(SheetRecord, StoredNameOfAllTheUnitsIsCutTo127) {
  Bytes b(552);
  putUcs(b, 12, std::u16string(256, u'x'));  // the whole field, no NUL
  std::istringstream in = streamOf(b);
  SheetRecord r;
  r.read(in, "050000", false);
  EXPECT_EQ(std::string(r.name), std::string(127, 'x'));
}

TEST(SheetRecord, NameThatDoesNotConvertIsNoName) {
  Bytes b(552);
  // A surrogate without its partner has no UTF-8 form, so the whole name is replaced and "ab" is
  // not kept.
  putUcs(b, 12, u"ab\xD800z");  // a lone surrogate
  std::istringstream in = streamOf(b);
  SheetRecord r;
  r.read(in, "050000", false);
  EXPECT_STREQ(r.name, "no-name");

  SheetRecord bad;
  // Neither byte can occur in UTF-8, so the name fails on the way out as well; write() still has
  // to produce a record that reads back.
  std::strcpy(bad.name, "\xff\xfe");
  std::ostringstream out;
  bad.write(out);
  std::istringstream again(out.str());
  r.read(again, "050000", false);
  EXPECT_STREQ(r.name, "no-name");
}

// The corners are stored as min y, min x, max y, max x, then the name from offset 20. The four
// values differ, so swapped axes cannot pass.
TEST(ChannelRecord, WrittenWithYBeforeXAndReadBack) {
  ChannelRecord r;
  r.flags = 7;
  r.bounds = IRectangle(3, 5, 40, 60);
  std::strcpy(r.name, "Maske \xc3\xa9");
  std::ostringstream out;
  r.write(out);
  const Bytes b = bytesOf(out);
  ASSERT_EQ(b.size(), ChannelRecord::kCurrentSize);
  EXPECT_EQ(readField(b.data(), 0), 7u);
  EXPECT_EQ(readField(b.data(), 4), 5u);
  EXPECT_EQ(readField(b.data(), 8), 3u);
  EXPECT_EQ(readField(b.data(), 12), 60u);
  EXPECT_EQ(readField(b.data(), 16), 40u);
  EXPECT_EQ(b[20], 'M');
  EXPECT_EQ(b[20 + 2 * 6], 0xE9);

  std::istringstream in = streamOf(b);
  ChannelRecord back;
  back.read(in, true);
  EXPECT_EQ(back.flags, 7u);
  EXPECT_EQ(back.bounds, r.bounds);
  EXPECT_STREQ(back.name, r.name);
}

// The old form is 20 bytes of numbers and a 32-byte name. The stored corners are (30, 50) and (20,
// 10) as x and y, and reading sorts each axis to give 20 to 30 and 10 to 50.
TEST(ChannelRecord, OldFormAndCornersInEitherOrder) {
  Bytes b(52);
  put32(b, 0, 0);
  put32(b, 4, 50);  // corners swapped: origin above the corner
  put32(b, 8, 30);
  put32(b, 12, 10);
  put32(b, 16, 20);
  std::memcpy(&b[20], "Kanal", 5);
  std::istringstream in = streamOf(b);
  ChannelRecord r;
  r.read(in, false);
  EXPECT_EQ(r.bounds, IRectangle(20, 10, 30, 50));
  EXPECT_STREQ(r.name, "Kanal");
  EXPECT_EQ(in.tellg(), std::streampos(52));
}
