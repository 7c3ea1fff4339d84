/*
 * Checks the byte format an RgbaBitmap is saved in and loaded from: a 60-byte header, then for
 * each stored tile an index, a length and the compressed words. Bytes come either from saveBitmap
 * or, piece by piece, from BlockBytes, so writer and reader are also tested apart from each other.
 * They go back through load or a StoredBytes stream, from memory or from a file, and the result is
 * compared tile by tile. Failure tests expect a message number and a line value that tell which
 * check stopped the work. Where reading fails, the tile pool must also return to the byte count it
 * had before.
 */
#include "imagestore/RgbaBitmap.h"

#include <memory>

#include "TiledFixture.h"
#include "platform/system/FileInBuffer.h"
#include "platform/testing/TempDir.h"

namespace {
class RgbaBitmapBlockTest : public TiledTest {};

std::string save(const RgbaBitmap& bitmap) {
  std::ostringstream out;
  bitmap.saveBitmap(out);
  return out.str();
}

// Where blocks are read from: a stream over memory, or a file, whose
// records the reader's threads take straight from the file.
enum class Source { kMemory, kFile };
constexpr Source kSources[] = {Source::kMemory, Source::kFile};
std::string sourceName(Source source) { return source == Source::kFile ? "file" : "memory"; }

// A stream over `bytes` from `source`, the file kept in a folder of its own.
class StoredBytes {
public:
  // The memory stream is filled for both sources, but for a file in_ is switched over to file_.
  // The rdbuf call also clears the error state of in_, so reading starts with a good stream.
  StoredBytes(const std::string& bytes, Source source) : memory_(bytes) {
    if (source == Source::kMemory) return;
    file_.open(dir_.write("block", bytes).c_str());
    in_.rdbuf(&file_);
  }
  std::istream& in() { return in_; }

private:
  // The order of these members matters. in_ takes its buffer from memory_ in its initializer, so
  // memory_ has to be built first. Destruction runs the other way: in_ goes before the buffers it
  // points to, and file_ before the folder that holds its file.
  TempDir dir_;
  std::istringstream memory_;
  FileInBuffer file_;
  std::istream in_{memory_.rdbuf()};
};

// The stream lives only for this call, so the returned bitmap is compared after its source is
// gone. If loadBitmap throws, the unique_ptr deletes the half-read bitmap, which the pool checks
// in the failure tests depend on.
std::unique_ptr<RgbaBitmap> load(const std::string& bytes, const char* version, Source source = Source::kMemory) {
  StoredBytes stored(bytes, source);
  auto bitmap = std::make_unique<RgbaBitmap>();
  bitmap->loadBitmap(stored.in(), version);
  return bitmap;
}

void fillTile(RgbaBitmap& bitmap, uint32_t index, uint32_t seed) {
  uint32_t* t = bitmap.createTile(index);
  // The arithmetic wraps at 32 bits. Word 0 is seed * 40503 alone, so seeds 1 and 2 begin with
  // 40503 and 81006 and a tile stored under the wrong index shows up.
  for (uint32_t k = 0; k < 4096; ++k) t[k] = (k * 2654435761u) ^ (seed * 40503u) ^ (k >> 3);
}

// An ASSERT here leaves only this helper, and the calling test goes on. Presence of a tile is
// asserted before its bytes are compared, so memcmp is reached only when both pointers are set.
void expectEqualBitmaps(const RgbaBitmap& a, const RgbaBitmap& b, const std::string& what) {
  ASSERT_EQ(a.width(), b.width()) << what;
  ASSERT_EQ(a.height(), b.height()) << what;
  EXPECT_EQ(a.tileCount(), b.tileCount()) << what;
  EXPECT_EQ(a.fillColor(), b.fillColor()) << what;
  EXPECT_STREQ(a.name(), b.name()) << what;
  for (uint32_t k = 0; k < a.tileCount(); ++k) {
    ASSERT_EQ(a.tile(k) == nullptr, b.tile(k) == nullptr) << what << " tile " << k;
    if (a.tile(k)) {
      EXPECT_EQ(std::memcmp(a.tile(k), b.tile(k), RgbaBitmap::kTileBytes), 0) << what << " tile " << k;
    }
  }
}

// A current-layout header with the byte-order flag.
BlockBytes currentHeader(uint32_t w, uint32_t h, uint32_t fill, uint32_t stored, uint8_t byteOrder = 1) {
  BlockBytes b;
  // The name field starts at 28 and takes 16 bytes here, which puts the flag at 28 + 16 = 44. The
  // 15 bytes after it fill the header up to 60.
  b.header(w, h, fill, stored, "RGBA", 16);
  *b.at(44) = char(byteOrder);
  return b;
}

// Word 0 equals the seed, so tiles of different seeds differ from their first word on.
std::vector<uint32_t> patternTile(uint32_t seed) {
  std::vector<uint32_t> t(4096);
  for (uint32_t k = 0; k < 4096; ++k) t[k] = k * 0x01010101u + seed;
  return t;
}
}  // namespace

TEST_F(RgbaBitmapBlockTest, EmptyBitmapIsTheHeaderAlone) {
  RgbaBitmap bitmap(ISize(100, 70), 0x00FFFFFF);
  bitmap.setName("RGBA");
  const std::string bytes = save(bitmap);
  ASSERT_EQ(bytes.size(), 60u);
  // Tiles are 64 pixels wide and high, so 100 x 70 needs 2 across and 2 down, 4 in total. The last
  // field counts stored tiles and is 0, as nothing was painted.
  const uint32_t fields[] = {100, 70, 2, 2, 4, 0x00FFFFFF, 0};
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(fieldAt(bytes, 4 * k), fields[k]) << k;
  // The length is passed because the literal holds zero bytes; without it the string would end
  // after "RGBA".
  EXPECT_EQ(bytes.substr(28, 16), std::string("RGBA\0\0\0\0\0\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(bytes[44], 1);
  EXPECT_EQ(bytes.substr(45), std::string(15, '\0'));
  expectEqualBitmaps(*load(bytes, "050000"), bitmap, "empty");
}

TEST_F(RgbaBitmapBlockTest, RoundTripsInEveryCurrentVersion) {
  RgbaBitmap bitmap(ISize(200, 70), 0x80402010);
  bitmap.setName("layer one");
  // 200 x 70 gives 4 x 2 tiles, so index 5 is the second tile of the second row. Tiles are created
  // in the order 5, 0, 2 to show that the order of records doesn't follow the order of creation.
  fillTile(bitmap, 5, 1);
  fillTile(bitmap, 0, 2);
  bitmap.createTile(2);  // only the fill colour, still stored
  const std::string bytes = save(bitmap);
  EXPECT_EQ(fieldAt(bytes, 24), 3u);
  // Records in ascending index.
  std::size_t at = 60;
  for (uint32_t expected : {0u, 2u, 5u}) {
    ASSERT_LT(at + 8, bytes.size());
    EXPECT_EQ(fieldAt(bytes, at), expected);
    // A record is 8 bytes of index and length plus the compressed data, so this steps to the next
    // record. After the last one the position must equal the size of the block, with no bytes left
    // over.
    at += 8 + fieldAt(bytes, at + 4);
  }
  EXPECT_EQ(at, bytes.size());
  for (const char* version : {"030000", "040000", "050000"})
    for (Source source : kSources)
      expectEqualBitmaps(*load(bytes, version, source), bitmap, version + (" from " + sourceName(source)));
}

// Blocks read one after the other: each read ends where the next begins.
TEST_F(RgbaBitmapBlockTest, ReadingEndsAfterTheBlock) {
  RgbaBitmap first(ISize(300, 200), 0xFF102030), second(ISize(64, 64), 0);
  // 300 x 200 makes 5 x 4 = 20 tiles, of which the ten even ones are stored, so the reader has to
  // stop by the stored count and not by the tile count.
  for (uint32_t k = 0; k < first.tileCount(); k += 2) fillTile(first, k, k + 7);
  fillTile(second, 0, 3);
  for (Source source : kSources) {
    StoredBytes stored(save(first) + save(second) + "next", source);
    RgbaBitmap readFirst, readSecond;
    readFirst.loadBitmap(stored.in(), "050000");
    readSecond.loadBitmap(stored.in(), "050000");
    expectEqualBitmaps(readFirst, first, "first from " + sourceName(source));
    expectEqualBitmaps(readSecond, second, "second from " + sourceName(source));
    // Zero-filled and one longer than the read, so the four characters form a terminated string.
    char next[5] = {};
    stored.in().read(next, 4);
    EXPECT_STREQ(next, "next") << sourceName(source);
  }
}

// A block of a few tiles, and one of more tiles than the writer keeps
// compressed ahead of its output (at most 2048).
TEST_F(RgbaBitmapBlockTest, ParallelWriterWritesTheSequentialBytes) {
  for (const ISize size : {ISize(640, 300), ISize(64 * 64, 64 * 40)}) {
    const uint32_t w = uint32_t(size.width()), h = uint32_t(size.height());
    RgbaBitmap bitmap(size, 0);
    // The step is 1 after a multiple of 3 and 2 after the tile behind it: 0, 1, 3, 4, 6, 7 and so
    // on. Each third tile stays absent, so the writer has to skip holes.
    for (uint32_t k = 0; k < bitmap.tileCount(); k += (k % 3) + 1) fillTile(bitmap, k, k);
    // The reference is built one tile at a time. Comparing bytes and not pixels means that the
    // writer's compression must give the same output as compressedRecord, besides keeping the
    // order.
    BlockBytes expected;
    uint32_t present = 0;
    for (uint32_t k = 0; k < bitmap.tileCount(); ++k) present += bitmap.tile(k) != nullptr;
    expected.header(w, h, 0, present, "", 16);
    *expected.at(44) = 1;
    for (uint32_t k = 0; k < bitmap.tileCount(); ++k)
      if (bitmap.tile(k)) expected.compressedRecord(k, bitmap.tile(k), RgbaBitmap::kTileBytes);
    // EXPECT_TRUE on the comparison keeps a mismatch from printing two whole blocks.
    EXPECT_TRUE(save(bitmap) == expected.str()) << w << " x " << h;
  }
}

// A stream that fails far into a block of many tiles stops the writer with
// message 3, whether the failing piece is a record or its data.
TEST_F(RgbaBitmapBlockTest, WriteFailingInsideALongBlockRaisesMessage3) {
  RgbaBitmap bitmap(ISize(64 * 64, 64 * 40), 0);
  for (uint32_t k = 0; k < bitmap.tileCount(); ++k) fillTile(bitmap, k, k);
  const std::string whole = save(bitmap);
  // The record of tile 2300 and the data behind it.
  std::size_t at = 60;
  // With no tile absent, the record number equals the tile index, so 2300 steps end at the record
  // of tile 2300.
  for (uint32_t k = 0; k < 2300; ++k) at += 8 + fieldAt(whole, at + 4);
  struct Case { std::size_t budget; uint32_t line; };
  // A budget of at + 4 runs out halfway through the 8 bytes of index and length; at + 18 lets
  // those through and runs out ten bytes into the data. The expected line differs accordingly.
  for (Case c : {Case{at + 4, 259}, Case{at + 8 + 10, 265}}) {
    LimitedBuffer buffer(c.budget);
    std::ostream out(&buffer);
    expectBlockFailure([&] { bitmap.saveBitmap(out); }, 3, c.line, "budget " + std::to_string(c.budget));
  }
}

// Far more records than the reader keeps in flight, stored in descending
// index: every tile lands where its index says, and the first bad record in
// the order of the block is the one reported.
TEST_F(RgbaBitmapBlockTest, ManyRecordsInAnyOrder) {
  // 2048 / 64 = 32 tiles each way, hence 1024 records. Each holds 64 x 64 words of 4 bytes, 16384
  // bytes before compression.
  constexpr uint32_t kSide = 2048, kTiles = 32 * 32;
  std::vector<std::string> records(kTiles);
  for (uint32_t k = 0; k < kTiles; ++k) records[k] = BlockBytes().compressedRecord(k, patternTile(k).data(), 16384).str();
  // The record at `duplicateAt` repeats the index of the record at 10.
  auto block = [&](uint32_t notZlib, uint32_t badIndexAt, uint32_t duplicateAt) {
    BlockBytes b = currentHeader(kSide, kSide, 0, kTiles);
    for (uint32_t n = 0; n < kTiles; ++n) {
      std::string r = records[kTiles - 1 - (n == duplicateAt ? 10 : n)];
      if (n == notZlib) r.replace(8, 4, "junk");
      if (n == badIndexAt) r.replace(0, 4, std::string(4, '\xFF'));
      b.raw(r.data(), r.size());
    }
    return b.str();
  };
  // Positions run from 0 to 1023, so 1024 matches none of them and turns a fault off.
  const uint32_t none = kTiles;
  for (Source source : kSources) {
    auto read = load(block(none, none, none), "050000", source);
    for (uint32_t k = 0; k < kTiles; ++k) {
      ASSERT_NE(read->tile(k), nullptr) << k << " from " << sourceName(source);
      ASSERT_EQ(std::memcmp(read->tile(k), patternTile(k).data(), RgbaBitmap::kTileBytes), 0) << k;
    }
  }
  struct Case { std::string what; uint32_t notZlib; uint32_t badIndexAt; uint32_t duplicateAt; uint32_t line; };
  // The expected line belongs to the bad record with the lower position. With junk at 700 and a
  // bad index at 900 it is 330, and with the two swapped it is 317. A bad index is seen as soon as
  // its record is reached, so it must not overtake an unpacking error of an earlier record.
  const Case cases[] = {
      {"bad data late", 1000, none, none, 330},
      {"bad data before a bad index", 700, 900, none, 330},
      {"bad index before bad data", 900, 700, none, 317},
      {"an index seen long before", none, none, 1000, 317},
      {"bad data before a repeated index", 700, none, 900, 330},
      {"a repeated index before bad data", 900, none, 700, 317},
  };
  // Taken after the good bitmaps are released and before the first failure, so tiles kept by a
  // failed load would raise the count.
  const std::size_t tiles = RgbaBitmap::tilePool()->bytesInUse();
  for (const Case& c : cases) {
    const std::string bytes = block(c.notZlib, c.badIndexAt, c.duplicateAt);
    for (Source source : kSources) {
      const std::string what = c.what + " from " + sourceName(source);
      expectBlockFailure([&] { load(bytes, "050000", source); }, 4, c.line, what);
      EXPECT_EQ(RgbaBitmap::tilePool()->bytesInUse(), tiles) << what;
    }
  }
}

TEST_F(RgbaBitmapBlockTest, OtherVersionsReadTheHeaderOnly) {
  RgbaBitmap bitmap(ISize(64, 64), 7);
  fillTile(bitmap, 0, 3);
  std::istringstream in(save(bitmap));
  RgbaBitmap read;
  read.loadBitmap(in, "060000");
  EXPECT_EQ(read.width(), 64u);
  EXPECT_EQ(read.fillColor(), 7u);
  EXPECT_EQ(read.tile(0), nullptr);
  // The stream stands right behind the header; the record that follows is left unread.
  EXPECT_EQ(in.tellg(), 60);
}

TEST_F(RgbaBitmapBlockTest, ByteOrderFlag) {
  // The first word, 0x01020304, reads 0x04030201 when its bytes are reversed, so a missing or
  // doubled swap can't go unnoticed.
  const std::vector<uint32_t> tile = patternTile(0x01020304);
  struct Case { uint8_t flag; uint32_t fill; bool swapWords; };
  // The fill colour and the tile words are swapped independently: flag 1 swaps neither, flag 0
  // both, and flag 2 only the tile words.
  for (Case c : {Case{1, 0x11223344, false}, Case{0, 0x44332211, true}, Case{2, 0x11223344, true}}) {
    BlockBytes b = currentHeader(64, 64, 0x11223344, 1, c.flag);
    b.compressedRecord(0, tile.data(), 16384);
    auto read = load(b.str(), "050000");
    EXPECT_EQ(read->fillColor(), c.fill) << int(c.flag);
    ASSERT_NE(read->tile(0), nullptr);
    for (uint32_t k : {0u, 1u, 4095u})
      EXPECT_EQ(read->tile(0)[k], c.swapWords ? byteSwap(tile[k]) : tile[k]) << int(c.flag) << " word " << k;
  }
}

namespace {
// The old layout: four plane blocks (red, green, blue, alpha) of a 70 x 10
// bitmap (two tiles). Red stores tile 0, green tile 1 only, blue both,
// alpha none.
std::string oldLayout(bool raw) {
  const uint32_t defaults[4] = {0x10, 0x20, 0x30, 0xFF};
  const std::vector<std::vector<uint32_t>> stored = {{0}, {1}, {0, 1}, {}};
  BlockBytes b;
  for (int p = 0; p < 4; ++p) {
    // A 32-byte name ends the header at 28 + 32 = 60, with no flag behind it. The later planes are
    // named "x" to show that the bitmap takes its name from the first.
    b.header(70, 10, defaults[p], uint32_t(stored[p].size()), p == 0 ? "old red plane" : "x", 32);
    for (uint32_t index : stored[p]) {
      std::vector<uint8_t> plane(4096);
      // Plane and tile are both part of the value: byte 77 of tile 1 is 77 + 50 + 1 = 128 in green
      // and 178 in blue. Sums above 255 wrap.
      for (uint32_t k = 0; k < 4096; ++k) plane[k] = uint8_t(k + 50 * p + index);
      // A raw record is the index and 4096 bytes, without a length; a compressed one has the
      // length in between.
      if (raw)
        b.u32(index).raw(plane.data(), 4096);
      else
        b.compressedRecord(index, plane.data(), 4096);
    }
  }
  return b.str();
}
}  // namespace

TEST_F(RgbaBitmapBlockTest, ReadsTheOldFourPlaneLayout) {
  for (bool raw : {true, false}) {
    const char* version = raw ? "010000" : "020000";
    auto read = load(oldLayout(raw), version);
    EXPECT_EQ(read->width(), 70u) << version;
    EXPECT_EQ(read->tileCount(), 2u);
    // The four plane defaults packed into one word: alpha 0xFF, red 0x10, green 0x20, blue 0x30.
    EXPECT_EQ(read->fillColor(), 0xFF102030u);
    EXPECT_STREQ(read->name(), "old red plane");
    ASSERT_NE(read->tile(0), nullptr);
    ASSERT_NE(read->tile(1), nullptr);  // created by the green plane
    for (uint32_t k : {0u, 77u, 4095u}) {
      // Tile 1 was written with its index added, hence k + 1. At k = 4095, b0 is 255 and b1 wraps
      // to 0, so blue is 355 - 256 = 99 in tile 0 and 100 in tile 1.
      const uint32_t b0 = uint8_t(k), b1 = uint8_t(k + 1);
      // Tile 0: red and blue stored, green its default, alpha its default.
      EXPECT_EQ(read->tile(0)[k], 0xFF000000u | b0 << 16 | 0x20u << 8 | uint8_t(b0 + 100)) << version << " " << k;
      // Tile 1: red its default, green and blue stored.
      EXPECT_EQ(read->tile(1)[k], 0xFF000000u | 0x10u << 16 | uint8_t(b1 + 50) << 8 | uint8_t(b1 + 100))
          << version << " " << k;
    }
  }
}

TEST_F(RgbaBitmapBlockTest, FailedWritesRaiseMessage3) {
  RgbaBitmap bitmap(ISize(64, 64), 0);
  fillTile(bitmap, 0, 1);
  struct Case { std::size_t budget; uint32_t line; };
  // Budgets 0 and 59 end inside the 60-byte header. With 60 the header is complete and the
  // record's index and length fail, as they do at 67, one byte short of their end. With 68 only
  // the data fails.
  for (Case c : {Case{0, 233}, Case{59, 233}, Case{60, 259}, Case{67, 259}, Case{68, 265}}) {
    LimitedBuffer buffer(c.budget);
    std::ostream out(&buffer);
    expectBlockFailure([&] { bitmap.saveBitmap(out); }, 3, c.line, "budget " + std::to_string(c.budget));
  }
}

TEST_F(RgbaBitmapBlockTest, MalformedBlocksFailWithMessage4AndLeakNothing) {
  const std::vector<uint32_t> tile = patternTile(9);
  const std::string goodTile = BlockBytes().compressedRecord(0, tile.data(), 16384).str();
  const std::string record = goodTile.substr(8);
  // The stated length is separate from the data, so the two can be made to disagree.
  auto withRecord = [&](uint32_t index, uint32_t length, const std::string& data) {
    return BlockBytes().u32(index).u32(length).raw(data.data(), data.size()).str();
  };
  // A valid compressed stream of any plain size. 16383 and 16385 bytes miss a tile's 16384 by one
  // either way, so only the size check can refuse them.
  auto zlib = [](std::size_t bytes) {
    std::vector<uint8_t> plain(bytes, 0x5A);
    return BlockBytes().compressedRecord(0, plain.data(), bytes).str().substr(8);
  };
  std::string badChecksum = record;
  // A zlib stream ends with its checksum, so flipping one bit of the last byte leaves the packed
  // data intact and spoils only the check.
  badChecksum.back() = char(badChecksum.back() ^ 1);
  // 128 x 64 is two tiles, so index 2 is the first one out of range. The two headers differ in the
  // number of records they announce.
  const std::string header2 = currentHeader(128, 64, 0, 2).str();
  const std::string header1 = currentHeader(128, 64, 0, 1).str();
  const std::string oldGood = oldLayout(false);
  const std::string plane(4096, 'a');
  const std::string rawDuplicate =
      BlockBytes().header(70, 10, 0, 2, "", 32).u32(0).raw(plane.data(), 4096).u32(0).raw(plane.data(), 4096).str();
  // Offsets into the old layout: red header at 0, its record at 60.
  struct Case { std::string what; std::string bytes; const char* version; uint32_t line; };
  // In the old layout, offset 60 is the first record's index, 64 its length and 68 the start of
  // its data; offset 20 is the red default. Cutting at 70 leaves two data bytes. "bad first, short
  // later" holds two faults and must report the earlier record's, 330, although the data of the
  // next one is missing.
  const Case cases[] = {
      {"short header", header1.substr(0, 30), "050000", 289},
      {"tiles across", withField(header1, 8, 3), "050000", 289},
      {"tiles down", withField(header1, 12, 2), "050000", 289},
      {"tile count", withField(header1, 16, 3), "050000", 289},
      {"width too large", currentHeader(40000, 1, 0, 0).str(), "050000", 289},
      {"more records than tiles", withField(header1, 24, 3), "050000", 289},
      {"index beyond the count", header1 + withRecord(2, uint32_t(record.size()), record), "050000", 317},
      {"duplicate index", header2 + goodTile + goodTile, "050000", 317},
      {"length 0", header1 + withRecord(0, 0, ""), "050000", 317},
      {"length beyond the buffer", header1 + withRecord(0, 16513, std::string(16513, 'x')), "050000", 317},
      {"missing record", header2 + goodTile, "050000", 317},
      {"short data", header1 + withRecord(0, uint32_t(record.size()), record.substr(0, 10)), "050000", 324},
      {"not zlib", header1 + withRecord(0, 100, std::string(100, 'x')), "050000", 330},
      {"short tile", header1 + withRecord(0, uint32_t(zlib(16383).size()), zlib(16383)), "050000", 330},
      {"long tile", header1 + withRecord(0, uint32_t(zlib(16385).size()), zlib(16385)), "050000", 330},
      {"bad checksum", header1 + withRecord(0, uint32_t(badChecksum.size()), badChecksum), "050000", 330},
      {"bad first, short later", header2 + withRecord(0, 100, std::string(100, 'x')) + withRecord(1, 50, ""),
       "040000", 330},
      {"old: short plane header", oldGood.substr(0, 40), "020000", 365},
      {"old: default above 255", withField(oldGood, 20, 256), "020000", 365},
      {"old: planes of two sizes", withField(withField(oldGood, 0, 600), 8, 10), "020000", 365},
      {"old: index beyond the count", withField(oldGood, 60, 2), "020000", 425},
      {"old: length 0", withField(oldGood, 64, 0), "020000", 425},
      {"old: length beyond the buffer", withField(oldGood, 64, 4129), "020000", 425},
      {"old: short data", oldGood.substr(0, 70), "020000", 434},
      {"old: not zlib", withField(oldGood, 68, 0x12345678), "020000", 440},
      {"old raw: index beyond the count", withField(oldLayout(true), 60, 7), "010000", 394},
      {"old raw: short tile", oldLayout(true).substr(0, 1000), "010000", 403},
      {"old raw: duplicate in one plane", rawDuplicate, "010000", 394},
  };
  const std::size_t tiles = RgbaBitmap::tilePool()->bytesInUse();
  for (const Case& c : cases)
    for (Source source : kSources) {
      const std::string what = c.what + " from " + sourceName(source);
      expectBlockFailure([&] { load(c.bytes, c.version, source); }, 4, c.line, what);
      EXPECT_EQ(RgbaBitmap::tilePool()->bytesInUse(), tiles) << what;
    }
}
