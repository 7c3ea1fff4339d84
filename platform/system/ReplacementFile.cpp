#include "platform/system/ReplacementFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

#include "platform/system/BackgroundClose.h"

namespace {
constexpr std::size_t kBufferBytes = 1 << 18;
constexpr int kNameAttempts = 100;
constexpr int kMostLinks = 40;
constexpr std::size_t kStemBytes = 64;

std::atomic<const char*> failingStep{nullptr};
std::atomic<int> failingError{0};

// The error the test hook gives this step, or 0.
int injectedError(const char* step) {
  const char* failing = failingStep.load();
  return failing && std::strcmp(failing, step) == 0 ? failingError.load() : 0;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

std::string baseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names once its symbolic links are followed, so that a
// save through a link replaces the linked file and keeps the link. A link
// to nothing names the file it would point to.
bool followLinks(const std::string& path, std::string& resolved, int& error) {
  resolved = path;
  for (int hops = 0; hops < kMostLinks; ++hops) {
    struct stat st {};
    if (::lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> target(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(resolved.c_str(), target.data(), target.size());
    if (n < 0 || std::size_t(n) >= target.size()) {
      error = n < 0 ? errno : ENAMETOOLONG;
      return false;
    }
    const std::string link(target.data(), std::size_t(n));
    resolved = link.front() == '/' ? link : folderOf(resolved) + link;
  }
  error = ELOOP;
  return false;
}

// The temporary name's part taken from the target's: short enough that
// the whole name stays far inside the system's limit of a name, cut before
// a UTF-8 continuation byte.
std::string temporaryStem(const std::string& base) {
  if (base.size() <= kStemBytes) return base;
  std::size_t end = kStemBytes;
  while (end > 0 && (static_cast<unsigned char>(base[end]) & 0xC0) == 0x80) --end;
  return base.substr(0, end);
}
}  // namespace

void ReplacementFile::setFailureForTesting(const char* step, int error) {
  failingError = error;
  failingStep = step;
}

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::fail(int error) {
  if (error_ == 0) error_ = error;
  return false;
}

void ReplacementFile::discard() {
  if (pending_) {
    pending_ = false;
    opener_.join();
  }
  early_.clear();
  earlyBytes_ = 0;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

void ReplacementFile::restart() {
  discard();
  error_ = 0;
  writeProtected_ = false;
  stream_.clear();
  length_ = 0;
  besideError_ = 0;
}

bool ReplacementFile::open(const std::string& target, unsigned newFileMode, Links links) {
  restart();
  const bool made = create(target, newFileMode, links);
  madeFile_ = made;
  created_.store(true, std::memory_order_release);
  if (!made) return false;
  buffer_.start();
  return true;
}

void ReplacementFile::openSoon(const std::string& target, unsigned newFileMode) {
  restart();
  buffer_.start();
  created_ = false;
  try {
    opener_ = std::thread([this, target, newFileMode] {
      madeFile_ = create(target, newFileMode, Links::follow);
      created_.store(true, std::memory_order_release);
      created_.notify_all();
    });
    pending_ = true;
  } catch (const std::system_error&) {
    // Without a helper the file is made now.
    madeFile_ = create(target, newFileMode, Links::follow);
    created_.store(true, std::memory_order_release);
  }
}

bool ReplacementFile::opened() { return settle(); }

bool ReplacementFile::settle() {
  if (pending_) {
    pending_ = false;
    opener_.join();
    std::vector<Piece> early;
    early.swap(early_);
    earlyBytes_ = 0;
    for (const Piece& piece : early)
      if (fd_ >= 0 && !writeAllAt(piece.at, piece.bytes.data(), piece.bytes.size())) return false;
    // The stream goes on after the last piece or a reserved block.
    if (fd_ >= 0 && ::lseek(fd_, off_t(length_), SEEK_SET) < 0) return fail(errno);
  }
  return fd_ >= 0 || fail(EBADF);
}

bool ReplacementFile::create(const std::string& target, unsigned newFileMode, Links links) {
  if (const int e = injectedError("open")) return fail(e);
  int linkError = 0;
  if (links == Links::replace) target_ = target;
  else if (!followLinks(target, target_, linkError)) return fail(linkError);
  // A link replaced itself passes on neither permissions nor protection.
  struct stat existing {};
  const bool replaces = ::lstat(target_.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode);
  if (replaces && !S_ISREG(existing.st_mode)) return fail(EISDIR);
  // A file the user protected is not replaced, also where the permissions
  // would not stop this process.
  if (replaces && (::access(target_.c_str(), W_OK) != 0 || (existing.st_mode & 0222) == 0)) {
    writeProtected_ = true;
    return fail(EACCES);
  }
  // A hidden name beside the target; O_EXCL never reuses another file.
  std::random_device seed;
  std::mt19937 random(seed());
  const std::string prefix = folderOf(target_) + "." + temporaryStem(baseOf(target_)) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06x", unsigned(random() & 0xFFFFFF));
    const std::string name = prefix + suffix;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(newFileMode));
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail(errno);
    }
    if (replaces && ::fchmod(fd, existing.st_mode & 07777) != 0) {
      const int e = errno;
      ::close(fd);
      ::unlink(name.c_str());
      return fail(e);
    }
    fd_ = fd;
    temporary_ = name;
    return true;
  }
  return fail(EEXIST);
}

bool ReplacementFile::writeAll(const char* bytes, std::size_t count) {
  if (pending_ && !created_.load(std::memory_order_acquire) && earlyBytes_ + count <= kEarlyBytes) {
    if (early_.empty() || early_.back().at + early_.back().bytes.size() != length_) early_.push_back(Piece{length_, {}});
    early_.back().bytes.insert(early_.back().bytes.end(), bytes, bytes + count);
    earlyBytes_ += count;
    length_ += count;
    return true;
  }
  if (!settle()) return false;
  if (const int e = injectedError("write")) return fail(e);
  const std::size_t start = length_;
  while (count > 0) {
    const ssize_t written = ::write(fd_, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    bytes += written;
    length_ += std::size_t(written);
    count -= std::size_t(written);
  }
  // The disk starts on what is written while the rest is produced, so the
  // commit's fsync waits for less. Only a hint: fsync still decides.
  if (sync_) ::sync_file_range(fd_, off_t(start), off_t(length_ - start), SYNC_FILE_RANGE_WRITE);
  return true;
}

bool ReplacementFile::writeAt(std::size_t offset, const void* bytes, std::size_t count) {
  if (!stream_.flush() || !settle() || error_ != 0) return false;
  return writeAllAt(offset, static_cast<const char*>(bytes), count);
}

bool ReplacementFile::writeAllAt(std::size_t offset, const char* from, std::size_t count) {
  const int e = placeAll(offset, from, count);
  return e == 0 || fail(e);
}

int ReplacementFile::placeAll(std::size_t offset, const char* from, std::size_t count) const {
  if (const int e = injectedError("write")) return e;
  const std::size_t start = offset, length = count;
  while (count > 0) {
    const ssize_t written = ::pwrite(fd_, from, count, off_t(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    from += written;
    offset += std::size_t(written);
    count -= std::size_t(written);
  }
  if (sync_) ::sync_file_range(fd_, off_t(start), off_t(length), SYNC_FILE_RANGE_WRITE);
  return 0;
}

bool ReplacementFile::writeBeside(std::size_t offset, const void* bytes, std::size_t count) {
  created_.wait(false, std::memory_order_acquire);
  if (fd_ < 0) return false;
  const int e = placeAll(offset, static_cast<const char*>(bytes), count);
  if (e == 0) return true;
  int none = 0;
  besideError_.compare_exchange_strong(none, e);
  return false;
}

std::string ReplacementFile::createdTarget() const {
  created_.wait(false, std::memory_order_acquire);
  return madeFile_ ? target_ : std::string();
}

bool ReplacementFile::writtenState(int64_t& modified, int64_t& size) {
  if (!stream_.flush() || !settle() || error_ != 0) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return false;
  modified = int64_t(st.st_mtime);
  size = int64_t(st.st_size);
  return true;
}

bool ReplacementFile::skip(std::size_t count) {
  if (!stream_.flush()) return false;
  if (pending_) {
    // settle() places the stream after the reserved bytes.
    length_ += count;
    return true;
  }
  if (fd_ < 0) return fail(EBADF);
  if (error_ != 0) return false;
  if (::lseek(fd_, off_t(count), SEEK_CUR) < 0) return fail(errno);
  length_ += count;
  return true;
}

namespace {
// rename() that never replaces: where the file system has no such rename, a
// hard link, which fails on an existing name just the same.
int renameNew(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
}
}  // namespace

bool ReplacementFile::commit(bool replaceExisting) {
  const bool flushed = static_cast<bool>(stream_.flush());
  if (!settle()) return false;
  if (const int e = besideError_.load()) fail(e);
  bool ok = flushed && error_ == 0;
  if (ok && sync_) {
    if (const int e = injectedError("fsync")) ok = fail(e);
    else if (::fsync(fd_) != 0) ok = fail(errno);
  }
  int e = injectedError("close");
  if (::close(fd_) != 0 && e == 0) e = errno;
  fd_ = -1;
  if (e != 0) ok = fail(e);
  if (ok) {
    // The file replaced is let go on another thread: freeing its blocks in
    // the rename would hold up the caller (about a millisecond for a
    // picture of a few megabytes).
    const int replaced = replaceExisting ? ::open(target_.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW) : -1;
    if ((e = injectedError("rename")) != 0) ok = fail(e);
    else if ((replaceExisting ? std::rename(temporary_.c_str(), target_.c_str())
                              : renameNew(temporary_.c_str(), target_.c_str())) != 0)
      ok = fail(errno);
    closeInBackground(replaced);
  }
  if (!ok) {
    discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void ReplacementFile::Buffer::start() {
  bytes_.resize(kBufferBytes);
  setp(bytes_.data(), bytes_.data() + bytes_.size());
}

bool ReplacementFile::Buffer::drain() {
  const std::size_t used = std::size_t(pptr() - pbase());
  setp(bytes_.data(), bytes_.data() + bytes_.size());
  return used == 0 || file_.writeAll(bytes_.data(), used);
}

ReplacementFile::Buffer::int_type ReplacementFile::Buffer::overflow(int_type c) {
  if (bytes_.empty() || !drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize ReplacementFile::Buffer::xsputn(const char* s, std::streamsize n) {
  if (bytes_.empty()) return 0;
  const std::size_t room = std::size_t(epptr() - pptr());
  if (std::size_t(n) <= room) {
    std::memcpy(pptr(), s, std::size_t(n));
    pbump(int(n));
    return n;
  }
  if (!drain()) return 0;
  // Pieces as large as the buffer go straight to the file.
  if (std::size_t(n) >= bytes_.size()) return file_.writeAll(s, std::size_t(n)) ? n : 0;
  std::memcpy(pptr(), s, std::size_t(n));
  pbump(int(n));
  return n;
}

int ReplacementFile::Buffer::sync() { return !bytes_.empty() && drain() ? 0 : -1; }
