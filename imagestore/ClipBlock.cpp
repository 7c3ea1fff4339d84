/*
 * Computes, allocates and checks the clipboard's pixel block, whose five planes follow the header
 * in the same allocation.
 */
#include "imagestore/ClipBlock.h"

#include <new>

#include "imagestore/Vore.h"

uint32_t ClipBlock::blockSize(int32_t width, int32_t height) {
  // Each step is checked for overflow before the sum is narrowed to 32 bits. A 10 x 4 block has n
  // = 40 and takes 220 bytes.
  std::size_t n = 0;
  std::size_t total = 0;
  if (width < 0 || height < 0 || __builtin_mul_overflow(std::size_t(width), std::size_t(height), &n) ||
      __builtin_mul_overflow(n, std::size_t(5), &total) || __builtin_add_overflow(total, kHeaderSize, &total) ||
      total > UINT32_MAX)
    throwMessage<IOutOfMemory>(8, ILOCATION("ClipBlock", "ClipBlock::blockSize(int,int)"));
  return uint32_t(total);
}

ClipBlock* ClipBlock::create(int32_t width, int32_t height, int32_t x, int32_t y) {
  uint32_t total = blockSize(width, height);
  ClipBlock* block = new (allocMem(total, true)) ClipBlock{total, width, height, x, y};
  return block;
}

bool ClipBlock::isWhole() const {
  if (width < 0 || height < 0 || size < kHeaderSize) return false;
  std::size_t n = std::size_t(width) * std::size_t(height);  // below 2^62: no overflow
  // Dividing avoids forming 5 n, which could overflow 64 bits.
  return (size - kHeaderSize) / 5 >= n;
}
