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

// Expands the records of a block on worker threads while the caller reads
// the next ones.
class TileExpander {
public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  explicit TileExpander(std::size_t tileBytes);
  ~TileExpander();
  TileExpander(const TileExpander&) = delete;
  TileExpander& operator=(const TileExpander&) = delete;

  // Queues one record: `data` expands into `tile`; with swapWords every
  // 32-bit word of the result is byte-reversed. Waits while many records
  // are queued, so the memory held stays bounded.
  void add(std::vector<uint8_t> data, void* tile, bool swapWords);
  // Waits for every queued record. The result is the number (counted from
  // 0 in the order added) of the first record that did not expand to a
  // whole tile, or npos.
  std::size_t finish();

private:
  struct Job {
    std::vector<uint8_t> data;
    void* tile;
    bool swapWords;
    std::size_t number;
  };

  void work();
  void stop();

  std::size_t tileBytes_;
  std::size_t maxWorkers_;
  std::size_t added_ = 0;
  std::size_t pending_ = 0;  // queued or being expanded
  std::size_t idle_ = 0;
  std::size_t firstFailure_ = npos;
  bool stopping_ = false;
  std::deque<Job> queue_;
  std::vector<std::thread> workers_;
  std::mutex lock_;
  std::condition_variable jobReady_;
  std::condition_variable jobDone_;
};
