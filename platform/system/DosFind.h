#pragma once
// Directory search with a mask. The mask matches names regardless of case
// ("*" and "?" wildcards; "*.*" matches every name). Attribute bits: the low
// byte says which kinds may be listed besides normal files, bits 8 to 13
// which the entry must have. Names beginning with "." count as hidden. With
// the directory bit, "." and ".." come first, as the file system lists them.
#include <cstddef>
#include <cstdint>

#include "platform/system/DosMessage.h"

using HDIR = uintptr_t;
inline constexpr HDIR HDIR_CREATE = static_cast<HDIR>(-1);

inline constexpr uint32_t FILE_NORMAL = 0x0000;
inline constexpr uint32_t FILE_READONLY = 0x0001;
inline constexpr uint32_t FILE_HIDDEN = 0x0002;
inline constexpr uint32_t FILE_SYSTEM = 0x0004;
inline constexpr uint32_t FILE_DIRECTORY = 0x0010;
inline constexpr uint32_t FILE_ARCHIVED = 0x0020;
inline constexpr uint32_t MUST_HAVE_DIRECTORY = FILE_DIRECTORY << 8;
inline constexpr uint32_t MUST_HAVE_HIDDEN = FILE_HIDDEN << 8;

inline constexpr uint32_t ERROR_PATH_NOT_FOUND = 3;
inline constexpr uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr uint32_t ERROR_NO_MORE_FILES = 18;

inline constexpr uint32_t FIL_STANDARD = 1;

// Dates count years from 1980; times keep seconds in two-second units.
struct FDATE {
  uint16_t day;
  uint16_t month;
  uint16_t year;
};
struct FTIME {
  uint16_t twosecs;
  uint16_t minutes;
  uint16_t hours;
};

struct FILEFINDBUF3 {
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  uint64_t cbFile;
  uint64_t cbFileAlloc;
  uint32_t attrFile;
  uint8_t cchName;
  char achName[256];
  // The last write exactly, in seconds since 1970 (the fields above hold
  // local time in two-second steps).
  int64_t lastWriteTime;
};

// `spec` is a folder, "/" and a mask. `buffer` holds room for `*count`
// records; `*count` answers how many were filled. No match answers
// ERROR_NO_MORE_FILES; a folder this user may not read ERROR_ACCESS_DENIED,
// any other that cannot be read ERROR_PATH_NOT_FOUND.
uint32_t DosFindFirst(const char* spec, HDIR* handle, uint32_t attributes, FILEFINDBUF3* buffer,
                      std::size_t bufferBytes, uint32_t* count, uint32_t level);
uint32_t DosFindNext(HDIR handle, FILEFINDBUF3* buffer, std::size_t bufferBytes, uint32_t* count);
uint32_t DosFindClose(HDIR handle);

// True when `name` matches the mask, as the search compares them.
bool matchesFileMask(const char* mask, const char* name);

// Makes `path` the process's current folder: 0 or the Dos error code.
uint32_t DosSetCurrentDir(const char* path);
