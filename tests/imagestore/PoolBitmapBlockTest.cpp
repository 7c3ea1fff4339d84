/*
 * Checks how a plane of 64 by 64 byte tiles is written to a stream and read back. A block is a
 * 60-byte header, seven 32-bit fields and a 32-byte name, followed by a record for each tile that
 * exists; tiles without a record stay null and stand for the default value. The version string
 * given to the load decides how records are read: raw bytes in the first version, a length and
 * zlib data in later ones. Failures are expected with a message number and a line, and must give
 * back the tiles already taken from the shared pool.
 */
#include "imagestore/PoolBitmap.h"

#include <memory>

#include "TiledFixture.h"

namespace {
class PoolBitmapBlockTest : public TiledTest {};

std::string save(const PoolBitmap& plane) {
  std::ostringstream out;
  plane.saveBitmap(out);
  return out.str();
}

std::unique_ptr<PoolBitmap> load(const std::string& bytes, const char* version) {
  std::istringstream in(bytes);
  // The plane starts at 1 by 1 and takes its real size from the block. If the load throws, the
  // unique_ptr releases it together with the tiles it had read.
  auto plane = std::make_unique<PoolBitmap>(ISize(1, 1), 0);
  plane->loadBitmap(in, version);
  return plane;
}

void fillTile(PoolBitmap& plane, uint32_t index, uint32_t seed) {
  uint8_t* t = plane.createTile(index);
  // The pattern varies along a row, from row to row (k >> 6) and with the seed, so swapped or
  // shifted tiles do not compare equal.
  for (uint32_t k = 0; k < 4096; ++k) t[k] = uint8_t((k * 131u) ^ (seed * 7u) ^ (k >> 6));
}
}  // namespace

TEST_F(PoolBitmapBlockTest, EmptyPlaneIsTheHeaderAlone) {
  const PoolBitmap plane(ISize(100, 70), 128);
  const std::string bytes = save(plane);
  ASSERT_EQ(bytes.size(), 60u);
  // Width and height, tiles across and down, their product, the default value, and the number of
  // records. 100 by 70 needs two tiles each way.
  const uint32_t fields[] = {100, 70, 2, 2, 4, 128, 0};
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(fieldAt(bytes, 4 * k), fields[k]) << k;
  auto read = load(bytes, "050000");
  EXPECT_EQ(read->defaultValue(), 128u);
  EXPECT_EQ(read->tileCount(), 4u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(read->tile(k), nullptr);
}

TEST_F(PoolBitmapBlockTest, RoundTripsInEveryCompressedVersion) {
  PoolBitmap plane(ISize(384, 64), 3);
  // Tile 5 is filled before tile 0, but the records come out in index order.
  fillTile(plane, 5, 1);
  fillTile(plane, 0, 2);
  const std::string bytes = save(plane);
  EXPECT_EQ(fieldAt(bytes, 24), 2u);
  EXPECT_EQ(fieldAt(bytes, 60), 0u);
  // The first record has its index at 60, its length at 64 and its data from 68 on, so the second
  // index follows directly after that data.
  EXPECT_EQ(fieldAt(bytes, 68 + fieldAt(bytes, 64)), 5u);
  for (const char* version : {"020000", "030000", "040000", "050000"}) {
    auto read = load(bytes, version);
    ASSERT_EQ(read->tileCount(), 6u) << version;
    EXPECT_EQ(read->defaultValue(), 3u);
    for (uint32_t k = 0; k < 6; ++k) {
      // Tiles missing from the source must stay missing and not be created from the default value.
      ASSERT_EQ(read->tile(k) == nullptr, plane.tile(k) == nullptr) << version << " " << k;
      if (plane.tile(k)) {
        EXPECT_EQ(std::memcmp(read->tile(k), plane.tile(k), 4096), 0) << version << " " << k;
      }
    }
  }
}

TEST_F(PoolBitmapBlockTest, RawRecordsOfTheFirstVersionAndTheName) {
  std::vector<uint8_t> raw(4096);
  for (uint32_t k = 0; k < 4096; ++k) raw[k] = uint8_t(k * 3);
  // A name field of 32 letters without a terminator keeps 31 of them.
  const std::string bytes =
      BlockBytes().header(200, 10, 9, 1, "abcdefghijklmnopqrstuvwxyzABCDEF", 32).u32(2).raw(raw.data(), 4096).str();
  auto read = load(bytes, "010000");
  EXPECT_STREQ(read->name(), "abcdefghijklmnopqrstuvwxyzABCDE");
  ASSERT_NE(read->tile(2), nullptr);
  EXPECT_EQ(std::memcmp(read->tile(2), raw.data(), 4096), 0);
  EXPECT_EQ(read->tile(0), nullptr);
  // The name travels with the plane.
  PoolBitmap copy(*read);
  EXPECT_STREQ(copy.name(), read->name());
  EXPECT_STREQ(load(save(copy), "050000")->name(), read->name());
}

TEST_F(PoolBitmapBlockTest, OtherVersionsReadTheHeaderOnly) {
  PoolBitmap plane(ISize(64, 64), 1);
  fillTile(plane, 0, 1);
  std::istringstream in(save(plane));
  PoolBitmap read(ISize(5, 5), 0);
  // For a version it does not know, the load takes over size and default but stops at byte 60,
  // although the header announces one record.
  read.loadBitmap(in, "000000");
  EXPECT_EQ(read.width(), 64u);
  EXPECT_EQ(read.defaultValue(), 1u);
  EXPECT_EQ(read.tile(0), nullptr);
  EXPECT_EQ(in.tellg(), 60);
}

TEST_F(PoolBitmapBlockTest, FailedWritesRaiseMessage3) {
  PoolBitmap plane(ISize(64, 64), 0);
  fillTile(plane, 0, 1);
  struct Case { std::size_t budget; uint32_t line; };
  // The budget is the number of bytes accepted before writing fails: 10 ends within the header, 62
  // within the tile's index at 60 to 63, and 70 within its data, which starts at 68.
  for (Case c : {Case{10, 384}, Case{62, 409}, Case{70, 415}}) {
    LimitedBuffer buffer(c.budget);
    std::ostream out(&buffer);
    expectBlockFailure([&] { plane.saveBitmap(out); }, 3, c.line, "budget " + std::to_string(c.budget));
  }
}

TEST_F(PoolBitmapBlockTest, MalformedBlocksFailWithMessage4AndLeakNothing) {
  std::vector<uint8_t> tile(4096, 0x42);
  const std::string goodRecord = BlockBytes().compressedRecord(0, tile.data(), 4096).str();
  // Cuts off index and length, so that the cases can put the same data behind false ones.
  const std::string data = goodRecord.substr(8);
  auto record = [](uint32_t index, uint32_t length, const std::string& bytes) {
    return BlockBytes().u32(index).u32(length).raw(bytes.data(), bytes.size()).str();
  };
  auto zlib = [](std::size_t bytes) {
    std::vector<uint8_t> plain(bytes, 1);
    return BlockBytes().compressedRecord(0, plain.data(), bytes).str().substr(8);
  };
  // 128 by 64 makes two tiles, so 0 and 1 are the valid indices. The two headers differ only in
  // the number of records they announce.
  const std::string header1 = BlockBytes().header(128, 64, 0, 1, "", 32).str();
  const std::string header2 = BlockBytes().header(128, 64, 0, 2, "", 32).str();
  std::string raw(4096, 'r');
  struct Case { std::string what; std::string bytes; const char* version; uint32_t line; };
  // Each row breaks one rule and leaves the rest intact, so the expected line shows which check
  // caught it. The last field of the header rows is wrong on its own, such as 7 tiles where the
  // size gives 2. In the short and long tile rows the data is valid zlib but unpacks to 4095 or
  // 4097 bytes instead of 4096.
  const Case cases[] = {
      {"short header", header1.substr(0, 59), "050000", 435},
      {"tile count", withField(header1, 16, 7), "050000", 435},
      {"default above 255", BlockBytes().header(128, 64, 256, 0, "", 32).str(), "050000", 435},
      {"height too large", BlockBytes().header(1, 32768, 0, 0, "", 32).str(), "050000", 435},
      {"index beyond the count", header1 + record(2, uint32_t(data.size()), data), "050000", 477},
      {"duplicate index", header2 + goodRecord + goodRecord, "030000", 477},
      {"length 0", header1 + record(0, 0, ""), "020000", 477},
      {"length beyond the buffer", header1 + record(0, 4129, std::string(4129, 'z')), "050000", 477},
      {"short data", header1 + record(0, uint32_t(data.size()), data.substr(0, 3)), "050000", 484},
      {"not zlib", header1 + record(0, 20, std::string(20, 'z')), "050000", 490},
      {"short tile", header1 + record(0, uint32_t(zlib(4095).size()), zlib(4095)), "050000", 490},
      {"long tile", header1 + record(0, uint32_t(zlib(4097).size()), zlib(4097)), "050000", 490},
      {"raw: index beyond the count", header1 + BlockBytes().u32(9).str() + raw, "010000", 455},
      {"raw: duplicate index", header2 + BlockBytes().u32(1).str() + raw + BlockBytes().u32(1).str() + raw, "010000",
       455},
      {"raw: short tile", header1 + BlockBytes().u32(0).str() + raw.substr(0, 100), "010000", 462},
  };
  // Taken once before the loop and compared after each failure. The duplicate index rows matter
  // most here, because their first record has already created a tile when the second one fails.
  const std::size_t tiles = PoolBitmap::tilePool()->bytesInUse();
  for (const Case& c : cases) {
    expectBlockFailure([&] { load(c.bytes, c.version); }, 4, c.line, c.what);
    EXPECT_EQ(PoolBitmap::tilePool()->bytesInUse(), tiles) << c.what;
  }
}
