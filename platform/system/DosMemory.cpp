#include "platform/system/DosMemory.h"

#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
std::atomic<bool> rejectHighMemory{false};
std::atomic<uint64_t> availableForTesting{0};

// The kB values of "MemAvailable" and "SwapFree" in /proc/meminfo.
uint64_t freeMemoryAndSwap() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kilobytes = 0, total = 0;
  bool found = false;
  while (meminfo >> key >> kilobytes) {
    if (key == "MemAvailable:" || key == "SwapFree:") {
      total += kilobytes * 1024;
      found = true;
    }
    meminfo.ignore(64, '\n');
  }
  return found ? total : UINT64_MAX;
}
}  // namespace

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

uint64_t queryAvailableMemory() {
  if (const uint64_t bytes = availableForTesting.load(std::memory_order_relaxed)) return bytes;
  uint64_t bytes = freeMemoryAndSwap();
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < bytes)
    bytes = limit.rlim_cur;
  return bytes;
}

void setAvailableMemoryForTesting(uint64_t bytes) { availableForTesting.store(bytes, std::memory_order_relaxed); }

void returnFreeHeap() { malloc_trim(0); }
