#include "platform/system/FileTrust.h"

#include <sys/stat.h>
#include <unistd.h>

bool isWritableByOtherUsers(const char* path) {
  struct stat status;
  if (!path || ::stat(path, &status) != 0) return true;
  if (status.st_mode & S_IWOTH) return true;
  if ((status.st_mode & S_IWGRP) && status.st_gid != ::getegid()) return true;
  return status.st_uid != ::geteuid() && status.st_uid != 0;
}
