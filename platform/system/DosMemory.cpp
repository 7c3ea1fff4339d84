#include "platform/system/DosMemory.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
std::atomic<bool> rejectHighMemory{false};
std::atomic<uint64_t> availableForTesting{0};

// The kB values of "MemAvailable" and "SwapFree" in /proc/meminfo, read in
// one go: an open is asked this for every tile block it reads.
uint64_t freeMemoryAndSwap() {
  const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return UINT64_MAX;
  char text[8192];
  std::size_t length = 0;
  for (ssize_t got; length + 1 < sizeof text && (got = ::read(fd, text + length, sizeof text - 1 - length)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    length += std::size_t(got);
  }
  ::close(fd);
  text[length] = '\0';
  uint64_t total = 0;
  bool found = false;
  for (const char* key : {"\nMemAvailable:", "\nSwapFree:"}) {
    const char* line = std::strstr(text, key);
    if (!line) continue;
    total += std::strtoull(line + std::strlen(key), nullptr, 10) * 1024;
    found = true;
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

void adviseLargePages(void* memory, std::size_t bytes) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
  const uintptr_t from = (start + kLargePageBytes - 1) & ~uintptr_t(kLargePageBytes - 1);
  const uintptr_t to = (start + bytes) & ~uintptr_t(kLargePageBytes - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void populateMemory(void* memory, std::size_t bytes) {
  // Rounded out to whole pages: populating changes no byte of them.
  const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
  const uintptr_t start = reinterpret_cast<uintptr_t>(memory) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + bytes + page - 1) & ~(page - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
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

bool memoryAvailable(uint64_t bytes) {
  // The system's estimate lies below the free memory by its page reserves
  // at most (far below 2 GiB): with 4 GiB or more free, half of the free
  // memory and swap is always within it.
  constexpr uint64_t kPlentyFree = uint64_t(4) << 30;
  struct sysinfo counts {};
  if (availableForTesting.load(std::memory_order_relaxed) == 0 && ::sysinfo(&counts) == 0) {
    const uint64_t free = (uint64_t(counts.freeram) + counts.freeswap) * counts.mem_unit;
    rlimit limit{};
    const bool limited = ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    if (!limited && free >= kPlentyFree && bytes <= free / 2) return true;
  }
  return bytes <= queryAvailableMemory();
}

void setAvailableMemoryForTesting(uint64_t bytes) { availableForTesting.store(bytes, std::memory_order_relaxed); }

void returnFreeHeap() { malloc_trim(0); }
