/*
 * Pixel blocks and paths are handed to a clipboard that owns them until they are replaced or
 * cleared. A ClipBlock is one allocation, a 20-byte header followed by five planes of width x
 * height bytes, and its size field must agree with its dimensions. The Clipboard registers itself
 * in the global theClipboard while it lives, so each test has to let its own go before the next
 * one constructs another.
 */
#include "imagestore/Clipboard.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/base/IException.h"


TEST(ClipBlock, SizeAndPlanes) {
  EXPECT_EQ(ClipBlock::blockSize(0, 0), 20u);
  // 20 + 5 * (3 * 2) = 50.
  EXPECT_EQ(ClipBlock::blockSize(3, 2), 50u);
  ClipBlock* block = ClipBlock::create(3, 2, -4, 7);
  EXPECT_EQ(block->size, 50u);
  EXPECT_EQ(block->width, 3);
  EXPECT_EQ(block->height, 2);
  EXPECT_EQ(block->x, -4);
  EXPECT_EQ(block->y, 7);
  EXPECT_TRUE(block->isWhole());
  const uint8_t* base = reinterpret_cast<const uint8_t*>(block);
  EXPECT_EQ(block->plane(ClipBlock::red), base + 20);
  // The mask is the fifth plane, so four planes of 6 bytes lie before it.
  EXPECT_EQ(block->plane(ClipBlock::mask), base + 20 + 4 * 6);
  for (std::size_t i = 20; i < 50; ++i) EXPECT_EQ(base[i], 0) << i;
  Clipboard clipboard;
  clipboard.setBlock(block);  // freed by the clipboard
}

TEST(ClipBlock, SizesThatDoNotFitAreOutOfMemory) {
  struct Case { int32_t width, height; };
  // 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits and pass for an empty block. 858993456
  // * 5 + 20 is 4294967300, just above the 32-bit limit, and one pixel less gives exactly
  // 4294967295.
  for (const Case& c : {Case{-1, 5}, Case{5, -1}, Case{65536, 65536}, Case{INT32_MAX, INT32_MAX},
                        Case{858993456, 1}}) {
    try {
      ClipBlock::blockSize(c.width, c.height);
      ADD_FAILURE() << c.width << " x " << c.height;
    } catch (const IOutOfMemory& error) {
      EXPECT_EQ(error.errorId(), 8u);
    }
  }
  EXPECT_EQ(ClipBlock::blockSize(858993455, 1), 4294967295u);
}

TEST(ClipBlock, InconsistentHeaderIsNotWhole) {
  ClipBlock header{50, 3, 2, 0, 0};
  EXPECT_TRUE(header.isWhole());
  // A size one byte short, two negative sides whose product is still 6, a size below the header's
  // 20 bytes, and a product that overflows 32 bits.
  for (ClipBlock bad : {ClipBlock{49, 3, 2, 0, 0}, ClipBlock{50, -3, -2, 0, 0}, ClipBlock{10, 0, 0, 0, 0},
                        ClipBlock{50, 65536, 65536, 0, 0}}) {
    EXPECT_FALSE(bad.isWhole()) << bad.size << " " << bad.width;
    EXPECT_EQ(bad.planeSize(), 0u);
  }
}

TEST(Clipboard, OneAtATime) {
  ASSERT_EQ(theClipboard, nullptr);
  {
    Clipboard first;
    EXPECT_EQ(theClipboard, &first);
    try {
      Clipboard second;
      ADD_FAILURE();
    } catch (const IAccessError& error) {
      EXPECT_EQ(error.errorId(), 21u);
    }
    // The failed constructor must leave the first registration in place.
    EXPECT_EQ(theClipboard, &first);
  }
  EXPECT_EQ(theClipboard, nullptr);
  Clipboard again;
  EXPECT_EQ(theClipboard, &again);
}

namespace {
int destroyed = 0;
void countDestroyed(PathContainer*) { ++destroyed; }
}  // namespace

TEST(Clipboard, OwnsItsContent) {
  Clipboard clipboard;
  EXPECT_EQ(clipboard.getKind(), Clipboard::empty);
  clipboard.clear();
  EXPECT_EQ(clipboard.getKind(), Clipboard::empty);

  clipboard.setBlock(ClipBlock::create(2, 2, 0, 0));
  EXPECT_EQ(clipboard.getKind(), Clipboard::pixelBlock);
  EXPECT_NE(clipboard.block(), nullptr);
  EXPECT_EQ(clipboard.pathContainer(), nullptr);

  // Replacing the block by paths frees the block (the leak check sees it).
  auto* container = reinterpret_cast<PathContainer*>(&destroyed);
  destroyed = 0;
  // The container is merely the address of `destroyed`; that works because countDestroyed counts
  // the call and never looks at its argument.
  clipboard.setPaths(container, countDestroyed);
  EXPECT_EQ(clipboard.getKind(), Clipboard::paths);
  EXPECT_EQ(clipboard.pathContainer(), container);
  EXPECT_EQ(clipboard.block(), nullptr);
  clipboard.clear();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(clipboard.getKind(), Clipboard::empty);
  clipboard.clear();
  EXPECT_EQ(destroyed, 1);
}
