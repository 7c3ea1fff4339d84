#pragma once
// Committed memory. On Linux every allocation is zero-filled heap memory;
// the high-memory flag is accepted and has no effect.
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t PAG_READ = 0x0001;
inline constexpr uint32_t PAG_WRITE = 0x0002;
inline constexpr uint32_t PAG_COMMIT = 0x0010;
inline constexpr uint32_t OBJ_ANY = 0x0400;  // memory above the 512 MB line

inline constexpr uint32_t NO_ERROR = 0;
inline constexpr uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr uint32_t ERROR_INVALID_PARAMETER = 87;

uint32_t DosAllocMem(void** memory, std::size_t size, uint32_t flags);
uint32_t DosFreeMem(void* memory);

// The large pages of committed memory: the system may back whole, aligned
// ones with one page each, which a first touch then fills in one fault.
inline constexpr std::size_t kLargePageBytes = std::size_t(2) << 20;
// Asks for large pages over every whole one inside the `bytes` at
// `memory`; a system without them keeps small pages.
void adviseLargePages(void* memory, std::size_t bytes);
// Commits the `bytes` at `memory` now, on the calling thread, as first
// writes would (their contents stay); where the system cannot, first
// touches commit them later.
void populateMemory(void* memory, std::size_t bytes);

// Makes DosAllocMem refuse OBJ_ANY as an invalid parameter, as systems
// without high memory do.
void setRejectHighMemoryForTesting(bool reject);

// The bytes the system can still give this process: the available memory
// and free swap, within the process's address-space limit.
uint64_t queryAvailableMemory();
// Whether `bytes` fit in what queryAvailableMemory answers. A request far
// below the free memory is answered without reading the system's estimate,
// which costs tens of microseconds.
bool memoryAvailable(uint64_t bytes);
// Makes queryAvailableMemory answer `bytes` (0 for the system's answer).
void setAvailableMemoryForTesting(uint64_t bytes);

// Gives the heap's free storage back to the system (the runtime's
// heap-minimising call).
void returnFreeHeap();
