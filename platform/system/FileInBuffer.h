#pragma once
// A file opened for reading as a buffered input stream buffer that can also
// read at any offset without moving the stream: readers on several threads
// take their pieces straight from the file, none waiting for another.
//
// Threads: the stream side belongs to the thread that reads the stream;
// readAt may be called from any thread at once, also while that thread
// reads.
#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <vector>

class FileInBuffer : public std::streambuf {
public:
  explicit FileInBuffer(std::size_t bufferBytes = std::size_t(1) << 20);
  ~FileInBuffer() override;
  FileInBuffer(const FileInBuffer&) = delete;
  FileInBuffer& operator=(const FileInBuffer&) = delete;

  // Opens `path` for reading; false with the reason in error().
  bool open(const char* path);
  bool isOpen() const { return fd_ >= 0; }
  int error() const { return error_; }

  // Reads up to `count` bytes at `offset` into `to`: the count read, fewer
  // at the end of the file, or -1 when the system fails the read.
  std::ptrdiff_t readAt(uint64_t offset, void* to, std::size_t count) const;

protected:
  int_type underflow() override;
  std::streamsize xsgetn(char* to, std::streamsize count) override;
  std::streamsize showmanyc() override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
  // The file offset of the next byte the stream gives.
  uint64_t position() const { return start_ + uint64_t(gptr() - eback()); }
  // Empties the buffer, so the stream goes on at `offset`.
  void restartAt(uint64_t offset);

  int fd_ = -1;
  int error_ = 0;
  uint64_t start_ = 0;  // the file offset of eback()
  std::vector<char> bytes_;
};
