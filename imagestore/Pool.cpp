#include "imagestore/Pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "imagestore/Vore.h"
#include "platform/system/DosMemory.h"

namespace {
std::size_t roundElementSize(std::size_t size) {
  if (size == 0) size = 1;
  return (size + Pool::kAlignment - 1) & ~(Pool::kAlignment - 1);
}

// Large pages committed ahead of the elements handed out: as many as are
// used up before them, up to four. Eight threads that expand a document's
// tiles into a pool use up a page in about as long as a first touch of one
// can take on a virtual machine; a pool that hands out a few elements
// commits two pages.
constexpr std::size_t kMostPagesAhead = 4;
std::size_t claimEnd(std::size_t pagesUsed) { return pagesUsed + std::min(pagesUsed, kMostPagesAhead); }

void setLink(void* element, void* next) { std::memcpy(element, &next, sizeof next); }
void* link(void* element) {
  void* next;
  std::memcpy(&next, element, sizeof next);
  return next;
}
}  // namespace

Pool::Pool(std::size_t elementSize, std::size_t elementsPerBlock, bool growable)
    : elementSize_(roundElementSize(elementSize)),
      elementsPerBlock_(elementsPerBlock ? elementsPerBlock : 1),
      growable_(growable) {
  use(newBlock().release(), 0);
}

Pool::~Pool() {
  if (spare_) spare_->next = blocks_;
  Block* block = spare_ ? spare_ : blocks_;
  while (block) {
    Block* older = block->next;
    DosFreeMem(block->memory);
    delete block;
    block = older;
  }
}

std::unique_ptr<Pool::Block> Pool::newBlock() const {
  auto block = std::make_unique<Block>();
  // A block of a large page or more starts its elements on one: the bytes
  // before it are never touched. A size past the address space is refused
  // by allocMem.
  std::size_t bytes = 0, padded = 0;
  const bool sized = !__builtin_mul_overflow(elementsPerBlock_, elementSize_, &bytes) &&
                     !__builtin_add_overflow(bytes, kLargePageBytes, &padded);
  block->largePages = sized ? bytes / kLargePageBytes : 0;
  if (block->largePages) block->committed = std::make_unique<std::atomic<uint32_t>[]>(block->largePages);
  char* memory = static_cast<char*>(block->largePages ? allocMem(padded, true)
                                                      : allocMem(elementsPerBlock_, elementSize_, true));
  block->memory = memory;
  block->firstElement = memory;
  if (block->largePages) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
    block->firstElement += ((start + kLargePageBytes - 1) & ~uintptr_t(kLargePageBytes - 1)) - start;
    adviseLargePages(block->firstElement, block->largePages * kLargePageBytes);
  }
  return block;
}

void Pool::use(Block* block, std::size_t claimed) {
  block->next = blocks_;
  blocks_ = block;
  claimedPages_ = claimed;
  // The elements are handed out in order from here, each first touched by
  // the thread that takes it: linking them all now would fault in a page
  // of every element on this thread.
  fresh_ = block->firstElement;
  freshEnd_ = fresh_ + elementsPerBlock_ * elementSize_;
}

void* Pool::alloc() {
  PageWork work;
  void* element = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    element = take(work);
  }
  // The element is the caller's now: its first touch, a page fault when it
  // is fresh, is not made under the lock.
  if (work.block) commitPages(work);
  if (work.makeSpare) makeSpare();
  setLink(element, nullptr);
  return element;
}

void* Pool::take(PageWork& work) {
  if (!freeList_ && fresh_ == freshEnd_) {
    if (spare_) {
      use(spare_, spareClaimed_);
      spare_ = nullptr;
    } else if (growable_) {
      use(newBlock().release(), 0);
    } else {
      // The text of message 8, with error id 0.
      IOutOfMemory error(buildMessageText(8), 0, IException::recoverable);
      error.setErrorCodeGroup("Velmora");
      error.addLocation(IExceptionLocation{"Pool", "Pool::alloc()", 58});
      throw error;
    }
  }
  ++inUse_;
  if (void* element = freeList_) {
    freeList_ = link(element);
    return element;
  }
  char* element = fresh_;
  fresh_ += elementSize_;
  Block* block = blocks_;
  const char* from = block->firstElement;
  if (element < from + block->largePages * kLargePageBytes) {
    // The pages the element lies on, and claimed with them those ahead.
    work.block = block;
    work.waitFrom = std::size_t(element - from) / kLargePageBytes;
    work.waitTo = std::min(block->largePages, std::size_t(element + elementSize_ - 1 - from) / kLargePageBytes + 1);
    const std::size_t ahead = claimEnd(work.waitTo);
    const std::size_t wanted = std::min(block->largePages, ahead);
    if (claimedPages_ < wanted) {
      work.commitFrom = claimedPages_;
      work.commitTo = wanted;
      claimedPages_ = wanted;
    }
    // Once the claims reach the end of a block half used, the next one is
    // made.
    const bool halfUsed = 2 * work.waitFrom >= block->largePages;
    if (ahead > block->largePages && halfUsed && growable_ && !spare_ && !spareComing_) {
      spareComing_ = true;
      work.makeSpare = true;
    }
  }
  return element;
}

void Pool::commitPages(const PageWork& work) {
  Block& block = *work.block;
  for (std::size_t page = work.commitFrom; page < work.commitTo; ++page) {
    populateMemory(block.firstElement + page * kLargePageBytes, kLargePageBytes);
    block.committed[page].store(1, std::memory_order_release);
  }
  // A page claimed by another thread is being committed there, which
  // takes a fraction of a millisecond.
  for (std::size_t page = work.waitFrom; page < work.waitTo; ++page)
    while (!block.committed[page].load(std::memory_order_acquire)) std::this_thread::yield();
}

void Pool::makeSpare() {
  std::unique_ptr<Block> block;
  std::size_t claimed = 0;
  try {
    block = newBlock();
    // What the first element would claim.
    claimed = std::min(block->largePages, claimEnd(1));
    commitPages(PageWork{block.get(), 0, claimed, 0, 0, false});
  } catch (const IException&) {
    // Refused now, the block is asked for again when it is needed.
    block.reset();
  } catch (const std::bad_alloc&) {
    block.reset();
  }
  std::lock_guard<std::mutex> guard(lock_);
  spareComing_ = false;
  if (!block) return;
  spare_ = block.release();
  spareClaimed_ = claimed;
}

void Pool::release(void* element) {
  if (!element) return;
  std::lock_guard<std::mutex> guard(lock_);
  setLink(element, freeList_);
  freeList_ = element;
  --inUse_;
}

std::size_t Pool::blockCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::size_t count = spare_ ? 1 : 0;
  for (Block* b = blocks_; b; b = b->next) ++count;
  return count;
}

std::size_t Pool::bytesInUse() const {
  std::lock_guard<std::mutex> guard(lock_);
  return inUse_ * elementSize_;
}
