#pragma once
// The fuzz input as a file that lives in memory, for readers that take
// their records straight from a file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

// The path of a file holding exactly `size` bytes at `data`; the same file
// is filled again for every input.
inline const std::string& memoryFile(const uint8_t* data, size_t size) {
  static const int fd = ::memfd_create("fuzz-input", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size)) __builtin_trap();
  return path;
}
