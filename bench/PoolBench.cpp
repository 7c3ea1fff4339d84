// Pool allocation against the general heap for tile-sized elements.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "imagestore/Pool.h"

// Takes 256 elements from the pool before giving any back, so all are live at once, then releases
// them in the order they came. One item is one allocate and release pair.
static void BM_PoolTiles(benchmark::State& state) {
  Pool pool(16384, 1024, true);
  std::vector<void*> tiles(256);
  for (auto _ : state) {
    for (auto& t : tiles) t = pool.alloc();
    for (auto* t : tiles) pool.release(t);
  }
  state.SetItemsProcessed(state.iterations() * tiles.size());
}
BENCHMARK(BM_PoolTiles);

static void BM_HeapTilesReference(benchmark::State& state) {
  std::vector<void*> tiles(256);
  for (auto _ : state) {
    for (auto& t : tiles) {
      t = std::malloc(16384);
      // Lets the pointer escape, since a compiler may otherwise drop a malloc and free pair whose
      // memory goes unused.
      benchmark::DoNotOptimize(t);
    }
    for (auto* t : tiles) std::free(t);
  }
  state.SetItemsProcessed(state.iterations() * tiles.size());
}
BENCHMARK(BM_HeapTilesReference);

BENCHMARK_MAIN();
