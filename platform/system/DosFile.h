#pragma once
// Copying, moving and querying files by path. The calls answer 0 or a Dos
// error code; paths use "/", and symbolic links are followed (at most 16 in
// a chain).
#include <cstddef>
#include <cstdint>

#include "platform/system/DosFind.h"
#include "platform/system/DosMemory.h"
#include "platform/system/DosMessage.h"

inline constexpr uint32_t ERROR_NOT_SAME_DEVICE = 17;
inline constexpr uint32_t ERROR_BUFFER_OVERFLOW = 111;
inline constexpr uint32_t ERROR_DISK_FULL = 112;
inline constexpr uint32_t ERROR_INVALID_LEVEL = 124;

// DosCopy's option: replace a target that exists.
inline constexpr uint32_t DCPY_EXISTING = 1;

// The standard information of a path.
struct FILESTATUS3 {
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  uint64_t cbFile;
  uint64_t cbFileAlloc;
  uint32_t attrFile;  // FILE_DIRECTORY, FILE_READONLY, FILE_HIDDEN
  int64_t lastWriteTime;  // seconds since 1970-01-01 UTC
};

// FIL_STANDARD only. A missing path answers ERROR_FILE_NOT_FOUND, one
// whose folders are missing (or a chain of links too long) answers
// ERROR_PATH_NOT_FOUND.
uint32_t DosQueryPathInfo(const char* path, uint32_t level, FILESTATUS3* buffer, std::size_t bufferBytes);

// Copies a file; a folder as target takes the copy under the source's own
// name. Option 0 fails with ERROR_ACCESS_DENIED when the target exists,
// DCPY_EXISTING replaces it: a symbolic link there is replaced itself, and
// the file it leads to stays. The copy keeps the source's permissions,
// modification time and "user." attributes (its title among them); a copy
// that fails leaves the target as it was.
uint32_t DosCopy(const char* source, const char* target, uint32_t option);

// Moves a file or folder; a folder as target takes it under its own name.
// Fails with ERROR_ACCESS_DENIED when the target exists. A file moved to
// another file system is copied and then deleted; a folder answers
// ERROR_NOT_SAME_DEVICE there.
uint32_t DosMove(const char* source, const char* target);
