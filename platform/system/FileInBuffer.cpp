/*
 * Reads a file through pread alone, so the descriptor's own offset plays no part and the stream's
 * place is just start_ plus the distance from eback() to gptr(). Every refill, large read and seek
 * must therefore keep start_ and the get area in step. readAt uses nothing but the descriptor,
 * which is why other threads can call it during stream reads; open replaces that descriptor and so
 * must not overlap them.
 */
#include "platform/system/FileInBuffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

// At least one byte, since a refill into an empty buffer would read nothing and look like the end
// of the file.
FileInBuffer::FileInBuffer(std::size_t bufferBytes) : bytes_(std::max<std::size_t>(bufferBytes, 1)) {
  restartAt(0);
}

FileInBuffer::~FileInBuffer() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileInBuffer::open(const char* path) {
  if (fd_ >= 0) ::close(fd_);
  error_ = 0;
  restartAt(0);
  fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return false;
  }
  return true;
}

std::ptrdiff_t FileInBuffer::readAt(uint64_t offset, void* to, std::size_t count) const {
  if (fd_ < 0) return -1;
  auto* into = static_cast<char*>(to);
  std::size_t done = 0;
  while (done < count) {
    // An offset beyond what off_t can hold counts as past the end, instead of turning negative in
    // the cast.
    if (offset + done > uint64_t(std::numeric_limits<off_t>::max())) break;
    const ssize_t n = ::pread(fd_, into + done, count - done, off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes already placed in `to` by earlier rounds are not reported.
      return -1;
    }
    if (n == 0) break;
    done += std::size_t(n);
  }
  return std::ptrdiff_t(done);
}

void FileInBuffer::restartAt(uint64_t offset) {
  start_ = offset;
  setg(bytes_.data(), bytes_.data(), bytes_.data());
}

FileInBuffer::int_type FileInBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // Must be taken before start_ and the get area change, as it is computed from both.
  const uint64_t at = position();
  const std::ptrdiff_t n = readAt(at, bytes_.data(), bytes_.size());
  start_ = at;
  // At the end or on a failed read the buffer becomes empty but the position stays, so a later
  // call tries the same offset again. The stream sees both cases as end of file.
  setg(bytes_.data(), bytes_.data(), bytes_.data() + std::max<std::ptrdiff_t>(n, 0));
  if (n <= 0) return traits_type::eof();
  return traits_type::to_int_type(*gptr());
}

std::streamsize FileInBuffer::xsgetn(char* to, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    const std::streamsize held = egptr() - gptr();
    if (held > 0) {
      const std::streamsize n = std::min(held, count - done);
      std::memcpy(to + done, gptr(), std::size_t(n));
      gbump(int(n));
      done += n;
      continue;
    }
    // A piece at least as large as the buffer goes straight to the caller.
    if (std::size_t(count - done) >= bytes_.size()) {
      const uint64_t at = position();
      // readAt goes on until it has the full count, so a short result means the end or a failure
      // and no second round is needed.
      const std::ptrdiff_t n = readAt(at, to + done, std::size_t(count - done));
      restartAt(at + uint64_t(std::max<std::ptrdiff_t>(n, 0)));
      if (n > 0) done += n;
      break;
    }
    if (traits_type::eq_int_type(underflow(), traits_type::eof())) break;
  }
  return done;
}

std::streamsize FileInBuffer::showmanyc() {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  const uint64_t at = position();
  return uint64_t(st.st_size) > at ? std::streamsize(uint64_t(st.st_size) - at) : -1;
}

FileInBuffer::pos_type FileInBuffer::seekoff(off_type offset, std::ios_base::seekdir from,
                                             std::ios_base::openmode which) {
  if (fd_ < 0 || !(which & std::ios_base::in)) return pos_type(off_type(-1));
  off_type base = 0;
  if (from == std::ios_base::cur) {
    base = off_type(position());
  } else if (from == std::ios_base::end) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return pos_type(off_type(-1));
    base = off_type(st.st_size);
  }
  // Refuses an overflowing sum and a place before the start: base 10 with offset -20 gives -10. A
  // place past the end is accepted, and the next read there finds the end.
  if ((offset > 0 && base > std::numeric_limits<off_type>::max() - offset) || base + offset < 0)
    return pos_type(off_type(-1));
  const uint64_t target = uint64_t(base + offset);
  // A position inside the buffer keeps what it holds (tellg among them).
  if (target >= start_ && target <= start_ + uint64_t(egptr() - eback()))
    setg(eback(), eback() + (target - start_), egptr());
  else
    restartAt(target);
  return pos_type(off_type(target));
}

FileInBuffer::pos_type FileInBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}
