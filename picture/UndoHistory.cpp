/*
 * Keeps the depth in one atomic that starts at the maximum; a change reaches only histories made
 * later.
 */
#include "picture/UndoHistory.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<int32_t> undoDepth{kMaxUndoDepth};
}

int32_t maxUndoNo() { return undoDepth.load(std::memory_order_relaxed); }

void setMaxUndoNo(int32_t depth) {
  undoDepth.store(std::clamp(depth, int32_t(1), kMaxUndoDepth), std::memory_order_relaxed);
}
