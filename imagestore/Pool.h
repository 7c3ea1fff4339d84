#pragma once
// A fixed-size object pool: elements carved from large blocks of committed
// memory, handed out and taken back last-in first-out in constant time.
// Memory of a pool never shrinks before the pool is destroyed.
//
// Threads: a pool is shared by the main thread, job threads and tool
// workers; each operation takes the pool's own lock, and an alloc
// commits fresh memory after it has left the lock.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>

class Pool {
public:
  // Element sizes round up to the strictest fundamental alignment, so a
  // free element can hold its pointer-sized link and any object fits.
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);

  Pool(std::size_t elementSize, std::size_t elementsPerBlock, bool growable);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // One element, its first word zeroed; never null. An empty pool that may
  // not grow raises IOutOfMemory (message 8) and stays unchanged.
  void* alloc();
  void release(void* element);

  std::size_t elementSize() const { return elementSize_; }
  std::size_t elementsPerBlock() const { return elementsPerBlock_; }
  std::size_t blockCount() const;
  // Bytes of the elements currently handed out.
  std::size_t bytesInUse() const;

private:
  struct Block {
    Block* next = nullptr;
    char* firstElement = nullptr;
    void* memory = nullptr;
    // The whole large pages from firstElement on (none in a block smaller
    // than one), each flag set once its page is committed.
    std::size_t largePages = 0;
    std::unique_ptr<std::atomic<uint32_t>[]> committed;
  };
  // What one alloc does once it has left the lock: commit the large pages
  // it claimed, wait for those its element lies on, make the next block.
  struct PageWork {
    Block* block = nullptr;
    std::size_t commitFrom = 0, commitTo = 0;
    std::size_t waitFrom = 0, waitTo = 0;
    bool makeSpare = false;
  };

  // A block that is not linked in yet; may raise.
  std::unique_ptr<Block> newBlock() const;
  // Makes `block` the newest, its first `claimed` large pages committed.
  void use(Block* block, std::size_t claimed);
  // Under the lock: the next element, and the work to do for it.
  void* take(PageWork& work);
  static void commitPages(const PageWork& work);
  void makeSpare();

  std::size_t elementSize_;
  std::size_t elementsPerBlock_;
  Block* blocks_ = nullptr;
  void* freeList_ = nullptr;  // the elements given back
  // The newest block's elements never handed out.
  char* fresh_ = nullptr;
  char* freshEnd_ = nullptr;
  // The newest block's large pages are claimed in address order, a few
  // pages ahead of the elements handed out, and each is committed by the
  // thread that claimed it: threads that first touched adjacent elements
  // of one fresh large page at once would each fill a page for it and all
  // but one be thrown away. Near its end the next block is made outside
  // the lock, its first pages committed, and kept as the spare.
  std::size_t claimedPages_ = 0;
  Block* spare_ = nullptr;
  std::size_t spareClaimed_ = 0;
  bool spareComing_ = false;
  bool growable_;
  std::size_t inUse_ = 0;
  mutable std::mutex lock_;
};

// Class-level allocation from a pool. An object of exactly the class's size
// comes from the pool; any other size (a derived class without a pool of its
// own) and any allocation while the pool does not exist use the general heap.
#define VL_POOLED_CLASS(Class, poolPointer)                                  \
  static void* operator new(std::size_t size) {                              \
    if (size == sizeof(Class) && (poolPointer)) return (poolPointer)->alloc(); \
    return ::operator new(size);                                             \
  }                                                                          \
  static void operator delete(void* object, std::size_t size) {              \
    if (size == sizeof(Class) && (poolPointer))                              \
      (poolPointer)->release(object);                                        \
    else                                                                     \
      ::operator delete(object);                                             \
  }
