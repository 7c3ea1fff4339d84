#include "platform/system/DosMemory.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<bool> rejectHighMemory{false};
}

uint32_t DosAllocMem(void** memory, std::size_t size, uint32_t flags) {
  if (!memory || size == 0 || !(flags & PAG_COMMIT)) return ERROR_INVALID_PARAMETER;
  if ((flags & OBJ_ANY) && rejectHighMemory.load(std::memory_order_relaxed)) return ERROR_INVALID_PARAMETER;
  void* block = std::calloc(1, size);
  if (!block) return ERROR_NOT_ENOUGH_MEMORY;
  *memory = block;
  return NO_ERROR;
}

uint32_t DosFreeMem(void* memory) {
  std::free(memory);
  return NO_ERROR;
}

void setRejectHighMemoryForTesting(bool reject) { rejectHighMemory.store(reject, std::memory_order_relaxed); }
