#include "imagestore/TileCodec.h"

#include <algorithm>

#include <zlib.h>

#include "platform/base/IThread.h"

namespace {
// Jobs of one batch for each thread: enough that the wait for the last job
// of a batch costs little, few enough that the buffers stay small.
constexpr std::size_t kBatchPerWorker = 32;
// Record buffers of the expander's ring for each thread: the caller reads
// far faster than one thread expands, and a deep ring keeps the workers fed
// while the caller is off the processor on a busy machine. The cap holds the
// ring to about 34 MB of data on any number of cores.
constexpr std::size_t kSlotsPerThread = 128;
constexpr std::size_t kMostSlots = 2048;

std::size_t workerCount() { return IThread::processorCount(); }

bool compressOne(const void* tile, std::size_t tileBytes, std::vector<uint8_t>& out, std::size_t& length) {
  uLongf size = static_cast<uLongf>(out.size());
  const int rc = compress(out.data(), &size, static_cast<const Bytef*>(tile), static_cast<uLong>(tileBytes));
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
  struct Result {
    std::vector<uint8_t> data;
    std::size_t length = 0;
    bool ok = false;
  };
  const std::size_t workers = std::min(workerCount(), tiles.size()) - (tiles.empty() ? 0 : 1);
  if (workers == 0) {
    Result out{std::vector<uint8_t>(outputLimit)};
    for (const StoredTile& tile : tiles) {
      out.ok = compressOne(tile.data, tileBytes, out.data, out.length);
      sink(tile.index, out.ok ? out.data.data() : nullptr, out.length, out.ok);
    }
    return;
  }
  // Two sets of results: the team compresses batch b + 1 into one while
  // the caller writes batch b from the other, then helps.
  const std::size_t batchSize = kBatchPerWorker * (workers + 1);
  // No zlib stream is longer than compressBound, so a smaller limit than
  // outputLimit changes no result.
  const std::size_t slotBytes = std::min<std::size_t>(outputLimit, compressBound(static_cast<uLong>(tileBytes)));
  std::vector<Result> results[2];
  for (auto& set : results) set.assign(std::min(batchSize, tiles.size()), Result{std::vector<uint8_t>(slotBytes)});
  WorkerTeam team(workers);
  auto compressBatch = [&](std::size_t first) {
    std::vector<Result>* set = &results[(first / batchSize) % 2];
    team.start(std::min(batchSize, tiles.size() - first), [&tiles, tileBytes, set, first](std::size_t k) {
      Result& r = (*set)[k];
      r.ok = compressOne(tiles[first + k].data, tileBytes, r.data, r.length);
    });
  };
  compressBatch(0);
  team.wait();
  for (std::size_t first = 0; first < tiles.size(); first += batchSize) {
    if (first + batchSize < tiles.size()) compressBatch(first + batchSize);
    const std::vector<Result>& set = results[(first / batchSize) % 2];
    for (std::size_t k = 0; k < batchSize && first + k < tiles.size(); ++k) {
      const Result& r = set[k];
      sink(tiles[first + k].index, r.ok ? r.data.data() : nullptr, r.length, r.ok);
    }
    team.wait();
  }
}

bool expandTile(const uint8_t* data, std::size_t length, void* tile, std::size_t tileBytes) {
  if (length == 0) return false;
  uLongf size = static_cast<uLongf>(tileBytes);
  const int rc = uncompress(static_cast<Bytef*>(tile), &size, data, static_cast<uLong>(length));
  return rc == Z_OK && size == tileBytes;
}

TileExpander::TileExpander(std::size_t tileBytes, std::size_t records) : tileBytes_(tileBytes) {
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

void TileExpander::close() {
  added_.value.fetch_or(kClosed, std::memory_order_release);
  added_.value.notify_all();
  for (auto& worker : workers_) worker.join();
  workers_.clear();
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

void TileExpander::add(std::size_t length, void* tile, bool swapWords) {
  const uint32_t number = added_.value.load(std::memory_order_relaxed);
  Slot& slot = slots_[number % slots_.size()];
  slot.length = length;
  slot.tile = tile;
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

std::size_t TileExpander::finish() {
  const uint32_t added = added_.value.load(std::memory_order_relaxed) & ~kClosed;
  helpUntil([&] { return expanded_.value.load(std::memory_order_acquire) == added; });
  std::lock_guard<std::mutex> guard(failureLock_);
  return firstFailure_;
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
  const bool ok = expandTile(slot.data.get(), slot.length, slot.tile, tileBytes_);
  if (ok && slot.swapWords) swapEveryWord(slot.tile, tileBytes_);
  if (!ok) {
    std::lock_guard<std::mutex> guard(failureLock_);
    firstFailure_ = std::min<std::size_t>(firstFailure_, number);
  }
  slot.freeFor.store(number + static_cast<uint32_t>(slots_.size()), std::memory_order_release);
  // Sequentially consistent with the caller's flag and its look at the
  // count, as in add.
  expanded_.value.fetch_add(1);
  if (callerWaiting_.value.load()) expanded_.value.notify_one();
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
