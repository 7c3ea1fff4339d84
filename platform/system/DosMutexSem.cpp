/*
 * Maps semaphore calls onto flock locks on files in the runtime folder. Create and open both go
 * through openLockFile, which checks the file before a MutexSem is allocated; its address is the
 * handle until DosCloseMutexSem deletes it. Requests with and without waiting share one helper,
 * which records ownership in the handle for the release to check.
 */
#include "platform/system/DosMutexSem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {
struct MutexSem {
  int fd;
  bool owned;
};

MutexSem* fromHandle(HMTX handle) { return reinterpret_cast<MutexSem*>(handle); }

// The lock file opened without following a link; it must be a regular file
// of the user's.
uint32_t openLockFile(const char* name, int flags, int& fd) {
  std::string path;
  if (const uint32_t rc = runtimeObjectPath(name, ".lock", path)) return rc;
  // With O_CREAT and O_EXCL an existing name fails with EEXIST, so just one creator succeeds. A
  // link in the last path component makes the open fail.
  fd = ::open(path.c_str(), flags | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return ERROR_DUPLICATE_NAME;
    if (errno == ENOENT) return ERROR_SEM_NOT_FOUND;
    return ERROR_ACCESS_DENIED;
  }
  struct stat status {};
  // Checks the open descriptor, not the path, so the file examined is the one that will be locked.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
    ::close(fd);
    fd = -1;
    return ERROR_ACCESS_DENIED;
  }
  return 0;
}

uint32_t request(MutexSem& sem, bool wait) {
  // The lock belongs to the open file, and each handle opens its own, so two handles exclude each
  // other even within one process. A signal only restarts the wait.
  while (flock(sem.fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? ERROR_TIMEOUT : ERROR_ACCESS_DENIED;
  }
  sem.owned = true;
  return 0;
}
}  // namespace

uint32_t DosCreateMutexSem(const char* name, HMTX* handle, uint32_t, bool owned) {
  if (!handle) return ERROR_INVALID_PARAMETER;
  int fd = -1;
  if (const uint32_t rc = openLockFile(name, O_CREAT | O_EXCL, fd)) return rc;
  auto* sem = new MutexSem{fd, false};
  if (owned) {
    if (const uint32_t rc = request(*sem, false)) {
      ::close(fd);
      delete sem;
      return rc;
    }
  }
  *handle = reinterpret_cast<HMTX>(sem);
  return 0;
}

uint32_t DosOpenMutexSem(const char* name, HMTX* handle) {
  if (!handle) return ERROR_INVALID_PARAMETER;
  int fd = -1;
  if (const uint32_t rc = openLockFile(name, 0, fd)) return rc;
  *handle = reinterpret_cast<HMTX>(new MutexSem{fd, false});
  return 0;
}

uint32_t DosRequestMutexSem(HMTX handle, uint32_t timeout) {
  MutexSem* sem = fromHandle(handle);
  if (!sem) return ERROR_INVALID_HANDLE;
  if (timeout != SEM_IMMEDIATE_RETURN && timeout != SEM_INDEFINITE_WAIT) return ERROR_INVALID_PARAMETER;
  return request(*sem, timeout == SEM_INDEFINITE_WAIT);
}

uint32_t DosReleaseMutexSem(HMTX handle) {
  MutexSem* sem = fromHandle(handle);
  if (!sem) return ERROR_INVALID_HANDLE;
  // Ownership is kept per handle, so releasing through another handle on the same name is refused.
  if (!sem->owned) return ERROR_NOT_OWNER;
  flock(sem->fd, LOCK_UN);
  sem->owned = false;
  return 0;
}

uint32_t DosCloseMutexSem(HMTX handle) {
  MutexSem* sem = fromHandle(handle);
  if (!sem) return ERROR_INVALID_HANDLE;
  ::close(sem->fd);
  delete sem;
  return 0;
}
