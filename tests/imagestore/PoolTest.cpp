/*
 * Checks a pool that hands out elements of one size from blocks: rounding of the size, order of
 * hand-out, reuse after release, the limit of a pool that may not grow, and use by several
 * threads. A released element carries the link to the next free one in its own first word, and
 * several tests rest on that. The last test ties a class to a pool through a global pointer, which
 * must be set before the first new and stay valid until the last delete.
 */
#include "imagestore/Pool.h"
#include "platform/base/IException.h"
#include "platform/system/DosMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(Pool, ElementSizesRoundToTheAlignment) {
  struct Case { std::size_t asked, expected; };
  const std::size_t a = Pool::kAlignment;
  for (Case c : {Case{1, a}, Case{5, a}, Case{a + 1, 2 * a}, Case{4096, 4096}}) {
    Pool pool(c.asked, 2, true);
    EXPECT_EQ(pool.elementSize(), c.expected) << c.asked;
  }
}

// With three elements to a block, the fourth opens a second one. Where that block lies relative to
// the first is not fixed, so the fifth is compared with the fourth only.
TEST(Pool, HandsOutInAddressOrderAndGrowsByBlocks) {
  Pool pool(24, 3, true);
  char* first = static_cast<char*>(pool.alloc());
  char* second = static_cast<char*>(pool.alloc());
  char* third = static_cast<char*>(pool.alloc());
  EXPECT_EQ(second, first + pool.elementSize());
  EXPECT_EQ(third, second + pool.elementSize());
  EXPECT_EQ(pool.blockCount(), 1u);
  void* fourth = pool.alloc();
  EXPECT_EQ(pool.blockCount(), 2u);
  void* fifth = pool.alloc();
  EXPECT_EQ(static_cast<char*>(fifth), static_cast<char*>(fourth) + pool.elementSize());
  EXPECT_EQ(pool.bytesInUse(), 5 * pool.elementSize());
}

// alloc() clears just the pointer-sized link, so a reused element still holds the old bytes behind
// it. Code that takes an element must set its own fields.
TEST(Pool, ReleaseIsLastInFirstOutAndClearsOnlyTheLink) {
  Pool pool(64, 4, true);
  char* element = static_cast<char*>(pool.alloc());
  std::memset(element, 0x5A, 64);
  pool.release(element);
  char* again = static_cast<char*>(pool.alloc());
  ASSERT_EQ(again, element);
  for (std::size_t i = 0; i < sizeof(void*); ++i) EXPECT_EQ(again[i], 0) << i;
  for (std::size_t i = sizeof(void*); i < 64; ++i) EXPECT_EQ(again[i], 0x5A) << i;
  // Then the elements never handed out, in address order.
  EXPECT_EQ(pool.alloc(), element + pool.elementSize());
}

TEST(Pool, FixedPoolRefusesWhenFullAndStaysUsable) {
  Pool pool(8, 2, false);
  void* a = pool.alloc();
  pool.alloc();
  EXPECT_THROW(pool.alloc(), IOutOfMemory);
  pool.release(a);
  EXPECT_EQ(pool.alloc(), a);
}

// Blocks of whole large pages and a part of one, taken at once by several
// threads: every element lies on a page committed before it is handed out,
// none overlaps another, and the pool grows by blocks as a small one does.
TEST(Pool, LargeBlocksServeThreadsTakingElementsAtOnce) {
  constexpr std::size_t kElement = 16384;
  constexpr std::size_t kPerBlock = 3 * kLargePageBytes / kElement + 5;
  // Two and a half blocks shared among eight threads; with the two elements taken beforehand, this
  // needs a third block.
  constexpr std::size_t kThreads = 8, kEach = kPerBlock * 5 / 2 / kThreads;
  Pool pool(kElement, kPerBlock, true);
  char* first = static_cast<char*>(pool.alloc());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % kLargePageBytes, 0u);
  EXPECT_EQ(static_cast<char*>(pool.alloc()), first + kElement);
  // One list per thread, sized in advance, so the threads can append without a lock.
  std::vector<std::vector<char*>> taken(kThreads);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (std::size_t k = 0; k < kEach; ++k) {
        char* element = static_cast<char*>(pool.alloc());
        void* link = nullptr;
        std::memcpy(&link, element, sizeof link);
        // A failure travels as a null entry and is asserted on the main thread after the join.
        if (link) element = nullptr;  // the first word must come zeroed
        else std::memset(element, int(t + 1), kElement);
        taken[t].push_back(element);
      }
    });
  for (std::thread& thread : threads) thread.join();
  std::vector<char*> all{first, first + kElement};
  for (std::size_t t = 0; t < kThreads; ++t)
    for (char* element : taken[t]) {
      ASSERT_NE(element, nullptr);
      // The threads write different non-zero numbers, so an element given to two of them would
      // show the wrong one.
      EXPECT_TRUE(std::all_of(element, element + kElement, [&](char c) { return c == char(t + 1); }));
      all.push_back(element);
    }
  std::sort(all.begin(), all.end());
  // Once sorted by address, two neighbours less than one element apart would overlap.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end(), [](char* a, char* b) { return b - a < std::ptrdiff_t(kElement); }),
            all.end());
  EXPECT_GE(pool.blockCount(), 3u);
  EXPECT_EQ(pool.bytesInUse(), all.size() * kElement);
  for (char* element : all) pool.release(element);
  EXPECT_EQ(pool.bytesInUse(), 0u);
}

namespace {
Pool* widgetPool = nullptr;
struct Widget {
  VL_POOLED_CLASS(Widget, widgetPool)
  virtual ~Widget() = default;
  int32_t value = 7;
};
struct BigWidget : Widget {
  char extra[100] = {};
};
}  // namespace

TEST(Pool, PooledClassUsesThePoolOnlyForItsOwnSize) {
  Pool pool(sizeof(Widget), 4, true);
  widgetPool = &pool;
  Widget* w = new Widget;
  EXPECT_EQ(pool.bytesInUse(), pool.elementSize());
  // BigWidget inherits the pooled operator new but asks for more bytes than an element holds, so
  // its memory must come from elsewhere and the count stays the same.
  Widget* big = new BigWidget;
  EXPECT_EQ(pool.bytesInUse(), pool.elementSize());
  delete big;
  delete w;
  EXPECT_EQ(pool.bytesInUse(), 0u);
  // The pool is local to this test, so the global pointer must not outlive it.
  widgetPool = nullptr;
}
