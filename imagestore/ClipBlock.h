#pragma once
// The clipboard's pixel block of a floating selection: a header of five
// 32-bit integers (total size, width, height, x, y) followed by the red,
// green, blue, alpha and mask planes, n = width x height bytes each, rows
// from the bottom, each row from the left.
//
// Threads: a block is built by one thread and then owned by the clipboard.
#include <cstddef>
#include <cstdint>

struct ClipBlock {
  enum Plane : uint32_t { red = 0, green = 1, blue = 2, alpha = 3, mask = 4 };
  static constexpr std::size_t kHeaderSize = 20;

  uint32_t size;
  int32_t width;
  int32_t height;
  int32_t x;
  int32_t y;

  // 5 n + 20 for a width x height block. A negative side, or a size beyond
  // the 32-bit size field, raises IOutOfMemory (message 8).
  static uint32_t blockSize(int32_t width, int32_t height);
  // Zero-filled block from allocMem with its header filled; released with
  // DosFreeMem.
  static ClipBlock* create(int32_t width, int32_t height, int32_t x, int32_t y);

  // False for a header that does not describe a whole block (negative
  // sides, or planes that do not fit the total size): nothing may be read
  // from such a block.
  bool isWhole() const;
  // Bytes of one plane of a whole block, else 0.
  std::size_t planeSize() const { return isWhole() ? std::size_t(width) * std::size_t(height) : 0; }
  uint8_t* plane(Plane which) { return reinterpret_cast<uint8_t*>(this) + kHeaderSize + which * planeSize(); }
  const uint8_t* plane(Plane which) const {
    return reinterpret_cast<const uint8_t*>(this) + kHeaderSize + which * planeSize();
  }
};
static_assert(sizeof(ClipBlock) == ClipBlock::kHeaderSize);
