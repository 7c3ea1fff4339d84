#pragma once
// Inside the layer only: what a path is, as the Dos calls report it.
//
// Symbolic links (the desktop's shadows) are followed one by one, at most
// kMaxLinkChain of them; a longer chain or a loop counts as a missing
// target.
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/system/DosFind.h"

inline constexpr int kMaxLinkChain = 16;

// stat() of the object the path leads to; false with errno set (ELOOP for a
// chain too long) when there is none.
bool statThroughLinks(const std::string& path, struct stat& info);

// The file attribute bits of an object: directory, read-only, and hidden
// for a name beginning with ".". With an open `folder` (a descriptor) the
// object is `name` in it, else `path`.
uint32_t fileAttributes(const std::string& name, const std::string& path, const struct stat& info, int folder = -1);

// A time as the local date and two-second time of a file record.
void splitFileTime(time_t when, FDATE& date, FTIME& time);

// The dates, sizes and attributes that a find record and a status record
// share.
template <class Record>
void fillFileStatus(Record& record, const struct stat& info, uint32_t attributes) {
  // Equal times (often all three) are split once: each split takes the C
  // library's time-zone lock, which threads listing a folder share.
  splitFileTime(info.st_mtime, record.fdateLastWrite, record.ftimeLastWrite);
  if (info.st_atime == info.st_mtime) {
    record.fdateLastAccess = record.fdateLastWrite;
    record.ftimeLastAccess = record.ftimeLastWrite;
  } else {
    splitFileTime(info.st_atime, record.fdateLastAccess, record.ftimeLastAccess);
  }
  if (info.st_ctime == info.st_mtime) {
    record.fdateCreation = record.fdateLastWrite;
    record.ftimeCreation = record.ftimeLastWrite;
  } else if (info.st_ctime == info.st_atime) {
    record.fdateCreation = record.fdateLastAccess;
    record.ftimeCreation = record.ftimeLastAccess;
  } else {
    splitFileTime(info.st_ctime, record.fdateCreation, record.ftimeCreation);
  }
  record.cbFile = static_cast<uint64_t>(info.st_size);
  record.cbFileAlloc = static_cast<uint64_t>(info.st_blocks) * 512;
  record.attrFile = attributes;
}

// The Dos error code of an errno value.
uint32_t dosErrorOf(int error);
