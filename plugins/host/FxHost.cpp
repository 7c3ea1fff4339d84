// FXHOST: one copy of the host functions a process, filled by initDll and
// read by every forwarder.
//
// Threads: initDll runs on the main thread before any filter plug-in is
// loaded; the forwarders run on the job thread of the running filter. Each
// pointer is an atomic of its own, so a forwarder never sees a torn table
// even if a program registered again while a filter ran.
#include <atomic>

#include "plugins/PlugInInterface.h"

namespace {

std::atomic<PpGetPixelFn> hostGetPixel{nullptr};
std::atomic<PpPutPixelFn> hostPutPixel{nullptr};
std::atomic<PpSheetStepFn> hostFirstLinkedSheet{nullptr};
std::atomic<PpSheetStepFn> hostNextLinkedSheet{nullptr};
std::atomic<PpResetIndicatorFn> hostResetIndicator{nullptr};
std::atomic<PpProgressIndicatorFn> hostProgressIndicator{nullptr};
std::atomic<PpNotifyEventFn> hostNotifyEvent{nullptr};

constexpr int32_t kFailed = 1;

// Calls the registered function; nothing registered, or an exception that a
// host function let out, answers kFailed, so that no exception unwinds
// through the plug-in's C frames.
template <class Fn, class... Args>
int32_t forward(const std::atomic<Fn>& slot, Args... args) noexcept {
  Fn function = slot.load(std::memory_order_acquire);
  if (!function) return kFailed;
  try {
    return function(args...);
  } catch (...) {
    return kFailed;
  }
}

}  // namespace

extern "C" {

int32_t initDll(const HostCallbacks* callbacks) {
  if (!callbacks) return kFailed;
  hostGetPixel.store(callbacks->getPixel, std::memory_order_release);
  hostPutPixel.store(callbacks->putPixel, std::memory_order_release);
  hostFirstLinkedSheet.store(callbacks->firstLinkedSheet, std::memory_order_release);
  hostNextLinkedSheet.store(callbacks->nextLinkedSheet, std::memory_order_release);
  hostResetIndicator.store(callbacks->resetIndicator, std::memory_order_release);
  hostProgressIndicator.store(callbacks->progressIndicator, std::memory_order_release);
  hostNotifyEvent.store(callbacks->notifyEvent, std::memory_order_release);
  return 0;
}

int32_t getPixel(int32_t x, int32_t y, PixelRecord* pixel) { return forward(hostGetPixel, x, y, pixel); }
int32_t putPixel(int32_t x, int32_t y, const PixelRecord* pixel) { return forward(hostPutPixel, x, y, pixel); }
int32_t firstLinkedSheet(void) { return forward(hostFirstLinkedSheet); }
int32_t nextLinkedSheet(void) { return forward(hostNextLinkedSheet); }
int32_t resetIndicator(void) { return forward(hostResetIndicator); }
int32_t progressIndicator(int32_t percent) { return forward(hostProgressIndicator, percent); }
int32_t notifyEvent(int32_t event) { return forward(hostNotifyEvent, event); }

}  // extern "C"
