/*
 * Translates the system's view of a file into Dos terms: attribute bits, split local times and
 * error codes. No state is kept between calls. statThroughLinks leaves its reason in errno, ready
 * for dosErrorOf as long as no other call comes between.
 */
#include "platform/system/FileStatus.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "platform/system/DosFile.h"

bool statThroughLinks(const std::string& path, struct stat& info) {
  std::string current = path;
  for (int links = 0;; ++links) {
    if (::lstat(current.c_str(), &info) != 0) return false;
    if (!S_ISLNK(info.st_mode)) return true;
    // `links` counts the links already followed, so a chain of 16 still resolves and a 17th link
    // fails.
    if (links == kMaxLinkChain) {
      errno = ELOOP;
      return false;
    }
    char target[PATH_MAX];
    // readlink adds no terminator; one byte is held back for it.
    const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
    if (length < 0) return false;
    target[length] = 0;
    if (target[0] == '/') {
      current = target;
    } else {
      const std::size_t slash = current.rfind('/');
      // A relative target starts from the link's own folder: "/a/b/link" to "../c" becomes
      // "/a/b/../c".
      current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
    }
  }
}

uint32_t fileAttributes(const std::string& name, const std::string& path, const struct stat& info, int folder) {
  uint32_t attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= FILE_DIRECTORY;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= FILE_HIDDEN;
  // Any failure of the check, not just a refusal, marks the object read-only.
  const int writable = folder >= 0 ? ::faccessat(folder, name.c_str(), W_OK, 0) : ::access(path.c_str(), W_OK);
  if (writable != 0) attributes |= FILE_READONLY;
  return attributes;
}

void splitFileTime(time_t when, FDATE& date, FTIME& time) {
  struct tm local;
  localtime_r(&when, &local);
  date.day = static_cast<uint16_t>(local.tm_mday);
  date.month = static_cast<uint16_t>(local.tm_mon + 1);
  // tm_year counts from 1900 and the record from 1980, so 2024 is 124 - 80 = 44. Earlier years
  // become 0.
  date.year = static_cast<uint16_t>(local.tm_year >= 80 ? local.tm_year - 80 : 0);
  time.hours = static_cast<uint16_t>(local.tm_hour);
  time.minutes = static_cast<uint16_t>(local.tm_min);
  time.twosecs = static_cast<uint16_t>(local.tm_sec / 2);
}

uint32_t dosErrorOf(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return ERROR_PATH_NOT_FOUND;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_ACCESS_DENIED;
  }
}
