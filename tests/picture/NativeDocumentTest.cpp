/*
 * Tests writing and reading of the native document format and the replacement of files on disk.
 * Bytes come either from the writer, through TestPicture, or by hand from DocBytes, which also
 * covers older versions. Loads and saves are mostly reduced to a message number, with 0 for
 * success. Damage is made by changing good bytes at computed offsets: a 48-byte header, a 64-byte
 * preview header with its rows, the sheet entries from the top sheet down, then channels and
 * groups. A change of layout therefore moves many of the numbers used here.
 */
#include "picture/NativeDocument.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <system_error>

#include "DocumentFixture.h"
#include "PictureFixture.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/TileGeometry.h"
#include "picture/FilePreview.h"
#include "platform/system/DosMemory.h"
#include "platform/shell/WinShell.h"
#include "platform/system/ReplacementFile.h"

namespace {
// Pixel values hold alpha in the top byte, then red, green and blue.
constexpr uint32_t kOpaqueRed = 0xFFFF0000;

uint32_t valueOf(const Sheet& sheet, int32_t x, int32_t y) { return sheet.getPixelValue(IPoint(x, y)); }
// Hand-made documents, field by field.
class DocBytes : public BlockBytes {
public:
  DocBytes& u8(uint8_t v) { return raw(&v, 1); }
  // Hides the base function of the same name so that calls can be chained on DocBytes.
  DocBytes& u32(uint32_t v) {
    BlockBytes::u32(v);
    return *this;
  }
  DocBytes& raw(const void* data, std::size_t n) {
    BlockBytes::raw(data, n);
    return *this;
  }
  DocBytes& zeros(std::size_t n) {
    BlockBytes::zeros(n);
    return *this;
  }
  // Writes a field of fixed size: a short string is padded with NULs, and one that fills the field
  // is cut and has no terminator.
  DocBytes& text(const char* s, std::size_t field) {
    std::string f(field, '\0');
    std::memcpy(f.data(), s, std::min(field, std::strlen(s)));
    return raw(f.data(), f.size());
  }
  // Two bytes a character, low byte first. The high byte stays 0, so this suits plain ASCII names.
  DocBytes& ucs(const char* s, std::size_t field) {
    std::string f(field, '\0');
    for (std::size_t i = 0; s[i] && 2 * i < field; ++i) f[2 * i] = s[i];
    return raw(f.data(), f.size());
  }
  DocBytes& docHeader(const char* version, uint32_t w, uint32_t h, uint32_t sheets, uint32_t current, uint32_t channels,
                   uint32_t flag, uint32_t groups, uint32_t mode = 1) {
    // Offsets that the tests patch: width 8, height 12, resolution 16, sheets 20, current sheet
    // 24, mode 28, channels 32, flag 36 and groups 44.
    return text(version, 8).u32(w).u32(h).u32(72).u32(sheets).u32(current).u32(mode).u32(channels).u32(flag).u32(0).u32(
        groups);
  }
  DocBytes& preview(uint32_t cx, uint32_t cy) {
    // Rows of three bytes a pixel are padded to a multiple of 4: 3 columns take 9 bytes and are
    // stored as 12, 1 column takes 3 and is stored as 4.
    const uint32_t row = (3 * cx + 3) & ~3u;
    // Six fields and 40 zero bytes make the 64-byte header. The fourth packs 1 plane in its low
    // half and 24 bits a pixel in its high half, and the sixth is the size of all rows.
    u32(64).u32(cx).u32(cy).u32(1 | 24 << 16).u32(0).u32(row * cy).zeros(40);
    return zeros(row * cy);
  }
  // The current 552-byte sheet record.
  DocBytes& sheet552(uint32_t w, uint32_t h, const char* name, uint32_t linked) {
    // The name starts at byte 12. The linked state has a field of its own here, where the older
    // records keep it as a flag bit.
    return u32(w).u32(h).u32(256).ucs(name, 512).u32(1).u32(0).u32(linked).zeros(16);
  }
  // The 532-byte record: flags bit 0 keeps transparency, bit 1 linked.
  DocBytes& sheet532(uint32_t w, uint32_t h, const char* name, uint32_t flags) {
    return u32(w).u32(h).u32(256).ucs(name, 512).u32(1).u32(flags);
  }
  DocBytes& sheet52(uint32_t w, uint32_t h, const char* name, uint32_t flags) {
    // Laid out as the 532-byte record, but with a name of 32 single bytes.
    return u32(w).u32(h).u32(256).text(name, 32).u32(1).u32(flags);
  }
  DocBytes& blockHeader(uint32_t w, uint32_t h, uint32_t fill, uint32_t stored, uint8_t byteOrder = 0) {
    // Taken before the header is appended, since size() grows with it; the byte order is then
    // patched in at byte 44 of this header.
    const std::size_t at = size();
    BlockBytes::header(w, h, fill, stored, "", 16);
    *this->at(at + 44) = char(byteOrder);
    return *this;
  }
  DocBytes& compressed(uint32_t index, const void* tile, std::size_t n) {
    compressedRecord(index, tile, n);
    return *this;
  }
  // A colour block whose tile 0 is `pixel` everywhere.
  DocBytes& rgbaBlock(uint32_t w, uint32_t h, uint32_t pixel) {
    // A tile is stored as a full 64 x 64 square, 16384 bytes before compression, even if the sheet
    // is just 3 x 1.
    std::vector<uint32_t> tile(64 * 64, pixel);
    return blockHeader(w, h, Sheet::kFillColor, 1, 1).compressed(0, tile.data(), tile.size() * 4);
  }
  // The four plane blocks (red, green, blue, alpha) of "010000"; the red
  // plane stores tile 0 raw as `red`.
  DocBytes& rawPlanes(uint32_t w, uint32_t h, uint8_t red, const uint8_t (&defaults)[4]) {
    // One byte a pixel, so a plane's tile is 64 * 64 = 4096 bytes. The other three planes store no
    // tile and read as their defaults.
    const std::string tile(4096, char(red));
    blockHeader(w, h, defaults[0], 1).u32(0).raw(tile.data(), tile.size());
    for (int p = 1; p < 4; ++p) blockHeader(w, h, defaults[p], 0);
    return *this;
  }
  // Five fields and the name make 532 bytes; the older form below makes 52 with its 32-byte name.
  DocBytes& channel532(const char* name) { return u32(0).u32(0).u32(0).u32(0).u32(0).ucs(name, 512); }
  DocBytes& channel52(const char* name) { return u32(0).u32(0).u32(0).u32(0).u32(0).text(name, 32); }
  DocBytes& group(const char* name, std::initializer_list<std::pair<uint32_t, uint32_t>> members) {
    // The record takes 128 + 4 + 32 = 164 bytes, followed by 8 bytes for each member. A member is
    // a flag, 1 for a group and 0 for a sheet, and an index into that list.
    text(name, 128).u32(uint32_t(members.size())).zeros(32);
    for (auto [isGroup, index] : members) u32(isGroup).u32(index);
    return *this;
  }
};
}  // namespace

TEST(DocumentPreview, SizeAndRowLength) {
  struct Case {
    ISize picture;
    int32_t cx, cy;
  };
  // A picture whose longer side is above 512 is scaled until that side is exactly 512, so 1000 x
  // 1000 becomes 512 and not half its size. Smaller pictures keep their size.
  for (const Case& c : {Case{ISize(300, 200), 300, 200}, Case{ISize(1024, 768), 512, 384},
                        Case{ISize(768, 1024), 384, 512}, Case{ISize(1000, 1000), 512, 512}}) {
    const PreviewSize s = previewSize(c.picture);
    EXPECT_EQ(s.cx, c.cx) << c.picture.width();
    EXPECT_EQ(s.cy, c.cy) << c.picture.width();
  }
  EXPECT_EQ(previewRowLength(100), 300u);
  EXPECT_EQ(previewRowLength(101), 304u);
}

TEST_F(DocumentTest, MinimalDocumentIsHeaderPreviewTypeRecordAndEmptyBlock) {
  TestPicture p(ISize(1, 1));
  p.addSheet("1");
  const std::string bytes = p.bytes();
  // The sum is header 48, preview header 64, one padded preview row 4, type byte 1, sheet record
  // 552 and block header 60.
  ASSERT_EQ(bytes.size(), 729u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("050000\0\0", 8));
  EXPECT_EQ(fieldAt(bytes, 8), 1u);
  EXPECT_EQ(fieldAt(bytes, 16), 150u);
  EXPECT_EQ(fieldAt(bytes, 20), 1u);
  EXPECT_EQ(fieldAt(bytes, 28), 1u);
  EXPECT_EQ(fieldAt(bytes, 36), 1u);
  EXPECT_EQ(fieldAt(bytes, 48), 64u);  // the preview header
  // One pixel takes 3 bytes, padded to 4.
  EXPECT_EQ(fieldAt(bytes, 48 + 20), 4u);
  EXPECT_EQ(bytes.substr(112, 3), std::string("\xFF\xFF\xFF"));  // white, blue first
  EXPECT_EQ(bytes[116], 1);  // raster sheet
  EXPECT_EQ(fieldAt(bytes, 117 + 552 + 24), 0u);  // no tile stored
}

TEST_F(DocumentTest, RoundTripKeepsSheetsChannelsGroupsAndTheLinkedSet) {
  TestPicture p(ISize(70, 5));
  Sheet* bottom = p.addSheet("bottom");
  Sheet* path = p.addSheet("path", kPathSheet);
  Sheet* top = p.addSheet("top \xc3\xa9");
  // Column 69 lies in the second tile column, as tiles are 64 wide, so tile positions are tested
  // as well as pixels.
  bottom->setPixelValue(IPoint(69, 4), kOpaqueRed);
  top->setPixelValue(IPoint(0, 0), 0x80102030);
  top->setOpacity(100);
  top->setPreserveTransparency(true);
  path->setVisible(false);
  p.display.setPixel(0, 0, 0xFF0000FF);
  p.source.currentSheet = 1;
  Channel* mask = p.addChannel("mask", 0);
  mask->plane().setValue(3, 2, 200);
  p.addChannel("full", 255);
  Group* outer = p.addGroup("outer");
  Group* inner = p.addGroup("inner");
  outer->add(bottom);
  outer->add(inner);
  // The top sheet is a member of outer only through inner, which tests references from one group
  // to another.
  inner->add(top);
  // The linked set holds `top` through a member group.
  p.linked.add(inner);
  p.linked.add(path);
  std::vector<uint32_t> progress;
  // Packs both arguments into one number: 105 means 1 of 5. The five steps are three sheets and
  // two channels.
  p.source.progress = [&](uint32_t done, uint32_t total) { progress.push_back(done * 100 + total); };
  const std::string bytes = p.bytes();
  EXPECT_EQ(progress, (std::vector<uint32_t>{105, 205, 305, 405, 505}));
  // The picture is smaller than 512 both ways, so its preview has the full 70 x 5 pixels.
  const std::size_t firstEntry = 48 + 64 + previewRowLength(70) * 5;
  EXPECT_EQ(bytes[firstEntry], kRasterSheet);
  // The name follows the type byte and three 4-byte fields: width, height and opacity.
  EXPECT_EQ(bytes[firstEntry + 1 + 12], 't') << "the top sheet's entry comes first";

  LoadedDocument d;
  std::istringstream in(bytes);
  // The same vector records the reader's calls, so the writer's must be cleared first.
  progress.clear();
  readDocument(in, d, newEmptySheet, [&](uint32_t done, uint32_t total) { progress.push_back(done * 100 + total); });
  EXPECT_EQ(progress, (std::vector<uint32_t>{105, 205, 305, 405, 505}));
  EXPECT_EQ(d.header.width, 70);
  EXPECT_EQ(d.header.resolution, 150u);
  EXPECT_EQ(d.header.currentSheet, 1u);
  ASSERT_EQ(d.sheets.size(), 3u);
  EXPECT_STREQ(d.sheets[0]->rawName(), "bottom");
  EXPECT_STREQ(d.sheets[1]->rawName(), "path");
  EXPECT_STREQ(d.sheets[2]->rawName(), "top \xc3\xa9");
  EXPECT_EQ(d.sheets[1]->getType(), kPathSheet);
  EXPECT_EQ(d.sheets[0]->getType(), kRasterSheet);
  EXPECT_EQ(valueOf(*d.sheets[0], 69, 4), kOpaqueRed);
  EXPECT_EQ(valueOf(*d.sheets[2], 0, 0), 0x80102030u);
  EXPECT_EQ(valueOf(*d.sheets[2], 1, 0), Sheet::kFillColor);
  EXPECT_EQ(d.sheets[2]->opacity(), 100u);
  EXPECT_TRUE(d.sheets[2]->preservesTransparency());
  EXPECT_FALSE(d.sheets[1]->isVisible());
  EXPECT_TRUE(d.sheets[0]->isVisible());
  // Linking comes back for each sheet, bottom first: path was linked itself and top through the
  // group inner.
  EXPECT_EQ(d.linked, (std::vector<bool>{false, true, true}));
  ASSERT_EQ(d.channels.size(), 2u);
  EXPECT_STREQ(d.channels[0]->rawName(), "mask");
  EXPECT_EQ(d.channels[0]->plane().value(3, 2), 200u);
  EXPECT_EQ(d.channels[0]->plane().value(3, 3), 0u);
  // A pixel that was never set reads as the channel's default of 255.
  EXPECT_EQ(d.channels[1]->plane().value(69, 4), 255u);
  ASSERT_EQ(d.groups.size(), 2u);
  EXPECT_STREQ(d.groups[0]->rawName(), "outer");
  ASSERT_EQ(d.groups[0]->count(), 2u);
  EXPECT_EQ(d.groups[0]->getMember(0), d.sheets[0]);
  EXPECT_EQ(d.groups[0]->getMember(1), d.groups[1]);
  ASSERT_EQ(d.groups[1]->count(), 1u);
  EXPECT_EQ(d.groups[1]->getMember(0), d.sheets[2]);
}

// The tiles of every block are read by one team for the whole document:
// each block's tiles land in their own sheet or channel, and a damaged tile
// in a later block still fails the open.
TEST_F(DocumentTest, EveryBlockOfALargeDocumentComesBackOrFails) {
  // 5 x 4 tiles for each sheet, enough for tiles of several blocks to be in work at the same time.
  TestPicture p(ISize(300, 200));
  // A fixed seed makes the content the same in each run, so a failure can be repeated.
  uint32_t noise = 7;
  auto next = [&] { return noise = noise * 1664525u + 1013904223u; };
  for (const char* name : {"a", "b", "c"}) {
    Sheet* sheet = p.addSheet(name);
    for (int32_t y = 0; y < 200; y += 3)
      for (int32_t x = 0; x < 300; x += 2) sheet->setPixelValue(IPoint(x, y), next() | 0xFF000000u);
  }
  Channel* mask = p.addChannel("mask", 0);
  for (int32_t y = 0; y < 200; y += 5)
    for (int32_t x = 0; x < 300; x += 7) mask->plane().setValue(x, y, uint8_t(next() >> 24));
  const std::string bytes = p.bytes();
  // The document ends with the channel's last tile and its checksum.
  std::string damaged = bytes;
  // The exclusive or surely changes the byte. The damage sits in the last block, after the three
  // sheets, which are intact.
  damaged[damaged.size() - 2] ^= 0x55;
  // From memory and from a file, whose records the team reads in place.
  for (const bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "from a file" : "from memory");
    LoadedDocument d;
    ASSERT_EQ(fromFile ? openFails(cache_.write("large.dav", bytes), d) : readFails(bytes, d), 0u);
    ASSERT_EQ(d.sheets.size(), 3u);
    ASSERT_EQ(d.channels.size(), 1u);
    for (int32_t y = 0; y < 200; ++y)
      for (int32_t x = 0; x < 300; ++x) {
        for (std::size_t s = 0; s < 3; ++s)
          ASSERT_EQ(valueOf(*d.sheets[s], x, y), valueOf(*p.source.sheets[s], x, y)) << s << " " << x << "," << y;
        ASSERT_EQ(d.channels[0]->plane().value(x, y), mask->plane().value(x, y)) << x << "," << y;
      }
    LoadedDocument refused;
    EXPECT_EQ(fromFile ? openFails(cache_.write("damaged.dav", damaged), refused) : readFails(damaged, refused), 4u);
    // Sheets that were read without error before the bad tile must not be handed over either.
    EXPECT_TRUE(refused.sheets.empty() && refused.channels.empty());
  }
}

TEST_F(DocumentTest, TheMostSheetsChannelsAndGroupsComeBack) {
  TestPicture p(ISize(1, 1));
  // 256 sheets, 16 channels and 30 groups are the largest counts accepted; one more of each is
  // refused in the test of malformed documents.
  for (int k = 0; k < 256; ++k) p.addSheet(std::to_string(k).c_str());
  for (int k = 0; k < 16; ++k) p.addChannel("c", uint8_t(k));
  for (int k = 0; k < 30; ++k) p.addGroup("g")->add(p.source.sheets[std::size_t(k)]);
  // The highest index that is valid with 256 sheets.
  p.source.currentSheet = 255;
  LoadedDocument d;
  ASSERT_EQ(readFails(p.bytes(), d), 0u);
  ASSERT_EQ(d.sheets.size(), 256u);
  EXPECT_STREQ(d.sheets[255]->rawName(), "255");
  EXPECT_EQ(d.channels.size(), 16u);
  EXPECT_EQ(d.groups.size(), 30u);
  EXPECT_EQ(d.groups[29]->getMember(0), d.sheets[29]);
}

TEST_F(DocumentTest, HandMadeVersionsOpen) {
  const uint8_t defaults[4] = {10, 20, 30, 255};
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<const char*> sheets;  // bottom first
    uint32_t bottomPixel;
    std::vector<bool> linked;
    uint32_t channelValue;  // of channel 0 at (0, 0); 256 for none
    uint32_t groupMembers;
  };
  // The bytes list the top sheet first, the expected names the bottom sheet first. In the first
  // case the bottom pixel is red 90 from its stored tile with green 20, blue 30 and alpha 255 from
  // the defaults, which gives 0xFF5A141E. Its channel stores no tile and reads as the fill value
  // 7.
  const Case cases[] = {
      {"010000: oldest records, raw planes, no preview",
       DocBytes()
           .docHeader("010000", 2, 2, 2, 0, 1, 0, 0)
           .sheet52(2, 2, "Top", 2)
           .rawPlanes(2, 2, 200, defaults)
           .sheet52(2, 2, "Bottom", 1)
           .rawPlanes(2, 2, 90, defaults)
           .channel52("Old")
           .blockHeader(2, 2, 7, 0)
           .str(),
       {"Bottom", "Top"}, 0xFF5A141Eu, {false, true}, 7, 0},
      {"030000: middle records, compressed tiles, a group",
       DocBytes()
           .docHeader("030000", 3, 1, 1, 0, 0, 1, 1)
           .sheet532(3, 1, "Only", 2)
           .rgbaBlock(3, 1, 0xFF112233)
           .group("G", {{0, 0}})
           .str(),
       {"Only"}, 0xFF112233u, {true}, 256, 1},
      {"040000: a preview before the middle records",
       DocBytes()
           .docHeader("040000", 3, 1, 1, 0, 1, 1, 0)
           .preview(3, 1)
           .sheet532(3, 1, "P", 0)
           .rgbaBlock(3, 1, 0xFF445566)
           .channel532("Mask")
           .blockHeader(3, 1, 9, 0)
           .str(),
       {"P"}, 0xFF445566u, {false}, 9, 0},
      {"040000 with format flag 2: the oldest records",
       DocBytes()
           .docHeader("040000", 3, 1, 1, 0, 1, 2, 0)
           .preview(3, 1)
           .sheet52(3, 1, "Two", 2)
           .rgbaBlock(3, 1, 0xFF010203)
           .channel52("Old")
           .blockHeader(3, 1, 5, 0)
           .str(),
       {"Two"}, 0xFF010203u, {true}, 5, 0},
      {"050000: type bytes and current records, colour mode 2 read as 1",
       DocBytes()
           .docHeader("050000", 3, 1, 2, 1, 0, 1, 0, 2)
           .preview(3, 1)
           .u8(2)
           .sheet552(3, 1, "Path", 1)
           .blockHeader(3, 1, Sheet::kFillColor, 0, 1)
           .u32(0)  // no paths
           .u8(1)
           .sheet552(3, 1, "Raster", 0)
           .rgbaBlock(3, 1, 0xFF778899)
           .str(),
       {"Raster", "Path"}, 0xFF778899u, {false, true}, 256, 0},
  };
  for (const Case& c : cases) {
    LoadedDocument d;
    ASSERT_EQ(readFails(c.bytes, d), 0u) << c.name;
    ASSERT_EQ(d.sheets.size(), c.sheets.size()) << c.name;
    for (std::size_t k = 0; k < c.sheets.size(); ++k) EXPECT_STREQ(d.sheets[k]->rawName(), c.sheets[k]) << c.name;
    EXPECT_EQ(valueOf(*d.sheets[0], 0, 0), c.bottomPixel) << c.name;
    EXPECT_EQ(d.linked, c.linked) << c.name;
    EXPECT_EQ(d.header.colorMode, kColorMode8) << c.name;
    // 256 cannot occur as a channel value, so it marks the cases without a channel.
    if (c.channelValue < 256) {
      ASSERT_EQ(d.channels.size(), 1u) << c.name;
      EXPECT_EQ(d.channels[0]->plane().value(0, 0), c.channelValue) << c.name;
    } else {
      EXPECT_TRUE(d.channels.empty()) << c.name;
    }
    // A case has no group or one group with one member, so the same number stands for the count of
    // groups.
    ASSERT_EQ(d.groups.size(), c.groupMembers) << c.name;
    if (c.groupMembers) {
      EXPECT_EQ(d.groups[0]->getMember(0), d.sheets[0]) << c.name;
    }
  }
  LoadedDocument d;
  // The last case has its path sheet on top, which gives it index 1, and its header makes that
  // sheet current.
  ASSERT_EQ(readFails(cases[std::size(cases) - 1].bytes, d), 0u);
  EXPECT_EQ(d.sheets[1]->getType(), kPathSheet);
  EXPECT_EQ(d.header.currentSheet, 1u);
}

TEST_F(DocumentTest, MalformedDocumentsFailWithMessage4AndKeepNothing) {
  // 2 x 2, one sheet, one channel, one group: the preview block is 64 + 16
  // bytes, the type byte at 128.
  TestPicture p(ISize(2, 2));
  p.addSheet("s")->setPixelValue(IPoint(1, 1), kOpaqueRed);
  p.addChannel("c", 3);
  p.addGroup("g")->add(p.source.sheets[0]);
  const std::string good = p.bytes();
  TestPicture wide(ISize(2, 2));
  wide.addSheet("s");
  // The writer stores this 3 x 2 channel of a 2 x 2 picture as it is, so the refusal must come
  // from the reader.
  wide.source.channels.push_back(new Channel(ISize(3, 2), 1));
  const std::string wideChannel = wide.bytes();
  std::string version6 = good;
  // Turns "050000" into "060000".
  version6[1] = '6';
  std::string typeThree = good;
  typeThree[128] = 3;
  // The group record is the last thing in the document: 164 bytes and one member entry of 8.
  const std::size_t groupStart = good.size() - 164 - 8;

  struct Case {
    const char* name;
    std::string bytes;
  };
  // The preview header starts at 48, so its columns are at 52, plane and bit counts at 60 and
  // image size at 68. Cuts are placed inside one part each; 129 + 552 + 60 + 10, for example, ends
  // 10 bytes into the tile data, past the type byte, the sheet record and the block header.
  const Case cases[] = {
      {"empty file", ""},
      {"short header", good.substr(0, 47)},
      {"version 060000", version6},
      {"version without its NUL", withField(good, 4, 0x30303030)},
      {"width 0", withField(good, 8, 0)},
      {"width 32768", withField(good, 8, 32768)},
      {"negative height", withField(good, 12, 0xFFFFFFFF)},
      {"no sheets", withField(good, 20, 0)},
      {"257 sheets", withField(good, 20, 257)},
      {"current index beyond the sheets", withField(good, 24, 1)},
      {"17 channels", withField(good, 32, 17)},
      {"31 groups", withField(good, 44, 31)},
      {"header wider than the sheet", withField(good, 8, 3)},
      {"preview header of 40 bytes", withField(good, 48, 40)},
      {"preview of 513 columns", withField(good, 52, 513)},
      {"preview image size that does not match", withField(good, 68, 15)},
      {"preview of 32 bits", withField(good, 60, 1 | 32 << 16)},
      {"file ends in the preview", good.substr(0, 100)},
      {"type byte 3", typeThree},
      {"file ends in the sheet record", good.substr(0, 400)},
      {"file ends in the sheet's tiles", good.substr(0, 129 + 552 + 60 + 10)},
      {"channel of another size", wideChannel},
      {"file ends in the group record", good.substr(0, groupStart + 100)},
      {"file ends in the member entries", good.substr(0, good.size() - 3)},
  };
  for (const Case& c : cases) {
    LoadedDocument d;
    EXPECT_EQ(readFails(c.bytes, d), 4u) << c.name;
    // A failed read gives back an empty document, also when sheets were complete before the error.
    EXPECT_TRUE(d.sheets.empty() && d.channels.empty() && d.groups.empty() && d.linked.empty()) << c.name;
  }
  LoadedDocument d;
  // The unchanged bytes open, so the refusals above come from the edits.
  EXPECT_EQ(readFails(good, d), 0u);
}

namespace {
class SavedFileTest : public DocumentTest {
protected:
  void TearDown() override {
    // The injected failure is static state and would otherwise strike saves in later tests.
    ReplacementFile::setFailureForTesting(nullptr, 0);
    DocumentTest::TearDown();
  }
  // Files of the folder other than `name`.
  static std::vector<std::string> others(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename() != name) found.push_back(e.path().filename().string());
    return found;
  }
  // Gives the message number of a failed save, or 0. An exception of another type is not caught
  // and fails the test.
  static uint32_t saveFails(const std::string& path, const DocumentSource& source) {
    try {
      saveDocument(path.c_str(), source);
    } catch (const IAccessError& e) {
      return e.errorId();
    }
    return 0;
  }
  TempDir folder_;
};

std::string longName(const std::string& path) {
  char value[300];
  const ssize_t n = ::getxattr(path.c_str(), "user.LONGNAME", value, sizeof value);
  // The attribute has no terminating NUL, so its length comes from the call. A missing attribute,
  // or a file system without them, gives an empty string.
  return n < 0 ? std::string() : std::string(value, std::size_t(n));
}
bool hasUserAttributes(const std::string& path) {
  // Tries to set an attribute of its own, because some file systems have no user attributes and
  // the title cannot be checked there.
  return ::setxattr(path.c_str(), "user.velmora-probe", "1", 1, 0) == 0;
}
}  // namespace

TEST_F(SavedFileTest, SaveWritesTheDocumentItsTitleAndThumbnail) {
  TestPicture p(ISize(4, 3));
  p.addSheet("s")->setPixelValue(IPoint(0, 0), kOpaqueRed);
  // Supplies the thumbnail's pixels, here red, apart from the sheets.
  p.source.visiblePixel = [](const IPoint&, PixelColor& out) { out = PixelColor{0, 0, 255, 255}; };
  const std::string path = folder_.file("Picture one.dav");
  ASSERT_EQ(saveFails(path, p.source), 0u);
  EXPECT_EQ(fileBytes(path), p.bytes());
  EXPECT_TRUE(others(folder_.path(), "Picture one.dav").empty());
  const IString thumbnail = queryThumbnailPath(path.c_str());
  EXPECT_TRUE(std::filesystem::exists(thumbnail.c_str()));
  if (hasUserAttributes(path)) {
    EXPECT_EQ(longName(path), "Picture one.dav");
    // A title the user gave the file survives its replacement.
    ::setxattr(path.c_str(), "user.LONGNAME", "Holiday", 7, 0);
    // The save puts a new file in place of the old one, so the title has to be carried over; the
    // file name is used just when there was none.
    ASSERT_EQ(saveFails(path, p.source), 0u);
    EXPECT_EQ(longName(path), "Holiday");
  }
}

// Writing a sheet drops its transparent tiles; the thumbnail, read
// through the sheets, is made once they are written (ThreadSanitizer sees
// a read of a tile being dropped).
TEST_F(SavedFileTest, TheThumbnailReadsTheSheetsAsWritten) {
  TestPicture p(ISize(200, 130));
  Sheet* sheet = p.addSheet("s");
  // Alpha is 0 in these pixels, so they create tiles 4, 5 and 6 of the second row, which are
  // wholly transparent.
  for (int32_t x = 0; x < 200; x += 50) sheet->setPixelValue(IPoint(x, 70), 0x00102030u);
  sheet->setPixelValue(IPoint(130, 10), kOpaqueRed);
  p.source.visiblePixel = [sheet](const IPoint& at, PixelColor& out) { sheet->getPixel(at, out, true); };
  const std::string path = folder_.file("dropped.dav");
  ASSERT_EQ(saveFails(path, p.source), 0u);
  // With 4 tile columns, tile 4 starts the second row and is gone after the save, while tile 2
  // holds the opaque pixel at (130, 10) and stays.
  EXPECT_EQ(sheet->bitmap().tile(4), nullptr);
  EXPECT_NE(sheet->bitmap().tile(2), nullptr);
  EXPECT_EQ(fileBytes(path), p.bytes());
  EXPECT_TRUE(std::filesystem::exists(queryThumbnailPath(path.c_str()).c_str()));
}

// The thumbnail's entry is written while the file is committed: it names
// the file the save replaced (through a link) with the modification time
// and size it has in place, and a failed save leaves no entry at all.
TEST_F(SavedFileTest, TheThumbnailDescribesTheFileInPlace) {
  TestPicture p(ISize(70, 3));
  p.addSheet("s")->setPixelValue(IPoint(65, 1), kOpaqueRed);
  p.source.visiblePixel = [](const IPoint&, PixelColor& out) { out = PixelColor{0, 0, 255, 255}; };
  const std::string real = folder_.write("real.dav", "old");
  // The link text is relative, so it resolves inside the temporary folder.
  ASSERT_EQ(::symlink("real.dav", folder_.file("link.dav").c_str()), 0);
  ASSERT_EQ(saveFails(folder_.file("link.dav"), p.source), 0u);
  EXPECT_EQ(fileBytes(real), p.bytes());
  // Looked up under the target's path, not the link's.
  const std::string png = fileBytes(queryThumbnailPath(real.c_str()).str());
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // PNG text entries separate key and value by a NUL. A string of length 1 is needed because a NUL
  // inside a literal would end it.
  const std::string zero(1, '\0');
  EXPECT_NE(png.find("Thumb::URI" + zero + "file://" + folder_.path() + "/real.dav"), std::string::npos);
  EXPECT_NE(png.find("Thumb::MTime" + zero + std::to_string(st.st_mtime)), std::string::npos);
  EXPECT_NE(png.find("Thumb::Size" + zero + std::to_string(st.st_size)), std::string::npos);

  const std::string entries = cache_.path() + "/thumbnails/normal";
  auto entryCount = [&] { return std::distance(std::filesystem::directory_iterator(entries), {}); };
  ASSERT_EQ(entryCount(), 1);
  // The failure strikes while the new file is being committed, so a thumbnail for it may already
  // have been prepared and must be dropped.
  ReplacementFile::setFailureForTesting("fsync", EIO);
  EXPECT_EQ(saveFails(folder_.file("new.dav"), p.source), 3u);
  EXPECT_EQ(entryCount(), 1);
}

TEST_F(SavedFileTest, RefusedThumbnailIsNoSaveFailure) {
  TestPicture p(ISize(2, 2));
  p.addSheet("s");
  p.source.visiblePixel = [](const IPoint&, PixelColor& out) { out = PixelColor{}; };
  // A cache "folder" that is a file: no thumbnail can be written.
  ::setenv("XDG_CACHE_HOME", cache_.write("not-a-folder", "x").c_str(), 1);
  const std::string path = folder_.file("a.dav");
  // Thumbnail trouble is not reported: the document itself has been saved completely.
  EXPECT_EQ(saveFails(path, p.source), 0u);
  EXPECT_EQ(fileBytes(path), p.bytes());
}

TEST_F(SavedFileTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TestPicture p(ISize(2, 2));
  p.addSheet("s");
  const std::string path = folder_.write("old.dav", "the old document");
  struct Case {
    const char* step;
    int error;
  };
  // One failure for each stage, from writing the temporary file to renaming it over the old one.
  // Each has to give message 3, an untouched old file and a clean folder.
  for (const Case& c : {Case{"write", ENOSPC}, Case{"fsync", EIO}, Case{"close", EDQUOT}, Case{"rename", EXDEV}}) {
    ReplacementFile::setFailureForTesting(c.step, c.error);
    EXPECT_EQ(saveFails(path, p.source), 3u) << c.step;
    EXPECT_EQ(fileBytes(path), "the old document") << c.step;
    EXPECT_TRUE(others(folder_.path(), "old.dav").empty()) << c.step;
  }
  // Cleared so that the failures below come from their own causes and not from the injected one.
  ReplacementFile::setFailureForTesting(nullptr, 0);
  // A group member that the picture does not hold stops the save.
  Sheet stranger(ISize(2, 2), kColorMode8);
  p.addGroup("g")->add(&stranger);
  // The group entry needs the index of its member among the picture's sheets, and a sheet outside
  // the picture has none, hence message 1.
  EXPECT_EQ(saveFails(path, p.source), 1u);
  EXPECT_EQ(fileBytes(path), "the old document");
  EXPECT_TRUE(others(folder_.path(), "old.dav").empty());
  // A folder that does not exist: the file cannot be used at all.
  EXPECT_EQ(saveFails(folder_.file("none/new.dav"), p.source), 2u);
  // A folder given as the file name is refused in the same way as a path into a missing folder.
  EXPECT_EQ(saveFails(folder_.path(), p.source), 2u);
}

// Makes the folder refuse new entries: by its mode, and for a user whom
// modes do not stop, by the immutable flag. False when neither works.
bool makeReadOnly(const std::string& folder, bool on) {
  ::chmod(folder.c_str(), on ? 0555 : 0700);
  // The flags are read and set through an open descriptor, for which read access to the folder is
  // enough.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    int flags = 0;
    // The current flags are read first so that just the immutable bit changes and the others are
    // kept.
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }
  // Lifting the protection is not probed, so the result matters just for switching it on.
  if (!on) return true;
  const std::string probe = folder + "/probe";
  // The results of the steps above are not trusted; whether a new file can really be created
  // decides.
  const int created = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0600);
  if (created < 0) return true;
  ::close(created);
  ::unlink(probe.c_str());
  return false;
}

TEST_F(SavedFileTest, SaveIntoAReadOnlyFolderKeepsTheOldFile) {
  TestPicture p(ISize(2, 2));
  p.addSheet("s");
  const std::string path = folder_.write("old.dav", "the old document");
  if (!makeReadOnly(folder_.path(), true)) {
    // One of the two measures may have taken hold, so both are undone before the test is skipped.
    makeReadOnly(folder_.path(), false);
    GTEST_SKIP() << "the folder stays writable for this user";
  }
  const uint32_t message = saveFails(path, p.source);
  // Writable again before the checks, so the temporary folder can be emptied whatever they find.
  makeReadOnly(folder_.path(), false);
  EXPECT_EQ(message, 3u);
  EXPECT_EQ(fileBytes(path), "the old document");
  EXPECT_TRUE(others(folder_.path(), "old.dav").empty());
}

TEST_F(DocumentTest, MissingFileCannotBeOpened) {
  LoadedDocument d;
  try {
    loadDocument(cache_.file("missing.dav").c_str(), d, newEmptySheet);
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& e) {
    EXPECT_EQ(e.errorId(), 2u);
  }
}

// Pictures far longer than wide have a preview with a side of 0 and no
// rows; they open again, and the file dialog shows no preview for them.
TEST_F(DocumentTest, ElongatedPicturesOpenAgain) {
  struct Case {
    ISize picture;
    int32_t cx, cy;
  };
  // 1025 is scaled to 512, and the side of 1 becomes 512 / 1025, which is cut to 0. A length of
  // 512 needs no scaling, so its short side stays 1.
  for (const Case& c : {Case{ISize(1025, 1), 512, 0}, Case{ISize(1, 1025), 0, 512}, Case{ISize(512, 1), 512, 1},
                        Case{ISize(1, 512), 1, 512}}) {
    const std::string name = std::to_string(c.picture.width()) + "x" + std::to_string(c.picture.height());
    TestPicture p(c.picture);
    p.addSheet("s")->setPixelValue(IPoint(c.picture.width() - 1, c.picture.height() - 1), kOpaqueRed);
    const std::string bytes = p.bytes();
    EXPECT_EQ(fieldAt(bytes, 48 + 4), uint32_t(c.cx)) << name;
    EXPECT_EQ(fieldAt(bytes, 48 + 8), uint32_t(c.cy)) << name;
    LoadedDocument d;
    ASSERT_EQ(readFails(bytes, d), 0u) << name;
    EXPECT_EQ(valueOf(*d.sheets[0], c.picture.width() - 1, c.picture.height() - 1), kOpaqueRed) << name;
    HBITMAP preview = loadFilePreview(cache_.write("long.dav", bytes).c_str());
    // A bitmap is expected just when both sides have pixels; a null handle is the normal answer
    // for the elongated ones.
    EXPECT_EQ(preview != nullptr, c.cx > 0 && c.cy > 0) << name;
    if (preview) GpiDeleteBitmap(preview);
  }
  // A side of 0 with rows is still damaged.
  TestPicture p(ISize(1025, 1));
  p.addSheet("s");
  EXPECT_EQ([&] {
    LoadedDocument d;
    // The preview is 512 x 0, so its image size has to be 0 and the 4 written here contradicts it.
    return readFails(withField(p.bytes(), 48 + 20, 4), d);
  }(), 4u);
}

// A sheet entry of another size than the header's is refused before its
// block is inflated; a block whose tiles need more memory than the system
// can give is refused as out of memory before any tile is made.
TEST_F(DocumentTest, OversizedEntriesAreRefusedBeforeTheirTiles) {
  TestPicture big(ISize(3, 2));
  big.addSheet("s")->setPixelValue(IPoint(2, 1), kOpaqueRed);
  std::string wrongSize = big.bytes();
  // Header and preview are changed together to a consistent 1 x 1 document, so the sheet record,
  // still 3 x 2, is the first thing that does not match.
  wrongSize = withField(wrongSize, 8, 1);
  wrongSize = withField(wrongSize, 12, 1);
  wrongSize = withField(wrongSize, 48 + 4, 1);
  wrongSize = withField(wrongSize, 48 + 8, 1);
  wrongSize = withField(wrongSize, 48 + 20, 4);
  // Two rows of 12 bytes shrink to one row of 4, so 20 bytes go and the sheet entry stays where
  // the reader looks for it.
  wrongSize.erase(48 + 64 + 4, 24 - 4);  // a 1 x 1 preview's row
  std::istringstream in(wrongSize);
  LoadedDocument d;
  try {
    readDocument(in, d, newEmptySheet);
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& e) {
    EXPECT_EQ(e.errorId(), 4u);
    ASSERT_EQ(e.locationCount(), 1u) << "no block reader ran";
    // The line number recorded in the exception tells which check raised it, so it has to be
    // updated when lines move in the reader.
    EXPECT_EQ(e.locationAtIndex(0).lineNumber, 1283u);
  }

  // A channel whose plane block is of another size than the document.
  TestPicture wideChannel(ISize(2, 2));
  wideChannel.addSheet("s");
  wideChannel.source.channels.push_back(new Channel(ISize(3, 2), 1));
  std::istringstream channelIn(wideChannel.bytes());
  LoadedDocument withChannel;
  try {
    readDocument(channelIn, withChannel, newEmptySheet);
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& e) {
    EXPECT_EQ(e.errorId(), 4u);
    ASSERT_EQ(e.locationCount(), 1u) << "no block reader ran";
    EXPECT_EQ(e.locationAtIndex(0).lineNumber, 1305u);
  }

  // A record whose block is wider than it says.
  TestPicture p(ISize(2, 2));
  p.addSheet("s");
  const std::string good = p.bytes();
  // The offset of the block header, whose first field is the width: document header, preview
  // header, 2 rows of 8 bytes, type byte and sheet record.
  const std::size_t block = 48 + 64 + 16 + 1 + 552;
  EXPECT_EQ([&] {
    LoadedDocument again;
    return readFails(withField(good, block, 3), again);
  }(), 4u);

  p.source.sheets[0]->setPixelValue(IPoint(0, 0), kOpaqueRed);
  const std::string oneTile = p.bytes();
  // One tile needs 64 * 64 * 4 = 16384 bytes, so this limit is one byte short.
  setAvailableMemoryForTesting(16383);
  std::istringstream tiles(oneTile);
  LoadedDocument none;
  try {
    readDocument(tiles, none, newEmptySheet);
    ADD_FAILURE() << "no exception";
  } catch (const IOutOfMemory& e) {
    EXPECT_EQ(e.errorId(), 8u);
  }
  // Exactly enough memory is accepted, so the limit itself is still allowed.
  setAvailableMemoryForTesting(16384);
  LoadedDocument fits;
  EXPECT_EQ(readFails(oneTile, fits), 0u);
  setAvailableMemoryForTesting(0);
  EXPECT_TRUE(none.sheets.empty());
}

// A path sheet's entry ends with its path list: every path comes back with
// its fields, in its place of the drawing order.
TEST_F(DocumentTest, PathSheetsRoundTripWithEveryPathField) {
  TestPicture p(ISize(4, 3));
  // The bottom sheet's entry comes last: its path list ends the file.
  auto* sheet = static_cast<PathSheet*>(p.addSheet("vector \xc3\xa9", kPathSheet));
  p.addSheet("raster")->setPixelValue(IPoint(3, 2), kOpaqueRed);
  sheet->setPixelValue(IPoint(1, 1), 0xFF00FF00);
  // The values depend on k where they can, so two exchanged paths, or a flag read from its
  // neighbour's place, would show.
  for (int32_t k = 0; k < 2; ++k) {
    auto path = std::make_unique<Path>();
    // Path coordinates are pixel positions shifted left by 16 bits.
    path->addAnchor(IPoint(k << 16, 1 << 16));
    path->addAnchor(IPoint(3 << 16, (2 - k) << 16));
    path->selected = k;
    path->fillOn = 1 - k;
    path->fillKind = 1;
    path->twoColor = 1;
    path->strokeOn = k;
    path->visible = 1 - k;
    path->strokeColor = PixelColor{1, 2, 3, 4};
    path->fillColor = PixelColor{5, 6, 7, 8};
    path->gradientColor = PixelColor{9, 10, 11, 12};
    path->brushType = softRound;
    path->brushIndex = 40 + k;
    path->drawInterval = 30 + k;
    // The record is a copy: it is changed here and takes effect when it is set again below.
    AnchorRecord record = path->anchorRecord(1);
    record.ownColor = 1;
    record.color = PixelColor{13, 14, 15, 16};
    record.gradientWidth = 99;
    path->setAnchorRecord(1, record);
    // release() gives the path over to the container, so it must not be used through the
    // unique_ptr afterwards.
    sheet->paths().addPath(path.release());
  }
  const std::string bytes = p.bytes();
  LoadedDocument d;
  ASSERT_EQ(readFails(bytes, d), 0u);
  ASSERT_EQ(d.sheets.size(), 2u);
  EXPECT_EQ(d.sheets[1]->getType(), kRasterSheet);
  EXPECT_EQ(valueOf(*d.sheets[1], 3, 2), kOpaqueRed);
  ASSERT_EQ(d.sheets[0]->getType(), kPathSheet);
  EXPECT_STREQ(d.sheets[0]->rawName(), "vector \xc3\xa9");
  EXPECT_EQ(valueOf(*d.sheets[0], 1, 1), 0xFF00FF00u);
  const PathContainer& read = static_cast<PathSheet&>(*d.sheets[0]).paths();
  ASSERT_EQ(read.count(), 2u);
  for (uint32_t k = 0; k < 2; ++k) {
    Path& a = *sheet->paths().getPathAtIndex(k);
    Path& b = *read.getPathAtIndex(k);
    // The intervals 30 and 31 tell the two paths apart, so they show which one came first.
    EXPECT_EQ(b.drawInterval, int32_t(30 + k)) << "the drawing order";
    EXPECT_EQ(b.selected, a.selected);
    EXPECT_EQ(b.closed, a.closed);
    EXPECT_EQ(b.fillOn, a.fillOn);
    EXPECT_EQ(b.fillKind, a.fillKind);
    EXPECT_EQ(b.twoColor, a.twoColor);
    EXPECT_EQ(b.strokeOn, a.strokeOn);
    EXPECT_EQ(b.visible, a.visible);
    EXPECT_EQ(b.strokeColor, a.strokeColor);
    EXPECT_EQ(b.fillColor, a.fillColor);
    EXPECT_EQ(b.gradientColor, a.gradientColor);
    EXPECT_EQ(b.brushType, a.brushType);
    EXPECT_EQ(b.brushIndex, a.brushIndex);
    EXPECT_EQ(b.bounds, a.bounds);
    EXPECT_EQ(b.points(), a.points());
    ASSERT_EQ(b.recordCapacity(), a.recordCapacity());
    // Compared over the whole capacity, since records beyond the anchors in use are stored too.
    for (uint32_t r = 0; r < a.recordCapacity(); ++r) EXPECT_EQ(b.anchorRecord(r), a.anchorRecord(r));
  }
  // A count the bytes left cannot hold, and a list cut short.
  const Path& first = *sheet->paths().getPathAtIndex(0);
  // Found from the end: a count of 4 bytes, then for each of the two paths 112 bytes of fields, 8
  // for each point and 36 for each anchor record. Both paths have the same number of points and
  // records.
  const std::size_t list = bytes.size() - 4 - 2 * (112 + 8 * first.pointCount() + 36 * first.recordCapacity());
  EXPECT_EQ(fieldAt(bytes, list), 2u);
  LoadedDocument tooMany;
  // A count of 3 with bytes for two paths must be refused.
  EXPECT_EQ(readFails(withField(bytes, list, 3), tooMany), 4u);
  LoadedDocument shortList;
  EXPECT_EQ(readFails(bytes.substr(0, bytes.size() - 2), shortList), 4u);
  EXPECT_TRUE(shortList.sheets.empty());
}

// A hand-made "050000" path sheet: the record, an empty block, one open
// path of two anchors whose bounds are stored the wrong way round.
TEST_F(DocumentTest, HandMadePathSheetIsReadAsStored) {
  DocBytes b;
  b.docHeader("050000", 3, 2, 1, 0, 0, 1, 0).preview(3, 2).u8(2).sheet552(3, 2, "Curves", 0);
  b.blockHeader(3, 2, Sheet::kFillColor, 0, 1).u32(1);
  // Four points are stored for two anchors: points 0 and 3 are the anchors, and the two between
  // belong to the curve.
  b.u32(3).u32(4).u32(4).u32(2);                 // tag, points, records, flags: selected
  b.u32(10).u32(20).u32(30).u32(255);            // stroke colour, red first
  b.u32(40).u32(50).u32(60).u32(128);            // fill colour
  b.u32(70).u32(80).u32(90).u32(255);            // gradient colour
  b.u32(1).u32(1).u32(0).u32(1);                 // stroke, fill, fill kind, visible
  b.u32(1).u32(0).u32(12).u32(25);               // soft round, two-colour, index, interval
  b.u32(2 << 16).u32(3 << 16).u32(0).u32(0);     // bounds y, x, y, x: reversed
  // Points are stored x first, unlike the bounds above, so the last pair is the anchor (3, 2).
  b.u32(0).u32(0).u32(1 << 16).u32(0).u32(2 << 16).u32(0).u32(3 << 16).u32(2 << 16);
  // Four records of nine fields for two anchors; record 1 alone is selected.
  for (uint32_t r = 0; r < 4; ++r) b.u32(r == 1).u32(0).u32(200).u32(0).u32(1).u32(2).u32(3).u32(4).u32(50);
  LoadedDocument d;
  ASSERT_EQ(readFails(b.str(), d), 0u);
  ASSERT_EQ(d.sheets.size(), 1u);
  ASSERT_EQ(d.sheets[0]->getType(), kPathSheet);
  EXPECT_STREQ(d.sheets[0]->rawName(), "Curves");
  const PathContainer& paths = static_cast<PathSheet&>(*d.sheets[0]).paths();
  ASSERT_EQ(paths.count(), 1u);
  Path& path = *paths.getPathAtIndex(0);
  EXPECT_EQ(path.anchorCount(), 2);
  EXPECT_EQ(path.anchorAt(1), IPoint(3 << 16, 2 << 16));
  EXPECT_EQ(path.selected, 1);
  // Flag value 2 selects the path and leaves it open.
  EXPECT_EQ(path.closed, 0);
  // The path's colours are stored red first while PixelColor takes blue first, so 10, 20, 30 comes
  // back as {30, 20, 10}.
  EXPECT_EQ(path.strokeColor, (PixelColor{30, 20, 10, 255}));
  EXPECT_EQ(path.fillColor, (PixelColor{60, 50, 40, 128}));
  EXPECT_EQ(path.brushType, softRound);
  EXPECT_EQ(path.brushIndex, 12);
  EXPECT_EQ(path.drawInterval, 25);
  // The reversed corners are put in order when read.
  EXPECT_EQ(path.bounds, IRectangle(0, 0, 3 << 16, 2 << 16));
  EXPECT_EQ(path.anchorRecord(1).selected, 1);
  // An anchor record's colour is stored in PixelColor's own order and is not turned round as the
  // path colours are.
  EXPECT_EQ(path.anchorRecord(1).color, (PixelColor{1, 2, 3, 4}));
}

// Thirty groups, each listing the one before 256 times: the reader checks
// every member for a cycle without walking every path through them.
TEST_F(DocumentTest, GroupsThatRepeatAMemberGroupLoadInLinearTime) {
  DocBytes bytes;
  bytes.docHeader("050000", 1, 1, 1, 0, 0, 1, 30).preview(1, 1).u8(1).sheet552(1, 1, "s", 0).blockHeader(
      1, 1, Sheet::kFillColor, 0, 1);
  bytes.group("g0", {{0, 0}});
  for (uint32_t k = 1; k < 30; ++k) {
    bytes.text("g", 128).u32(256).zeros(32);
    // Each level multiplies the routes down to g0 by 256, so walking them one by one would not end
    // in practical time.
    for (int i = 0; i < 256; ++i) bytes.u32(1).u32(k - 1);
  }
  LoadedDocument d;
  ASSERT_EQ(readFails(bytes.str(), d), 0u);
  // The second argument makes the search go down through member groups.
  EXPECT_TRUE(d.groups[29]->contains(d.sheets[0], true));
  EXPECT_FALSE(d.groups[0]->contains(d.groups[29], true));
  EXPECT_FALSE(d.groups[29]->add(d.groups[29]));
  // Group 29 already reaches group 0, so adding it there would close a loop; the refusal has to
  // find that through the whole chain.
  EXPECT_FALSE(d.groups[0]->add(d.groups[29])) << "a cycle through 29 groups";
}

// Failures of the system below the records reach the caller as framework
// exceptions, so a job reports them as failed loads and saves.
TEST_F(DocumentTest, ThreadAndMemoryFailuresBecomeFrameworkExceptions) {
  TestPicture p(ISize(2, 2));
  p.source.sheets.push_back(new RefusedThreadSheet(ISize(2, 2), kColorMode8));
  std::ostringstream out;
  try {
    writeDocument(out, p.source);
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& e) {
    // Writing gives the same message 21 that reading gives below for a thread the system refuses.
    EXPECT_EQ(e.errorId(), 21u);
  }
  TestPicture good(ISize(2, 2));
  good.addSheet("s");
  const std::string bytes = good.bytes();
  struct Case {
    const char* name;
    std::function<Sheet*(SheetType)> make;
    uint32_t message;
  };
  // The function that makes the sheets throws in place of the system, which brings the failure
  // into the middle of a read.
  const Case cases[] = {
      {"thread refused", [](SheetType) -> Sheet* { throw std::system_error(EAGAIN, std::generic_category()); }, 21},
      {"memory refused", [](SheetType) -> Sheet* { throw std::bad_alloc(); }, 8},
  };
  for (const Case& c : cases) {
    std::istringstream in(bytes);
    LoadedDocument d;
    try {
      readDocument(in, d, c.make);
      ADD_FAILURE() << c.name;
    } catch (const IException& e) {
      EXPECT_EQ(e.errorId(), c.message) << c.name;
    }
  }
}

// A save through a symbolic link replaces the file it links to; a file the
// user write-protected is not replaced; a name of up to 255 bytes can be
// saved over.
TEST_F(SavedFileTest, LinksProtectedFilesAndLongNames) {
  TestPicture p(ISize(2, 2));
  p.addSheet("s");
  const std::string document = p.bytes();

  const std::string target = folder_.write("target.dav", "old");
  const std::string link = folder_.file("link.dav");
  ASSERT_EQ(::symlink("target.dav", link.c_str()), 0);
  EXPECT_EQ(saveFails(link, p.source), 0u);
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it to the target.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  EXPECT_EQ(fileBytes(target), document);

  const std::string locked = folder_.write("locked.dav", "protected");
  ::chmod(locked.c_str(), 0444);
  // The folder is writable, so a rename could replace the file all the same; the refusal has to
  // come from the file's own mode.
  EXPECT_EQ(saveFails(locked, p.source), 2u);
  EXPECT_EQ(fileBytes(locked), "protected");

  // 255 bytes is the longest file name Linux allows, so a temporary name made by adding to this
  // one could not be created.
  for (std::size_t length : {248u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".dav";
    const std::string path = folder_.write(name, "old");
    EXPECT_EQ(saveFails(path, p.source), 0u) << length;
    EXPECT_EQ(fileBytes(path), document) << length;
  }
}
