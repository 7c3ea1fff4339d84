#pragma once
// Runs an operation for every index 0 to count - 1 on threads of its own
// and the calling one, each index exactly once; used for per-tile
// work whose result does not depend on the order. The first exception an
// operation raises is passed on after every index taken has ended.
#include <cstdint>

#include "platform/base/ParallelBatch.h"

template <class Op>
void forEachIndexInParallel(uint32_t count, Op op) {
  if (count == 0) return;
  ParallelBatch batch(count, IndexJob(op));
  batch.finish();
}
