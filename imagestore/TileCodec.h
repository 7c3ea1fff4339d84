#pragma once
// zlib compression of the tiles of a stored block, spread over worker
// threads. The bytes produced are those of compressing the tiles one after
// the other: only the work is parallel, never the order of the output.
//
// Threads: the calling thread owns both helpers; the workers touch only the
// tiles handed to them, and every worker has ended when a call returns or
// a helper is destroyed.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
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
  // Ends every worker.
  void stop();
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

// Expands the records of blocks on worker threads while the caller reads
// the next ones. Records go into a ring of reused buffers; each is taken by
// the first free thread as soon as it is added, so no thread waits for a
// batch to fill or to drain. When the ring is full the caller expands too.
// The thread that takes a record also takes its tile from the table's pool,
// so the caller only reads. One expander can serve every block of a
// document: a Scope makes it the one that blocks read on this thread use.
//
// Threads: reserve, add, beginBlock and finish are called by the one thread
// that owns the expander. A record's buffer belongs to the thread that took
// it until it is expanded; its tile table entry is written by that thread
// alone, and the caller reads none until finish. The counters are atomics,
// each on a cache line of its own. Every worker has ended when the expander
// is destroyed.
class TileExpander {
public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  // Takes the tile for index `index` of `table`; may raise.
  using Adopt = void* (*)(void* table, uint32_t index);

  // `records`, the count to come, bounds the threads and buffers.
  explicit TileExpander(std::size_t records);
  ~TileExpander();
  TileExpander(const TileExpander&) = delete;
  TileExpander& operator=(const TileExpander&) = delete;

  // The expander of the current Scope on this thread, or null.
  static TileExpander* current();
  class Scope {
  public:
    explicit Scope(TileExpander& expander);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    TileExpander* previous_;
  };

  // Starts counting records and failures for a new block; every record
  // before must be finished.
  void beginBlock();
  // A buffer of `length` bytes for the next record.
  uint8_t* reserve(std::size_t length);
  // Queues the `length` bytes read into the buffer of the last reserve:
  // they expand into the tileBytes of a tile that adopt(table, index)
  // takes; with swapWords every 32-bit word of the result is byte-reversed.
  void add(std::size_t length, Adopt adopt, void* table, uint32_t index, std::size_t tileBytes, bool swapWords);
  // Expands every queued record. The result is the number (counted from 0
  // in the order added since beginBlock) of the first record that did not
  // expand to a whole tile, or npos; when taking that record's tile raised,
  // that exception is passed on instead.
  std::size_t finish();
  // As finish, raising nothing: for a block left by an exception.
  void drain() noexcept;

private:
  struct alignas(64) Slot {
    std::unique_ptr<uint8_t[]> data;
    std::size_t capacity = 0;
    std::size_t length = 0;
    std::size_t tileBytes = 0;
    Adopt adopt = nullptr;
    void* table = nullptr;
    uint32_t index = 0;
    bool swapWords = false;
    // The number of the record this slot may take next: set once the
    // record before it in this slot is expanded.
    std::atomic<uint32_t> freeFor{0};
  };
  struct alignas(64) Counter {
    std::atomic<uint32_t> value{0};
  };
  // Set in added_ once no more records come, so that a worker waiting for
  // a record sees the end in the same word.
  static constexpr uint32_t kClosed = 0x80000000u;

  void close();
  void wakeOne();
  void work();
  // Claims the oldest record added and not yet taken; false when none is.
  bool claim(uint32_t& number);
  void expand(uint32_t number);
  void failed(uint32_t number, std::exception_ptr error);
  // Expands records until `done` holds; waits only when none is left to take.
  template <class Done>
  void helpUntil(Done done);

  std::vector<Slot> slots_;  // record n lives in slots_[n % size]
  Counter added_;            // with kClosed
  Counter taken_;            // records are taken in the order added
  Counter expanded_;         // and end in any order
  Counter idle_;             // workers waiting for a record
  Counter waking_;           // 1 from a wake until a worker leaves idle
  Counter callerWaiting_;    // 1 while the caller waits for expanded_
  uint32_t blockStart_ = 0;  // the number of the block's first record
  std::mutex failureLock_;
  uint32_t firstFailure_ = kClosed;  // none
  std::exception_ptr firstError_;    // of firstFailure_, when it raised
  std::vector<std::thread> workers_;
};
