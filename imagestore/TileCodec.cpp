#include "imagestore/TileCodec.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <zlib.h>

#include "platform/base/IThread.h"

namespace {
// Compressed tiles waiting to be written, for each thread: enough that a
// worker never waits for the caller, few enough that the buffers stay small.
constexpr std::size_t kRingPerWorker = 16;
// Record buffers of the expander's ring for each thread: the caller reads
// far faster than one thread expands, and a deep ring keeps the workers fed
// while the caller is off the processor on a busy machine. The cap holds the
// ring to about 34 MB of data on any number of cores.
constexpr std::size_t kSlotsPerThread = 128;
constexpr std::size_t kMostSlots = 2048;

std::size_t workerCount() { return IThread::processorCount(); }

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
  try {
    for (std::size_t k = 0; k < workers; ++k) workers_.emplace_back([this] { work(); });
  } catch (...) {
    // A thread the system refuses: the ones started end before the error
    // is passed on.
    stop();
    throw;
  }
}

WorkerTeam::~WorkerTeam() { stop(); }

void WorkerTeam::stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  started_.notify_all();
  for (auto& worker : workers_) worker.join();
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
  // Tile k is compressed into slot k % ring by the first free worker, as
  // soon as tile k - ring is written; the caller writes the tiles in order,
  // waiting only for the next one. No batch ends with workers idle.
  struct alignas(64) Slot {
    std::unique_ptr<uint8_t[]> data;
    std::size_t length = 0;
    bool ok = false;
    std::atomic<uint32_t> holds{0};  // k + 1 once tile k is in it
  };
  // No zlib stream is longer than compressBound, so a smaller limit than
  // outputLimit changes no result.
  const std::size_t slotBytes = std::min<std::size_t>(outputLimit, compressBound(static_cast<uLong>(tileBytes)));
  std::vector<Slot> ring(std::min(tiles.size(), kRingPerWorker * workers));
  for (Slot& slot : ring) slot.data = std::make_unique_for_overwrite<uint8_t[]>(slotBytes);
  const std::size_t ringSize = ring.size();
  std::atomic<uint32_t> written{0};
  std::atomic<bool> stopped{false};
  WorkerTeam team(workers);
  team.start(tiles.size(), [&](std::size_t k) {
    for (uint32_t w; (w = written.load(std::memory_order_acquire)) + ringSize <= k;) written.wait(w);
    if (stopped.load()) return;
    Slot& slot = ring[k % ringSize];
    slot.ok = compressOne(tiles[k].data, tileBytes, slot.data.get(), slotBytes, slot.length);
    slot.holds.store(static_cast<uint32_t>(k + 1), std::memory_order_release);
    slot.holds.notify_one();
  });
  try {
    for (std::size_t k = 0; k < tiles.size(); ++k) {
      const Slot& slot = ring[k % ringSize];
      for (uint32_t h; (h = slot.holds.load(std::memory_order_acquire)) != k + 1;) slot.holds.wait(h);
      sink(tiles[k].index, slot.ok ? slot.data.get() : nullptr, slot.length, slot.ok);
      written.store(static_cast<uint32_t>(k + 1), std::memory_order_release);
      written.notify_all();
    }
  } catch (...) {
    // Every waiting worker wakes, sees the stop and leaves its tile.
    stopped.store(true);
    written.store(UINT32_MAX);
    written.notify_all();
    team.wait();
    throw;
  }
  team.wait();
}

bool expandTile(const uint8_t* data, std::size_t length, void* tile, std::size_t tileBytes) {
  if (length == 0) return false;
  uLongf size = static_cast<uLongf>(tileBytes);
  const int rc = uncompress(static_cast<Bytef*>(tile), &size, data, static_cast<uLong>(length));
  return rc == Z_OK && size == tileBytes;
}

namespace {
thread_local TileExpander* currentExpander = nullptr;
}

TileExpander::TileExpander(std::size_t records) {
  const std::size_t threads = std::max<std::size_t>(1, std::min(workerCount(), records));
  slots_ = std::vector<Slot>(std::max<std::size_t>(1, std::min({kSlotsPerThread * threads, kMostSlots, records})));
  for (std::size_t k = 0; k < slots_.size(); ++k) slots_[k].freeFor.store(static_cast<uint32_t>(k));
  try {
    for (std::size_t k = 1; k < threads; ++k) workers_.emplace_back([this] { work(); });
  } catch (...) {
    close();
    throw;
  }
}

// After an exception records may be left: the workers expand them and end.
TileExpander::~TileExpander() { close(); }

TileExpander* TileExpander::current() { return currentExpander; }

TileExpander::Scope::Scope(TileExpander& expander) : previous_(currentExpander) { currentExpander = &expander; }
TileExpander::Scope::~Scope() { currentExpander = previous_; }

void TileExpander::close() {
  added_.value.fetch_or(kClosed, std::memory_order_release);
  added_.value.notify_all();
  for (auto& worker : workers_) worker.join();
  workers_.clear();
}

void TileExpander::beginBlock() {
  blockStart_ = added_.value.load(std::memory_order_relaxed) & ~kClosed;
  std::lock_guard<std::mutex> guard(failureLock_);
  firstFailure_ = kClosed;
  firstError_ = nullptr;
}

uint8_t* TileExpander::reserve(std::size_t length) {
  const uint32_t number = added_.value.load(std::memory_order_relaxed);
  Slot& slot = slots_[number % slots_.size()];
  helpUntil([&] { return slot.freeFor.load(std::memory_order_acquire) == number; });
  if (slot.capacity < length) {
    slot.data = std::make_unique_for_overwrite<uint8_t[]>(length);
    slot.capacity = length;
  }
  return slot.data.get();
}

void TileExpander::add(std::size_t length, Adopt adopt, void* table, uint32_t index, std::size_t tileBytes,
                       bool swapWords) {
  const uint32_t number = added_.value.load(std::memory_order_relaxed);
  Slot& slot = slots_[number % slots_.size()];
  slot.length = length;
  slot.adopt = adopt;
  slot.table = table;
  slot.index = index;
  slot.tileBytes = tileBytes;
  slot.swapWords = swapWords;
  // Sequentially consistent with the worker's count of itself as idle and
  // its look at added_: either it sees this record or the caller sees it.
  added_.value.store(number + 1);
  wakeOne();
}

void TileExpander::wakeOne() {
  // One wake at a time: a wake costs more than reading a record, and the
  // worker woken wakes the next one while records wait.
  if (idle_.value.load() > 0 && waking_.value.load() == 0 && waking_.value.exchange(1) == 0)
    added_.value.notify_one();
}

void TileExpander::drain() noexcept {
  const uint32_t added = added_.value.load(std::memory_order_relaxed) & ~kClosed;
  helpUntil([&] { return expanded_.value.load(std::memory_order_acquire) == added; });
}

std::size_t TileExpander::finish() {
  drain();
  std::lock_guard<std::mutex> guard(failureLock_);
  if (firstFailure_ == kClosed) return npos;
  if (firstError_) std::rethrow_exception(firstError_);
  return firstFailure_ - blockStart_;
}

bool TileExpander::claim(uint32_t& number) {
  number = taken_.value.load(std::memory_order_relaxed);
  while (number < (added_.value.load(std::memory_order_acquire) & ~kClosed)) {
    if (taken_.value.compare_exchange_weak(number, number + 1, std::memory_order_relaxed)) return true;
  }
  return false;
}

void TileExpander::expand(uint32_t number) {
  Slot& slot = slots_[number % slots_.size()];
  void* tile = nullptr;
  try {
    tile = slot.adopt(slot.table, slot.index);
  } catch (...) {
    failed(number, std::current_exception());
  }
  if (tile) {
    const bool ok = expandTile(slot.data.get(), slot.length, tile, slot.tileBytes);
    if (ok && slot.swapWords) swapEveryWord(tile, slot.tileBytes);
    if (!ok) failed(number, nullptr);
  }
  slot.freeFor.store(number + static_cast<uint32_t>(slots_.size()), std::memory_order_release);
  // Sequentially consistent with the caller's flag and its look at the
  // count, as in add.
  expanded_.value.fetch_add(1);
  if (callerWaiting_.value.load()) expanded_.value.notify_one();
}

void TileExpander::failed(uint32_t number, std::exception_ptr error) {
  std::lock_guard<std::mutex> guard(failureLock_);
  if (number >= firstFailure_) return;
  firstFailure_ = number;
  firstError_ = std::move(error);
}

template <class Done>
void TileExpander::helpUntil(Done done) {
  for (uint32_t number; !done();) {
    if (claim(number)) {
      expand(number);
      continue;
    }
    // Every record added is taken: the one awaited ends on another thread.
    callerWaiting_.value.store(1);
    const uint32_t seen = expanded_.value.load();
    if (!done()) expanded_.value.wait(seen);
    callerWaiting_.value.store(0);
  }
}

void TileExpander::work() {
  for (uint32_t number;;) {
    if (claim(number)) {
      expand(number);
      continue;
    }
    // Counted as idle before the last look, so that add wakes this thread
    // for any record it does not see here.
    idle_.value.fetch_add(1);
    const uint32_t added = added_.value.load();
    bool claimed = claim(number);
    if (!claimed && !(added & kClosed)) {
      added_.value.wait(added);
      claimed = claim(number);
    }
    idle_.value.fetch_sub(1);
    // Cleared on every way out, so that a wake which found no sleeper
    // does not keep the next one from being sent.
    waking_.value.store(0);
    if (!claimed) {
      if (added & kClosed) return;
      continue;
    }
    // More records waiting than this one: pass the wake on.
    if ((added_.value.load() & ~kClosed) > taken_.value.load()) wakeOne();
    expand(number);
  }
}
