#include "imagestore/TileCodec.h"

#include <algorithm>

#include <zlib.h>

namespace {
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

// The results of the compressing workers, taken by the writer in order.
// Workers run at most `window` tiles ahead of the writer.
class CompressQueue {
public:
  CompressQueue(const std::vector<StoredTile>& tiles, std::size_t tileBytes, std::size_t outputLimit,
                std::size_t workers)
      : tiles_(tiles), tileBytes_(tileBytes), outputLimit_(outputLimit),
        window_(4 * workers), results_(tiles.size()) {
    for (std::size_t k = 0; k < workers; ++k) workers_.emplace_back([this] { work(); });
  }
  ~CompressQueue() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      stopping_ = true;
    }
    room_.notify_all();
    for (auto& worker : workers_) worker.join();
  }

  void drain(const CompressedTileSink& sink) {
    for (std::size_t k = 0; k < tiles_.size(); ++k) {
      Result result;
      {
        std::unique_lock<std::mutex> guard(lock_);
        ready_.wait(guard, [&] { return results_[k].done; });
        result = std::move(results_[k]);
      }
      sink(tiles_[k].index, result.ok ? result.data.data() : nullptr, result.length, result.ok);
      {
        std::lock_guard<std::mutex> guard(lock_);
        written_ = k + 1;
      }
      room_.notify_all();
    }
  }

private:
  struct Result {
    std::vector<uint8_t> data;
    std::size_t length = 0;
    bool ok = false;
    bool done = false;
  };

  void work() {
    for (;;) {
      std::size_t k;
      {
        std::unique_lock<std::mutex> guard(lock_);
        room_.wait(guard, [&] { return stopping_ || next_ >= tiles_.size() || next_ < written_ + window_; });
        if (stopping_ || next_ >= tiles_.size()) return;
        k = next_++;
      }
      Result result;
      result.data.resize(outputLimit_);
      result.ok = compressOne(tiles_[k].data, tileBytes_, result.data, result.length);
      result.done = true;
      {
        std::lock_guard<std::mutex> guard(lock_);
        results_[k] = std::move(result);
      }
      ready_.notify_all();
    }
  }

  const std::vector<StoredTile>& tiles_;
  std::size_t tileBytes_;
  std::size_t outputLimit_;
  std::size_t window_;
  std::vector<Result> results_;
  std::size_t next_ = 0;
  std::size_t written_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  std::mutex lock_;
  std::condition_variable ready_;
  std::condition_variable room_;
};
}  // namespace

void compressTiles(const std::vector<StoredTile>& tiles, std::size_t tileBytes, std::size_t outputLimit,
                   const CompressedTileSink& sink) {
  const std::size_t workers = std::min(workerCount(), tiles.size());
  if (workers <= 1) {
    std::vector<uint8_t> out(outputLimit);
    for (const StoredTile& tile : tiles) {
      std::size_t length = 0;
      const bool ok = compressOne(tile.data, tileBytes, out, length);
      sink(tile.index, ok ? out.data() : nullptr, length, ok);
    }
    return;
  }
  CompressQueue queue(tiles, tileBytes, outputLimit, workers);
  queue.drain(sink);
}

bool expandTile(const uint8_t* data, std::size_t length, void* tile, std::size_t tileBytes) {
  if (length == 0) return false;
  uLongf size = static_cast<uLongf>(tileBytes);
  const int rc = uncompress(static_cast<Bytef*>(tile), &size, data, static_cast<uLong>(length));
  return rc == Z_OK && size == tileBytes;
}

TileExpander::TileExpander(std::size_t tileBytes) : tileBytes_(tileBytes), maxWorkers_(workerCount()) {}

TileExpander::~TileExpander() { stop(); }

void TileExpander::add(std::vector<uint8_t> data, void* tile, bool swapWords) {
  std::unique_lock<std::mutex> guard(lock_);
  // Workers start as the records come, so a block of a few tiles uses few.
  if (idle_ == 0 && workers_.size() < maxWorkers_) workers_.emplace_back([this] { work(); });
  jobDone_.wait(guard, [&] { return queue_.size() < 4 * maxWorkers_; });
  queue_.push_back(Job{std::move(data), tile, swapWords, added_++});
  ++pending_;
  guard.unlock();
  jobReady_.notify_one();
}

std::size_t TileExpander::finish() {
  std::unique_lock<std::mutex> guard(lock_);
  jobDone_.wait(guard, [&] { return pending_ == 0; });
  return firstFailure_;
}

void TileExpander::work() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    ++idle_;
    jobReady_.wait(guard, [&] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (stopping_) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    guard.unlock();
    const bool ok = expandTile(job.data.data(), job.data.size(), job.tile, tileBytes_);
    if (ok && job.swapWords) swapEveryWord(job.tile, tileBytes_);
    guard.lock();
    if (!ok) firstFailure_ = std::min(firstFailure_, job.number);
    --pending_;
    jobDone_.notify_all();
  }
}

void TileExpander::stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  jobReady_.notify_all();
  for (auto& worker : workers_) worker.join();
}
