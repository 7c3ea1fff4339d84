#include "platform/system/DosFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/FileStatus.h"
#include "platform/system/PathNames.h"
#include "platform/system/ReplacementFile.h"

namespace {
constexpr std::size_t kCopyChunk = 1 << 20;

// The path the source goes to: inside the target when that is a folder.
std::string destinationOf(const std::string& source, const std::string& target) {
  struct stat info;
  if (statThroughLinks(target, info) && S_ISDIR(info.st_mode))
    return (target.empty() || target.back() != '/' ? target + "/" : target) + lastPathComponent(source);
  return target;
}

bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The "user." attributes of one file onto another; the rest of the
// attribute space is the system's.
void copyUserAttributes(const char* from, const char* to) {
  const ssize_t listBytes = ::listxattr(from, nullptr, 0);
  if (listBytes <= 0) return;
  std::vector<char> names(static_cast<std::size_t>(listBytes));
  const ssize_t got = ::listxattr(from, names.data(), names.size());
  if (got <= 0) return;
  for (std::size_t at = 0; at < std::size_t(got); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    if (std::strncmp(name, "user.", 5) != 0) continue;
    const ssize_t valueBytes = ::getxattr(from, name, nullptr, 0);
    if (valueBytes < 0) continue;
    std::vector<char> value(std::size_t(valueBytes) + 1);
    const ssize_t read = ::getxattr(from, name, value.data(), value.size());
    if (read >= 0) ::setxattr(to, name, value.data(), std::size_t(read), 0);
  }
}

// The bytes, permissions, attributes and times of a regular file into
// `to`, which appears whole or not at all.
uint32_t copyRegularFile(const std::string& from, const struct stat& info, const std::string& to, bool replace) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return dosErrorOf(errno);
  ReplacementFile out;
  // A link at the target is the entry replaced, not the file it leads to.
  if (!out.open(to, info.st_mode & 0777, ReplacementFile::Links::replace)) {
    ::close(in);
    return dosErrorOf(out.error());
  }
  std::vector<char> chunk(kCopyChunk);
  int readError = 0;
  for (;;) {
    const ssize_t got = ::read(in, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) readError = errno;
    if (got <= 0) break;
    out.stream().write(chunk.data(), got);
  }
  ::close(in);
  if (readError != 0) return dosErrorOf(readError);
  ::fchmodat(AT_FDCWD, out.temporaryPath().c_str(), info.st_mode & 0777, 0);
  copyUserAttributes(from.c_str(), out.temporaryPath().c_str());
  if (!out.commit(replace)) return out.error() == EEXIST ? ERROR_ACCESS_DENIED : dosErrorOf(out.error());
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  ::utimensat(AT_FDCWD, to.c_str(), times, 0);
  return 0;
}

bool sameObject(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
}  // namespace

uint32_t DosQueryPathInfo(const char* path, uint32_t level, FILESTATUS3* buffer, std::size_t bufferBytes) {
  if (!path || !*path) return ERROR_FILE_NOT_FOUND;
  if (level != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  if (!buffer || bufferBytes < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
  struct stat info;
  if (!statThroughLinks(path, info)) return dosErrorOf(errno);
  std::memset(buffer, 0, sizeof *buffer);
  const std::string name = lastPathComponent(path);
  fillFileStatus(*buffer, info, fileAttributes(name, path, info));
  buffer->lastWriteTime = int64_t{info.st_mtime};
  return 0;
}

uint32_t DosCopy(const char* source, const char* target, uint32_t option) {
  if (!source || !target || !*target || option > DCPY_EXISTING) return ERROR_INVALID_PARAMETER;
  struct stat from;
  if (!statThroughLinks(source, from)) return dosErrorOf(errno);
  if (!S_ISREG(from.st_mode)) return ERROR_ACCESS_DENIED;
  const std::string to = destinationOf(source, target);
  struct stat existing;
  if (::lstat(to.c_str(), &existing) == 0) {
    if (option != DCPY_EXISTING) return ERROR_ACCESS_DENIED;
    // Replacing a file by itself would lose it; a link in its place is
    // replaced by a copy, and the file stays.
    if (sameObject(existing, from) || S_ISDIR(existing.st_mode)) return ERROR_ACCESS_DENIED;
  }
  return copyRegularFile(source, from, to, option == DCPY_EXISTING);
}

uint32_t DosMove(const char* source, const char* target) {
  if (!source || !target || !*source || !*target) return ERROR_INVALID_PARAMETER;
  struct stat from;
  if (::lstat(source, &from) != 0) return dosErrorOf(errno);
  const std::string to = destinationOf(source, target);
  if (exists(to)) return ERROR_ACCESS_DENIED;
  if (::renameat2(AT_FDCWD, source, AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno == EEXIST) return ERROR_ACCESS_DENIED;
  if (errno == EINVAL || errno == ENOSYS) {
    // A file system without a rename that never replaces: the check above
    // stands in.
    if (std::rename(source, to.c_str()) == 0) return 0;
  }
  if (errno != EXDEV) return dosErrorOf(errno);
  if (!S_ISREG(from.st_mode)) return ERROR_NOT_SAME_DEVICE;
  if (const uint32_t rc = copyRegularFile(source, from, to, false)) return rc;
  if (::unlink(source) != 0) {
    // The source stays where it was; the copy goes again.
    const int error = errno;
    ::unlink(to.c_str());
    return dosErrorOf(error);
  }
  return 0;
}
