#include "imagestore/TileCodec.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <system_error>
#include <thread>
#include <cstdint>

#include <libdeflate.h>
#include <zlib.h>

#include "imagestore/BlockIo.h"

#include "platform/base/ParallelBatch.h"
#include "platform/base/IThread.h"
#include "platform/base/WorkerThread.h"
#include "platform/system/FileInBuffer.h"

namespace {
// Compressed tiles waiting to be written, for each thread: on a loaded
// machine the writing thread may lose its processor for many milliseconds,
// and workers that find the ring full sleep and lose theirs; 16 a thread
// left a save at 0.6 of the plain compress loop there, 128 keeps it level.
// The whole ring stays below 32 MiB of slots.
constexpr std::size_t kRingPerWorker = 128;
constexpr std::size_t kMostSlots = 2048;

std::size_t workerCount() { return IThread::processorCount(); }

// A tile record's index and length.
constexpr std::size_t kRecordHeaderBytes = 8;

bool compressOne(const void* tile, std::size_t tileBytes, uint8_t* out, std::size_t outBytes, std::size_t& length) {
  uLongf size = static_cast<uLongf>(outBytes);
  const int rc = compress(out, &size, static_cast<const Bytef*>(tile), static_cast<uLong>(tileBytes));
  length = size;
  return rc == Z_OK;
}

void swapEveryWord(void* tile, std::size_t bytes) {
  auto* words = static_cast<uint32_t*>(tile);
  for (std::size_t k = 0; k < bytes / 4; ++k) words[k] = __builtin_bswap32(words[k]);
}

}  // namespace

WorkerTeam::WorkerTeam(std::size_t workers) {
  for (std::size_t k = 0; k < workers; ++k) {
    pthread_t worker;
    if (const int error = startWorkerThread(worker, workerMain, this)) {
      // A thread the system refuses: the ones started end before the error
      // is passed on.
      stop();
      throw std::system_error(error, std::generic_category(), "pthread_create");
    }
    workers_.push_back(worker);
  }
}

void* WorkerTeam::workerMain(void* team) {
  static_cast<WorkerTeam*>(team)->work();
  return nullptr;
}

WorkerTeam::~WorkerTeam() { stop(); }

void WorkerTeam::stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  started_.notify_all();
  for (const pthread_t worker : workers_) pthread_join(worker, nullptr);
  workers_.clear();
}

void WorkerTeam::start(std::size_t count, std::function<void(std::size_t)> job) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    job_ = std::move(job);
    count_ = count;
    next_ = 0;
    ++batch_;
  }
  started_.notify_all();
}

void WorkerTeam::wait() {
  std::unique_lock<std::mutex> guard(lock_);
  help(guard);
  done_.wait(guard, [&] { return (stopping_ || next_ >= count_) && running_ == 0; });
}

void WorkerTeam::help(std::unique_lock<std::mutex>& guard) {
  // Jobs are taken under the lock, so no job of a finished batch is ever
  // taken again once the next batch has started.
  while (!stopping_ && next_ < count_) {
    const std::size_t k = next_++;
    ++running_;
    guard.unlock();
    job_(k);
    guard.lock();
    if (--running_ == 0) done_.notify_all();
  }
}

void WorkerTeam::work() {
  std::unique_lock<std::mutex> guard(lock_);
  std::size_t seen = 0;
  for (;;) {
    started_.wait(guard, [&] { return stopping_ || (batch_ != seen && next_ < count_); });
    if (stopping_) return;
    seen = batch_;
    help(guard);
  }
}

void compressTiles(const std::vector<StoredTile>& tiles, std::size_t tileBytes, std::size_t outputLimit,
                   const CompressedTileSink& sink) {
  const std::size_t workers = std::min(workerCount(), tiles.size());
  if (workers <= 1) {
    std::vector<uint8_t> data(outputLimit);
    for (const StoredTile& tile : tiles) {
      std::size_t length = 0;
      const bool ok = compressOne(tile.data, tileBytes, data.data(), data.size(), length);
      sink(tile.index, ok ? data.data() : nullptr, length, ok);
    }
    return;
  }
  // Tile k is compressed into slot k % ring, once tile k - ring is written.
  // The caller writes the tiles in order and, while the next one is not
  // ready, compresses one of those the ring has room for, so it waits only
  // for the last tiles; a worker waits only when the ring is full.
  struct alignas(64) Slot {
    std::unique_ptr<uint8_t[]> data;
    std::size_t length = 0;
    bool ok = false;
    std::atomic<uint32_t> holds{0};  // k + 1 once tile k is in it
  };
  // No zlib stream is longer than compressBound, so a smaller limit than
  // outputLimit changes no result.
  const std::size_t slotBytes = std::min<std::size_t>(outputLimit, compressBound(static_cast<uLong>(tileBytes)));
  std::vector<Slot> ring(std::min({tiles.size(), kRingPerWorker * workers, kMostSlots}));
  for (Slot& slot : ring) slot.data = std::make_unique_for_overwrite<uint8_t[]>(slotBytes);
  const std::size_t ringSize = ring.size();
  std::atomic<uint32_t> written{0};
  auto compressTile = [&](uint32_t k) {
    for (uint32_t w; (w = written.load(std::memory_order_acquire)) + ringSize <= k;) written.wait(w);
    if (written.load(std::memory_order_relaxed) == UINT32_MAX) return;
    Slot& slot = ring[k % ringSize];
    slot.ok = compressOne(tiles[k].data, tileBytes, slot.data.get(), slotBytes, slot.length);
    slot.holds.store(k + 1, std::memory_order_release);
    slot.holds.notify_one();
  };
  ParallelBatch batch(static_cast<uint32_t>(tiles.size()), IndexJob(compressTile), static_cast<uint32_t>(workers));
  try {
    for (uint32_t k = 0; k < tiles.size(); ++k) {
      const Slot& slot = ring[k % ringSize];
      while (slot.holds.load(std::memory_order_acquire) != k + 1 &&
             batch.runOne(static_cast<uint32_t>(std::min<std::size_t>(k + ringSize, UINT32_MAX)))) {
      }
      for (uint32_t h; (h = slot.holds.load(std::memory_order_acquire)) != k + 1;) slot.holds.wait(h);
      sink(tiles[k].index, slot.ok ? slot.data.get() : nullptr, slot.length, slot.ok);
      // Workers wait for the ring only when it is full.
      written.store(k + 1, std::memory_order_release);
      if (k + 1 + ringSize <= tiles.size()) written.notify_all();
    }
  } catch (...) {
    // Every waiting worker wakes, sees the stop and leaves its tile.
    batch.stop();
    written.store(UINT32_MAX);
    written.notify_all();
    batch.finish();
    throw;
  }
  batch.finish();
}

namespace {
// Each thread's decompressor, made for its first stream and freed when the
// thread ends; null when it could not be made.
libdeflate_decompressor* threadDecompressor() {
  struct Owner {
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    ~Owner() {
      if (decompressor) libdeflate_free_decompressor(decompressor);
    }
  };
  thread_local Owner owner;
  return owner.decompressor;
}
}  // namespace

// libdeflate reads the streams that zlib's uncompress accepts (bytes after
// the stream's end are ignored by both) about twice as fast; without
// a decompressor zlib expands the stream.
bool expandTile(const uint8_t* data, std::size_t length, void* tile, std::size_t tileBytes) {
  if (length == 0) return false;
  if (libdeflate_decompressor* decompressor = threadDecompressor())
    return libdeflate_zlib_decompress(decompressor, data, length, tile, tileBytes, nullptr) == LIBDEFLATE_SUCCESS;
  uLongf size = static_cast<uLongf>(tileBytes);
  const int rc = uncompress(static_cast<Bytef*>(tile), &size, data, static_cast<uLong>(length));
  return rc == Z_OK && size == tileBytes;
}

namespace {
thread_local TileExpander* currentExpander = nullptr;

// Takes a lock that is held only for short copies: spinning a while costs
// less than sleeping and waking, which on a loaded machine can take longer
// than the copy it waits for.
void lockSoon(std::unique_lock<std::mutex>& guard) {
  for (int k = 0; k < 2000; ++k) {
    if (guard.try_lock()) return;
    __builtin_ia32_pause();
  }
  guard.lock();
}

std::size_t threadsFor(std::size_t records) { return std::max<std::size_t>(1, std::min(workerCount(), records)); }
}  // namespace

TileExpander::TileExpander(std::size_t records)
    : buffers_(threadsFor(records)) {}

TileExpander::~TileExpander() {
  ending_.store(true, std::memory_order_release);
  blocks_.fetch_add(1, std::memory_order_release);
  blocks_.notify_all();
  for (const pthread_t thread : team_) pthread_join(thread, nullptr);
}

namespace {
// How long a thread of the team spins for the next block before it sleeps:
// the caller reads a record and a block header between two blocks, and a
// thread woken from sleep may wait for a processor far longer than that.
constexpr auto kSpinForBlock = std::chrono::milliseconds(2);

// Waits until `value` differs from `old`: spinning first, yielding the
// processor to whatever else may run on it, then sleeping.
void awaitChange(const std::atomic<uint32_t>& value, uint32_t old) {
  for (int k = 0; k < 64; ++k) {
    if (value.load(std::memory_order_acquire) != old) return;
    __builtin_ia32_pause();
  }
  const auto until = std::chrono::steady_clock::now() + kSpinForBlock;
  while (value.load(std::memory_order_acquire) == old) {
    if (std::chrono::steady_clock::now() > until) {
      value.wait(old, std::memory_order_acquire);
      return;
    }
    std::this_thread::yield();
  }
}
}  // namespace

void TileExpander::startTeam() {
  teamStarted_ = true;
  team_.reserve(buffers_.size() - 1);
  for (std::size_t k = 1; k < buffers_.size(); ++k) {
    pthread_t thread;
    if (startWorkerThread(thread, teamMain, this) != 0) {
      // A thread the system refuses: the others and the caller read its
      // share, and the first block waits for no more.
      busy_.fetch_sub(uint32_t(buffers_.size() - k), std::memory_order_acq_rel);
      break;
    }
    team_.push_back(thread);
  }
}

void* TileExpander::teamMain(void* expander) {
  auto* self = static_cast<TileExpander*>(expander);
  // Each thread of the team has a buffer of its own; 0 is the caller's.
  self->serve(self->joined_.fetch_add(1, std::memory_order_relaxed) + 1);
  return nullptr;
}

void TileExpander::serve(std::size_t thread) {
  uint32_t seen = 0;
  for (;;) {
    awaitChange(blocks_, seen);
    if (ending_.load(std::memory_order_acquire)) return;
    seen = blocks_.load(std::memory_order_acquire);
    readShare(thread);
    if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) busy_.notify_one();
  }
}

void TileExpander::readShare(std::size_t thread) {
  if (file_) readPositioned(thread);
  else readRecords(thread);
}

TileExpander* TileExpander::current() { return currentExpander; }

TileExpander::Scope::Scope(TileExpander& expander) : previous_(currentExpander) { currentExpander = &expander; }
TileExpander::Scope::~Scope() { currentExpander = previous_; }

TileExpander::Outcome TileExpander::readBlock(std::istream& in, const Block& block) {
  if (block.stored == 0) return Outcome::kRead;
  in_ = &in;
  block_ = block;
  stopped_ = false;
  firstFailure_ = block.stored;
  failure_ = Outcome::kRead;
  error_ = nullptr;
  file_ = dynamic_cast<const FileInBuffer*>(in.rdbuf());
  uint64_t start = 0;
  if (file_) {
    const std::istream::pos_type at = in.tellg();
    if (at == std::istream::pos_type(-1)) file_ = nullptr;
    else start = uint64_t(std::streamoff(at));
  }
  // Of more records than tile indexes, the one after the last index is bad
  // whatever it holds: none after it can matter.
  records_ = uint32_t(std::min<uint64_t>(block.stored, uint64_t(block.tileCount) + 1));
  const std::size_t bufferBytes = file_ ? 2 * kRecordHeaderBytes + block.longestStream : block.longestStream;
  for (std::vector<uint8_t>& buffer : buffers_)
    if (buffer.size() < bufferBytes) buffer.resize(bufferBytes);
  if (file_) {
    claimed_ = 0;
    known_ = 0;
    offsets_ = std::make_unique<std::atomic<uint64_t>[]>(std::size_t(records_) + 1);
    offsets_[0] = start;
    owners_ = std::make_unique<std::atomic<uint32_t>[]>(block.tileCount);
    spare_.resize(buffers_.size());
  } else {
    next_ = 0;
    seen_.assign(block.tileCount, false);
  }
  // The team, started at the first block, serves every block after it;
  // the caller reads too. Each thread of the team joins the first block as
  // soon as it runs, while the caller starts the others.
  const bool first = !teamStarted_;
  busy_.store(uint32_t(first ? buffers_.size() : team_.size() + 1), std::memory_order_relaxed);
  blocks_.fetch_add(1, std::memory_order_release);
  blocks_.notify_all();
  if (first) startTeam();
  readShare(0);
  if (busy_.fetch_sub(1, std::memory_order_acq_rel) != 1)
    for (uint32_t busy; (busy = busy_.load(std::memory_order_acquire)) != 0;) awaitChange(busy_, busy);
  if (file_ && firstFailure_ == block.stored) {
    // Every record's header gave the next one's place; the stream goes on
    // after the last.
    while (known_ < records_ && firstFailure_ == block.stored) scanNext();
    if (firstFailure_ == block.stored) in.seekg(std::streamoff(offsets_[records_].load()));
  }
  in_ = nullptr;
  file_ = nullptr;
  offsets_.reset();
  owners_.reset();
  if (error_) std::rethrow_exception(error_);
  return failure_;
}

bool TileExpander::recordFits(uint32_t index, uint32_t length) const {
  return index < block_.tileCount && length != 0 && length <= block_.longestStream;
}

void TileExpander::learnNext(uint32_t number, uint64_t next) {
  if (known_.load(std::memory_order_acquire) != number) return;
  // Each place is set once: a thread that learnt it too is late and changes
  // nothing.
  uint64_t unknown = 0;
  offsets_[number + 1].compare_exchange_strong(unknown, next, std::memory_order_acq_rel);
  uint32_t expected = number;
  known_.compare_exchange_strong(expected, number + 1, std::memory_order_acq_rel);
}

void TileExpander::scanNext() {
  const uint32_t number = known_.load(std::memory_order_acquire);
  if (number >= records_) return;
  const uint64_t at = offsets_[number].load(std::memory_order_relaxed);
  uint8_t header[kRecordHeaderBytes];
  if (file_->readAt(at, header, sizeof header) != std::ptrdiff_t(sizeof header)) {
    failed(number, Outcome::kBadRecord, nullptr);
    return;
  }
  const uint32_t index = readField(header, 0), length = readField(header, 4);
  if (!recordFits(index, length)) {
    failed(number, Outcome::kBadRecord, nullptr);
    return;
  }
  learnNext(number, at + kRecordHeaderBytes + length);
}

bool TileExpander::ownTile(uint32_t number, uint32_t index, bool& taken) {
  std::atomic<uint32_t>& owner = owners_[index];
  uint32_t held = owner.load(std::memory_order_relaxed);
  do {
    if (held != 0 && held <= number) return false;
  } while (!owner.compare_exchange_weak(held, number + 1, std::memory_order_relaxed));
  taken = held == 0;
  if (!taken) failed(held - 1, Outcome::kBadRecord, nullptr);
  return true;
}

void TileExpander::readPositioned(std::size_t thread) {
  uint8_t* data = buffers_[thread].data();
  const std::size_t longest = kRecordHeaderBytes + block_.longestStream;
  for (;;) {
    const uint32_t number = claimed_.fetch_add(1, std::memory_order_relaxed);
    // A record after the first bad one does not matter; every one before
    // it is read by the thread that took its number.
    if (number >= records_ || number >= firstFailure_.load(std::memory_order_acquire)) return;
    // One thread at a time reads the headers up to this record: the others
    // would read the same ones, and one system call each costs more than
    // the wait.
    uint32_t known = 0;
    for (int waits = 0; (known = known_.load(std::memory_order_acquire)) < number; ++waits) {
      if (number >= firstFailure_.load(std::memory_order_acquire)) return;
      if (!scanning_.exchange(true, std::memory_order_acquire)) {
        scanNext();
        scanning_.store(false, std::memory_order_release);
      } else if (waits < 64) {
        __builtin_ia32_pause();
      } else {
        std::this_thread::yield();
      }
    }
    const uint64_t at = offsets_[number].load(std::memory_order_relaxed);
    // Once the next record's place is known, so is this one's length. The
    // next record's header is read too: the thread that takes it then
    // rarely has to look for the one after it.
    std::size_t want = longest + kRecordHeaderBytes;
    if (known > number) {
      const uint64_t next = offsets_[number + 1].load(std::memory_order_relaxed);
      if (next > at && next - at <= longest) want = std::size_t(next - at) + kRecordHeaderBytes;
    }
    const std::ptrdiff_t got = file_->readAt(at, data, want);
    if (got < std::ptrdiff_t(kRecordHeaderBytes)) {
      failed(number, Outcome::kBadRecord, nullptr);
      return;
    }
    const uint32_t index = readField(data, 0), length = readField(data, 4);
    if (!recordFits(index, length)) {
      failed(number, Outcome::kBadRecord, nullptr);
      return;
    }
    const uint64_t next = at + kRecordHeaderBytes + length;
    learnNext(number, next);
    if (number + 1 < records_ && std::size_t(got) >= 2 * kRecordHeaderBytes + length) {
      const uint8_t* after = data + kRecordHeaderBytes + length;
      const uint32_t nextLength = readField(after, 4);
      if (recordFits(readField(after, 0), nextLength)) learnNext(number + 1, next + kRecordHeaderBytes + nextLength);
    }
    bool taken = false;
    if (!ownTile(number, index, taken)) {
      failed(number, Outcome::kBadRecord, nullptr);
      return;
    }
    if (std::size_t(got) < kRecordHeaderBytes + length) {
      failed(number, Outcome::kShortData, nullptr);
      return;
    }
    void* tile = nullptr;
    if (taken) {
      try {
        tile = block_.adopt(block_.table, index);
      } catch (...) {
        failed(number, Outcome::kBadData, std::current_exception());
        return;
      }
    } else {
      // A later record holds the index and fails the block; whether this
      // one's data is sound still decides which record is named.
      try {
        spare_[thread].resize(block_.tileBytes);
      } catch (...) {
        failed(number, Outcome::kBadData, std::current_exception());
        return;
      }
      tile = spare_[thread].data();
    }
    if (!expandTile(data + kRecordHeaderBytes, length, tile, block_.tileBytes)) {
      failed(number, Outcome::kBadData, nullptr);
      return;
    }
    if (taken && block_.swapWords) swapEveryWord(tile, block_.tileBytes);
  }
}

void TileExpander::readRecords(std::size_t thread) {
  uint8_t* data = buffers_[thread].data();
  while (!stopped_.load(std::memory_order_relaxed)) {
    uint32_t number = 0, index = 0, length = 0;
    void* tile = nullptr;
    {
      std::unique_lock<std::mutex> guard(readLock_, std::defer_lock);
      lockSoon(guard);
      if (stopped_.load(std::memory_order_relaxed) || next_ >= block_.stored) return;
      number = next_++;
      uint8_t record[8];
      Outcome bad = Outcome::kRead;
      try {
        if (!readBytes(*in_, record, sizeof record)) {
          bad = Outcome::kBadRecord;
        } else {
          index = readField(record, 0);
          length = readField(record, 4);
          if (index >= block_.tileCount || seen_[index] || length == 0 || length > block_.longestStream)
            bad = Outcome::kBadRecord;
          else if (!readBytes(*in_, data, length))
            bad = Outcome::kShortData;
          else
            seen_[index] = true;
        }
      } catch (...) {
        failed(number, Outcome::kBadRecord, std::current_exception());
        return;
      }
      if (bad != Outcome::kRead) {
        failed(number, bad, nullptr);
        return;
      }
      // Taken here, the tile's pool is never contended by the readers.
      try {
        tile = block_.adopt(block_.table, index);
      } catch (...) {
        failed(number, Outcome::kBadData, std::current_exception());
        return;
      }
    }
    if (!expandTile(data, length, tile, block_.tileBytes)) {
      failed(number, Outcome::kBadData, nullptr);
      return;
    }
    if (block_.swapWords) swapEveryWord(tile, block_.tileBytes);
  }
}

void TileExpander::failed(uint32_t number, Outcome outcome, std::exception_ptr error) {
  // Every record before this one is read; none after it matters.
  stopped_ = true;
  std::lock_guard<std::mutex> guard(failureLock_);
  if (number >= firstFailure_.load(std::memory_order_relaxed)) return;
  firstFailure_.store(number, std::memory_order_release);
  failure_ = outcome;
  error_ = std::move(error);
}
