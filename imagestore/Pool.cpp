#include "imagestore/Pool.h"

#include <cstring>
#include <memory>

#include "imagestore/Vore.h"
#include "platform/system/DosMemory.h"

namespace {
std::size_t roundElementSize(std::size_t size) {
  if (size == 0) size = 1;
  return (size + Pool::kAlignment - 1) & ~(Pool::kAlignment - 1);
}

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
  init();
}

Pool::~Pool() {
  Block* block = blocks_;
  while (block) {
    Block* older = block->next;
    DosFreeMem(block->memory);
    delete block;
    block = older;
  }
}

void Pool::init() {
  // Nothing is linked in before both allocations succeeded, so a refusal
  // leaves the pool unchanged.
  auto record = std::make_unique<Block>();
  char* memory = static_cast<char*>(allocMem(elementsPerBlock_, elementSize_, true));
  Block* block = record.release();
  *block = Block{blocks_, memory, memory};
  blocks_ = block;
  // The elements are handed out in order from here, each first touched by
  // the thread that takes it: linking them all now would fault in a page
  // of every element on this thread.
  fresh_ = memory;
  freshEnd_ = memory + elementsPerBlock_ * elementSize_;
}

void Pool::expand() { init(); }

void* Pool::alloc() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!freeList_ && fresh_ == freshEnd_) {
    if (!growable_) {
      // The text of message 8, with error id 0.
      IOutOfMemory error(buildMessageText(8), 0, IException::recoverable);
      error.setErrorCodeGroup("Velmora");
      error.addLocation(IExceptionLocation{"Pool", "Pool::alloc()", 58});
      throw error;
    }
    expand();
  }
  void* element = freeList_;
  if (element) {
    freeList_ = link(element);
  } else {
    element = fresh_;
    fresh_ += elementSize_;
  }
  setLink(element, nullptr);
  ++inUse_;
  return element;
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
  std::size_t count = 0;
  for (Block* b = blocks_; b; b = b->next) ++count;
  return count;
}

std::size_t Pool::bytesInUse() const {
  std::lock_guard<std::mutex> guard(lock_);
  return inUse_ * elementSize_;
}
