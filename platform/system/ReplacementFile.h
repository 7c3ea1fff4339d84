#pragma once
// A file written beside its target and renamed over it only when every byte
// has reached the disk, so a failed write never destroys the file it
// replaces. The temporary file is removed unless the commit succeeds.
//
// Threads: one object belongs to the thread that writes it; openSoon's
// helper thread has ended when opened(), commit() or the destructor
// returns. writeBeside and createdTarget alone may be called from another
// thread: writeBeside must have returned before commit() or the destructor
// is called, createdTarget before the destructor or the next open.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

class ReplacementFile {
public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // What a target that is a symbolic link stands for: the file it leads to,
  // so that a save through a link keeps the link, or the link itself, which
  // the commit then replaces, leaving the file it led to alone.
  enum class Links { follow, replace };
  // Creates the temporary file in the folder of the target (of the file it
  // links to, for a symbolic link followed), with the target's permissions
  // when it exists, else `newFileMode` less the umask. A target without
  // write permission is refused. False on failure, with the reason in
  // error().
  bool open(const std::string& target, unsigned newFileMode = 0666, Links links = Links::follow);
  // As open, with the temporary file created on a helper thread while the
  // caller writes: what is written before it exists is kept in memory (a
  // write beyond kEarlyBytes waits for it). opened() tells how it ended.
  void openSoon(const std::string& target, unsigned newFileMode = 0666);
  // Waits for the file that openSoon creates: false when open would have
  // failed, with error() and targetWriteProtected() as open sets them.
  // True after a successful open.
  bool opened();
  static constexpr std::size_t kEarlyBytes = std::size_t(16) << 20;
  // Buffered output to the temporary file; a failed write sets its bad bit.
  std::ostream& stream() { return stream_; }
  // Flushes the stream and writes `count` bytes at `offset` of the
  // temporary file, over bytes written before (a block whose contents are
  // known last). False on failure, as a failed write of the stream.
  bool writeAt(std::size_t offset, const void* bytes, std::size_t count);
  // Flushes the stream and leaves the next `count` bytes of the temporary
  // file unwritten (they read as zeros), for writeAt to fill: unlike
  // written placeholders they never go to the disk twice. False on
  // failure, as a failed write of the stream.
  bool skip(std::size_t count);
  // Writes `count` bytes at `offset`, in a place that skip() reserved,
  // from a thread other than the stream's writer, so a block made beside
  // the stream reaches the file (and the disk starts on it) before the
  // commit. Waits for the file that openSoon creates. False when there is
  // no file or the write failed; a failed write also fails the commit.
  bool writeBeside(std::size_t offset, const void* bytes, std::size_t count);
  // Flushes, syncs and closes the temporary file and renames it over the
  // target. False when any step failed; the target is then unchanged.
  // Without `replaceExisting` an existing target fails the commit (EEXIST).
  bool commit(bool replaceExisting = true);
  // A file that may be lost in a crash (a cache) is committed without
  // waiting for the disk: readers still never see half of it.
  void skipSync() { sync_ = false; }
  // The errno of the first failed step.
  int error() const { return error_; }
  // open refused a target that the user has write-protected.
  bool targetWriteProtected() const { return writeProtected_; }
  const std::string& temporaryPath() const { return temporary_; }
  // The file that commit replaces (its symbolic links followed), once
  // opened() answered true.
  const std::string& targetPath() const { return target_; }
  // The same from another thread: waits for the file that openSoon
  // creates, as writeBeside does; empty when none could be made.
  std::string createdTarget() const;
  // Flushes the stream and gives the modification time (in seconds) and
  // the size of the temporary file as written so far; false on failure.
  bool writtenState(int64_t& modified, int64_t& size);

  // Makes the next calls of a step fail with `error` as the system would:
  // "open", "write", "fsync", "close" or "rename" (null for none).
  static void setFailureForTesting(const char* step, int error);

private:
  class Buffer : public std::streambuf {
  public:
    explicit Buffer(ReplacementFile& file) : file_(file) {}
    void start();

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    bool drain();
    ReplacementFile& file_;
    std::vector<char> bytes_;
  };

  // Discards what an earlier open left and clears the errors and length.
  void restart();
  // Everything of open but the stream's buffer.
  bool create(const std::string& target, unsigned newFileMode, Links links);
  // Ends a pending openSoon and writes what was kept meanwhile; false when
  // there is no file.
  bool settle();
  bool writeAll(const char* bytes, std::size_t count);
  bool writeAllAt(std::size_t offset, const char* bytes, std::size_t count);
  // pwrite of every byte: 0, or the errno of the failure.
  int placeAll(std::size_t offset, const char* bytes, std::size_t count) const;
  bool fail(int error);
  void discard();

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  int error_ = 0;
  bool writeProtected_ = false;
  bool sync_ = true;
  std::size_t length_ = 0;  // bytes written to the temporary file
  // While openSoon's helper runs it alone touches the file's fields above
  // (but length_); the writer keeps its pieces, each at its offset.
  struct Piece {
    std::size_t at;
    std::vector<char> bytes;
  };
  std::thread opener_;
  bool pending_ = false;
  // The helper has ended (at once without one); fd_ is then set, and
  // stays until commit or discard.
  std::atomic<bool> created_{true};
  bool madeFile_ = false;  // set before created_, by whoever made the file
  std::atomic<int> besideError_{0};  // of writeBeside
  std::vector<Piece> early_;
  std::size_t earlyBytes_ = 0;
  Buffer buffer_{*this};
  std::ostream stream_{&buffer_};
};
