#pragma once
// zlib compression of the tiles of a stored block, spread over worker
// threads. The bytes produced are those of compressing the tiles one after
// the other: only the work is parallel, never the order of the output.
//
// Threads: the calling thread owns both helpers; the workers touch only the
// tiles handed to them, and every worker has ended when a call returns or
// a helper is destroyed.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// One present tile of a bitmap, by its index in the tile table.
struct StoredTile {
  uint32_t index;
  const void* data;
};

// The present tiles of a tile table, in ascending index.
template <class T>
std::vector<StoredTile> presentTiles(T* const* table, uint32_t tileCount) {
  std::vector<StoredTile> present;
  for (uint32_t k = 0; k < tileCount; ++k)
    if (table[k]) present.push_back(StoredTile{k, table[k]});
  return present;
}

// Receives one compressed tile: `ok` is false when compress failed, and
// then `data` is null.
using CompressedTileSink =
    std::function<void(uint32_t tileIndex, const uint8_t* data, std::size_t length, bool ok)>;

// Compresses every tile of `tiles` (each tileBytes long) into at most
// outputLimit bytes and hands the results to `sink` on the calling thread
// in the order of `tiles`. An exception that `sink` raises stops the
// workers and is passed on.
void compressTiles(const std::vector<StoredTile>& tiles, std::size_t tileBytes, std::size_t outputLimit,
                   const CompressedTileSink& sink);

// Expands one zlib stream into exactly tileBytes bytes at `tile`; false when
// the data is damaged or expands to more or fewer bytes.
bool expandTile(const uint8_t* data, std::size_t length, void* tile, std::size_t tileBytes);

// A team of worker threads that runs one batch of numbered jobs at a time;
// the caller starts a batch, goes on with its own work and then helps with
// what is left until the batch is done.
class WorkerTeam {
public:
  explicit WorkerTeam(std::size_t workers);
  ~WorkerTeam();
  WorkerTeam(const WorkerTeam&) = delete;
  WorkerTeam& operator=(const WorkerTeam&) = delete;

  // Runs job(0) to job(count - 1) on the team; returns at once. The batch
  // before must be done.
  void start(std::size_t count, std::function<void(std::size_t)> job);
  // Helps with the started batch and returns when every job of it is done.
  void wait();

private:
  void work();
  // Runs jobs of the current batch until none is left to take.
  void help(std::unique_lock<std::mutex>& guard);

  std::function<void(std::size_t)> job_;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  std::size_t running_ = 0;  // jobs taken and not yet done
  std::size_t batch_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  std::mutex lock_;
  std::condition_variable started_;
  std::condition_variable done_;
};

// Expands the records of a block on worker threads in batches: while the
// team expands one batch, the caller reads the next. Record buffers are
// allocated once and reused.
class TileExpander {
public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  explicit TileExpander(std::size_t tileBytes);
  ~TileExpander();
  TileExpander(const TileExpander&) = delete;
  TileExpander& operator=(const TileExpander&) = delete;

  // A buffer of `length` bytes for the next record.
  uint8_t* reserve(std::size_t length);
  // Queues the `length` bytes read into the buffer of the last reserve:
  // they expand into `tile`; with swapWords every 32-bit word of the result
  // is byte-reversed.
  void add(std::size_t length, void* tile, bool swapWords);
  // Expands every queued record. The result is the number (counted from 0
  // in the order added) of the first record that did not expand to a whole
  // tile, or npos.
  std::size_t finish();

private:
  struct Job {
    std::vector<uint8_t> data;
    std::size_t length = 0;
    void* tile = nullptr;
    bool swapWords = false;
  };
  struct Batch {
    std::vector<Job> jobs;
    std::size_t used = 0;
    std::size_t firstNumber = 0;  // of its job 0
  };

  void expand(Batch& batch);

  std::size_t tileBytes_;
  std::size_t batchSize_;
  Batch batches_[2];
  std::size_t filling_ = 0;  // the batch being read; the other may be expanding
  std::size_t added_ = 0;
  std::mutex failureLock_;
  std::size_t firstFailure_ = npos;
  WorkerTeam team_;  // last: its workers end before the batches go
};
