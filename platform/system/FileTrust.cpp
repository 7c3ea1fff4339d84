#include "platform/system/FileTrust.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {
bool othersMayWrite(const struct stat& status) {
  if (status.st_mode & S_IWOTH) return true;
  if ((status.st_mode & S_IWGRP) && status.st_gid != ::getegid()) return true;
  return status.st_uid != ::geteuid() && status.st_uid != 0;
}

// Others may change the folder's entries: a sticky folder keeps ours ours.
bool folderIsOpenToOthers(const struct stat& status) {
  if (status.st_uid != ::geteuid() && status.st_uid != 0) return true;
  return othersMayWrite(status) && !(status.st_mode & S_ISVTX);
}

// Every folder from the root down to the one that holds `resolved`.
bool foldersAboveAreTrusted(const std::string& resolved) {
  for (std::size_t slash = 0; slash != std::string::npos; slash = resolved.find('/', slash + 1)) {
    const std::string folder = slash == 0 ? "/" : resolved.substr(0, slash);
    struct stat status;
    if (::stat(folder.c_str(), &status) != 0 || folderIsOpenToOthers(status)) return false;
  }
  return true;
}

bool resolve(const char* path, std::string& resolved) {
  if (!path) return false;
  char buffer[PATH_MAX];
  if (!::realpath(path, buffer)) return false;
  resolved = buffer;
  return true;
}
}  // namespace

bool isWritableByOtherUsers(const char* path) {
  struct stat status;
  if (!path || ::stat(path, &status) != 0) return true;
  return othersMayWrite(status);
}

bool isTrustedPath(const char* path) {
  std::string resolved;
  if (!resolve(path, resolved)) return false;
  struct stat status;
  if (::stat(resolved.c_str(), &status) != 0) return false;
  if (othersMayWrite(status)) return false;
  return foldersAboveAreTrusted(resolved);
}

int openTrustedFile(const char* path) {
  std::string resolved;
  if (!resolve(path, resolved) || !foldersAboveAreTrusted(resolved)) return -1;
  // The folders above cannot change hands, so the name still leads where
  // it was resolved; the open file itself is checked once it is open.
  const int fd = ::open(resolved.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || othersMayWrite(status)) {
    ::close(fd);
    return -1;
  }
  return fd;
}
