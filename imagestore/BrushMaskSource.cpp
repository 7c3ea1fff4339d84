/*
 * Holds the installed mask source; release and acquire ordering let readers see everything written
 * before the install.
 */
#include "imagestore/BrushMaskSource.h"

#include <atomic>

namespace {
std::atomic<BrushMaskSource*> installed{nullptr};
}  // namespace

BrushMaskSource* brushMaskSource() { return installed.load(std::memory_order_acquire); }

void installBrushMaskSource(BrushMaskSource* source) { installed.store(source, std::memory_order_release); }
