#include "imagestore/TileCodec.h"

#include <algorithm>

#include <zlib.h>

namespace {
// Jobs of one batch for each thread: enough that the wait for the last job
// of a batch costs little, few enough that the buffers stay small.
constexpr std::size_t kBatchPerWorker = 32;

std::size_t workerCount() { return std::max(1u, std::thread::hardware_concurrency()); }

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
  for (std::size_t k = 0; k < workers; ++k) workers_.emplace_back([this] { work(); });
}

WorkerTeam::~WorkerTeam() {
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

TileExpander::TileExpander(std::size_t tileBytes)
    : tileBytes_(tileBytes), batchSize_(kBatchPerWorker * workerCount()), team_(workerCount() - 1) {
  for (Batch& batch : batches_) batch.jobs.resize(batchSize_);
}

TileExpander::~TileExpander() {
  // An exception may leave a batch running; its workers must end first.
  team_.wait();
}

uint8_t* TileExpander::reserve(std::size_t length) {
  Job& job = batches_[filling_].jobs[batches_[filling_].used];
  if (job.data.size() < length) job.data.resize(length);
  return job.data.data();
}

void TileExpander::add(std::size_t length, void* tile, bool swapWords) {
  Batch& batch = batches_[filling_];
  Job& job = batch.jobs[batch.used];
  job.length = length;
  job.tile = tile;
  job.swapWords = swapWords;
  if (batch.used++ == 0) batch.firstNumber = added_;
  ++added_;
  if (batch.used < batchSize_) return;
  // The other batch has been expanding while this one was read.
  team_.wait();
  expand(batch);
  filling_ ^= 1;
  batches_[filling_].used = 0;
}

std::size_t TileExpander::finish() {
  team_.wait();
  Batch& batch = batches_[filling_];
  if (batch.used) {
    expand(batch);
    team_.wait();
    batch.used = 0;
  }
  std::lock_guard<std::mutex> guard(failureLock_);
  return firstFailure_;
}

void TileExpander::expand(Batch& batch) {
  team_.start(batch.used, [this, &batch](std::size_t k) {
    const Job& job = batch.jobs[k];
    const bool ok = expandTile(job.data.data(), job.length, job.tile, tileBytes_);
    if (ok && job.swapWords) swapEveryWord(job.tile, tileBytes_);
    if (!ok) {
      std::lock_guard<std::mutex> guard(failureLock_);
      firstFailure_ = std::min(firstFailure_, batch.firstNumber + k);
    }
  });
}
