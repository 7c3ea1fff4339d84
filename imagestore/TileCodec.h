#pragma once
// zlib compression of the tiles of a stored block, spread over worker
// threads. The bytes produced are those of compressing the tiles one after
// the other: only the work is parallel, never the order of the output.
//
// Threads: the calling thread owns both helpers; the workers touch only the
// tiles handed to them, and every worker has ended when a call returns or
// a helper is destroyed.
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <vector>

class FileInBuffer;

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
  static void* workerMain(void* team);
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
  std::vector<pthread_t> workers_;
  std::mutex lock_;
  std::condition_variable started_;
  std::condition_variable done_;
};

// Reads and expands the tile records of blocks on a team of threads that
// serves every block of the expander, the caller among them, so no one
// thread reads, allocates or waits for all; between blocks the team spins
// a short while before it sleeps. From a file (a FileInBuffer) each thread
// takes the next record number and reads that record straight from the
// file into its own buffer; where each record begins is learnt from the
// length in the header before it, by whichever thread needs it first. From
// any other stream each thread in turn reads the next record under a lock,
// then expands it while the others read. One expander can serve every
// block of a document: a Scope makes it the one that blocks read on this
// thread use.
//
// Threads: readBlock is called by the one thread that owns the expander and
// returns when every record of the block is expanded; meanwhile a stream
// and the record checks belong to the thread holding the lock, and a tile
// table entry to the thread that took its record. Every thread of the team
// has left a block when readBlock returns, and has ended when the expander
// is destroyed.
class TileExpander {
public:
  // Takes the tile for index `index` of `table`; may raise.
  using Adopt = void* (*)(void* table, uint32_t index);

  // One block's records and where they go.
  struct Block {
    uint32_t stored;            // records to read
    uint32_t tileCount;         // indexes 0 .. tileCount - 1
    std::size_t longestStream;  // the longest zlib data accepted
    std::size_t tileBytes;      // of one expanded tile
    bool swapWords;             // every 32-bit word of a tile byte-reversed
    Adopt adopt;
    void* table;
  };
  // How a block ended: at the first bad record in the order of the block.
  enum class Outcome {
    kRead,          // every record read and expanded
    kBadRecord,     // index and length missing, or out of range or seen
    kShortData,     // the data ends early
    kBadData,       // the data does not expand to exactly one tile
  };

  // `records`, the count to come, bounds the threads.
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

  // Reads and expands the records of `block` from `in`. When taking the
  // first bad record's tile raised, that exception is passed on instead.
  Outcome readBlock(std::istream& in, const Block& block);

private:
  void startTeam();
  static void* teamMain(void* expander);
  // A thread of the team: reads its share of each block as it comes.
  void serve(std::size_t thread);
  void readShare(std::size_t thread);
  // Reads and expands records from the stream until the block has none
  // left or failed.
  void readRecords(std::size_t thread);
  // The same straight from the file.
  void readPositioned(std::size_t thread);
  // Learns where the record after the last one known begins.
  void scanNext();
  // Record `number`'s header says that the next record begins at `next`.
  void learnNext(uint32_t number, uint64_t next);
  // Takes tile `index` for record `number`: false when an earlier record
  // took it, and `taken` false when a later one did (that one is then the
  // bad record, and this one's data is only checked).
  bool ownTile(uint32_t number, uint32_t index, bool& taken);
  bool recordFits(uint32_t index, uint32_t length) const;
  void failed(uint32_t number, Outcome outcome, std::exception_ptr error);

  std::vector<std::vector<uint8_t>> buffers_;  // one for each thread, 0 the caller's
  // The team: a block starts when blocks_ changes and is done when busy_,
  // the threads still reading it, is 0.
  std::vector<pthread_t> team_;
  bool teamStarted_ = false;
  std::atomic<std::size_t> joined_{0};  // threads of the team started so far
  std::atomic<uint32_t> blocks_{0};
  std::atomic<uint32_t> busy_{0};
  std::atomic<bool> ending_{false};
  // The block being read; set before the team is told of it.
  std::istream* in_ = nullptr;
  const FileInBuffer* file_ = nullptr;
  Block block_{};
  uint32_t records_ = 0;  // of the block's records, those that can matter
  // From a stream.
  std::mutex readLock_;
  uint32_t next_ = 0;               // under readLock_
  std::vector<bool> seen_;          // under readLock_
  // From a file: where record k's header is, for k up to known_; for each
  // tile index the number + 1 of the record that took it, 0 before one did.
  std::atomic<uint32_t> claimed_{0};
  std::atomic<uint32_t> known_{0};
  std::atomic<bool> scanning_{false};  // a thread is reading headers ahead
  std::unique_ptr<std::atomic<uint64_t>[]> offsets_;
  std::unique_ptr<std::atomic<uint32_t>[]> owners_;
  std::vector<std::vector<uint8_t>> spare_;  // a tile that a later record took, checked here
  std::atomic<bool> stopped_{false};
  std::mutex failureLock_;
  std::atomic<uint32_t> firstFailure_{0};  // changed under failureLock_, with failure_
  Outcome failure_ = Outcome::kRead;
  std::exception_ptr error_;
};
