/*
 * Channels, each a PoolBitmap plane with bounds and a name, are saved, loaded, copied, turned and
 * reduced to thumbnails, with so few lit pixels that the results can be worked out by hand. Saved
 * records are checked as raw bytes as well as through load. Where bounds come from lit pixels they
 * run from the lowest to the highest coordinate, both included, while an area copy of zeros gets
 * its full size.
 */
#include "imagestore/Channel.h"
#include "imagestore/ChannelRecord.h"
#include "imagestore/PoolBitmap.h"

#include <sstream>
#include <string>

#include "SheetFixture.h"

TEST_F(SheetTest, ChannelRecordRoundTrip) {
  PoolBitmap plane(ISize(70, 30), 0);
  // (69, 29) is the last pixel of the 70 x 30 plane, so a row or column lost in the file would
  // show.
  plane.setValue(69, 29, 200);
  Channel channel(plane, IRectangle(2, 3, 60, 25), "Maske");
  std::stringstream file;
  channel.save(file);
  EXPECT_EQ(file.str().substr(4, 4), le32(3));  // y before x
  EXPECT_EQ(file.str().substr(8, 4), le32(2));

  // The receiver starts as 1 x 1 with an empty name, so the size, bounds and name checked below
  // must come from the record.
  Channel back(ISize(1, 1), 0, "");
  back.load(file, "050000", true);
  EXPECT_EQ(back.size(), ISize(70, 30));
  EXPECT_EQ(back.bounds(), IRectangle(2, 3, 60, 25));
  EXPECT_STREQ(back.rawName(), "Maske");
  EXPECT_EQ(back.flags(), 0u);
  EXPECT_EQ(back.plane().value(69, 29), 200u);
}

TEST_F(SheetTest, ChannelOldRecordAndBoundsClippedToThePlane) {
  PoolBitmap plane(ISize(20, 10), 0);
  std::stringstream block;
  plane.saveBitmap(block);
  // Bounds far outside the 20 x 10 plane, stored y before x.
  std::string record = le32(5) + le32(uint32_t(-4)) + le32(uint32_t(-8)) + le32(5000) + le32(300);
  // The name field takes 32 bytes, 5 letters and 27 zeros; after the five 32-bit values this puts
  // the bitmap block at byte 52.
  record += std::string("Kanal") + std::string(27, '\0');
  std::stringstream file(record + block.str());
  Channel channel(ISize(1, 1), 0, "");
  channel.load(file, "040000", false);
  EXPECT_EQ(channel.flags(), 5u);
  EXPECT_EQ(channel.bounds(), IRectangle(0, 0, 20, 10));
  EXPECT_STREQ(channel.rawName(), "Kanal");
}

TEST_F(SheetTest, ChannelCopyAreaOfZerosCreatesEveryTile) {
  Channel source(ISize(200, 100), 0, "Quelle");
  Channel copy(ISize(130, 70), 0);
  copy.copyArea(source, IPoint(10, 10));
  for (uint32_t k = 0; k < copy.plane().tileCount(); ++k) EXPECT_NE(copy.plane().tile(k), nullptr) << k;
  EXPECT_EQ(copy.bounds(), IRectangle(0, 0, 130, 70));
  EXPECT_STREQ(copy.rawName(), "Quelle");

  source.plane().setValue(15, 20, 9);
  source.plane().setValue(40, 12, 9);
  copy.copyArea(source, IPoint(10, 10));
  EXPECT_EQ(copy.plane().value(5, 10), 9u);
  // The lit pixels land at (15 - 10, 20 - 10) = (5, 10) and (40 - 10, 12 - 10) = (30, 2), and the
  // bounds span both.
  EXPECT_EQ(copy.bounds(), IRectangle(5, 2, 30, 10));
}

TEST_F(SheetTest, ChannelAffineIdentityReproducesThePlane) {
  setInterpolation(0);
  PoolBitmap plane(ISize(5, 5), 0);
  // (4, 4) is written twice in the last pass and keeps the second value, 54.
  for (int32_t i = 0; i < 5; ++i) plane.setValue(i, 4, uint8_t(10 + i)), plane.setValue(4, i, uint8_t(50 + i));
  Channel channel(plane, IRectangle(0, 0, 5, 5), "a");
  std::unique_ptr<Channel> same(channel.affine(ISize(5, 5), 0, 1, 1, 0, 0));
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(same->plane().value(x, y), plane.value(x, y)) << x << "," << y;
  EXPECT_STREQ(same->rawName(), "a");

  // A quarter turn of a 100 x 50 channel into 50 x 100: source (99, 25)
  // lands at (25, 1), and nothing else is lit.
  PoolBitmap wide(ISize(100, 50), 0);
  wide.setValue(99, 25, 255);
  Channel source(wide, IRectangle(0, 0, 100, 50), "w");
  std::unique_ptr<Channel> turned(source.affine(ISize(50, 100), 90, 1, 1, 0, 0));
  EXPECT_EQ(turned->size(), ISize(50, 100));
  EXPECT_EQ(turned->plane().value(25, 1), 255u);
  uint32_t lit = 0;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 50; ++x) lit += turned->plane().value(x, y) != 0;
  EXPECT_EQ(lit, 1u);
  EXPECT_EQ(turned->bounds(), IRectangle(25, 1, 25, 1));
}

TEST_F(SheetTest, ChannelNameThatDoesNotConvertIsNoName) {
  // The space after \xfe ends the escape; without it the hex digits "bad" would be read as part of
  // it.
  Channel channel(ISize(4, 4), 0, "\xff\xfe bad");
  IString raw;
  channel.getName(raw, true);
  EXPECT_STREQ(static_cast<const char*>(raw), "no-name");
}

TEST_F(SheetTest, ChannelThumbnailIsGreyFromThePlane) {
  PoolBitmap square(ISize(40, 40), 0);
  square.setValue(7, 9, 200);
  Channel one(square, IRectangle(0, 0, 40, 40), "s");
  EXPECT_EQ(thumbnailPixel(*one.getThumbnail(), 7, 9), bgra(200, 200, 200, 0));
  EXPECT_EQ(thumbnailPixel(*one.getThumbnail(), 8, 9), bgra(0, 0, 0, 0));

  PoolBitmap wide(ISize(400, 100), 0);
  wide.setValue(390, 90, 77);
  Channel channel(wide, IRectangle(0, 0, 400, 100), "w");
  const ColorBitmap& t = *channel.getThumbnail();
  // 400 x 100 shrinks by 10 to 40 x 10, set in rows 15 to 24 with white around it: (390, 90)
  // becomes (39, 15 + 9). The value stays 77, so the pixel is picked, not averaged with its dark
  // neighbours.
  EXPECT_EQ(thumbnailPixel(t, 39, 24), bgra(77, 77, 77, 0));
  EXPECT_EQ(thumbnailPixel(t, 0, 15), bgra(0, 0, 0, 0));
  EXPECT_EQ(thumbnailPixel(t, 0, 14), bgra(255, 255, 255, 0));
}
