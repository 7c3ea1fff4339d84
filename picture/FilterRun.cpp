/*
 * Routes the plug-in's C callbacks, which carry no context argument, to the target of the current
 * run through one process-wide pointer. The FilterRun constructor claims that pointer and the
 * destructor clears it. In between, the host functions go through withTarget, which looks up the
 * run, calls the target and turns an exception into a return code. The exception itself waits in
 * the run until rethrowFirstError.
 */
#include "picture/FilterRun.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "imagestore/Vore.h"

namespace {

std::atomic<FilterRun*> boundRun{nullptr};

constexpr int32_t kFailed = 1;

// The sign is tested before the cast: -1 cast to unsigned would be 4294967295 and end up as the
// maximum instead of 0.
uint32_t clampSample(int32_t value, uint32_t maximum) {
  if (value < 0) return 0;
  return std::min(static_cast<uint32_t>(value), maximum);
}

// Runs `body` against the bound run's target; see FilterRun.h for the rules.
template <class Body>
int32_t withTarget(Body body) noexcept {
  // Acquire pairs with the exchange in the constructor, so a callback on another thread sees
  // target_ already set.
  FilterRun* run = boundRun.load(std::memory_order_acquire);
  if (!run) return kFailed;
  try {
    return body(run->target());
  } catch (...) {
    run->keepCurrentError();
    return kFailed;
  }
}

int32_t hostGetPixel(int32_t x, int32_t y, PixelRecord* pixel) {
  // Tested outside withTarget, so a null record answers a failure without leaving an error in the
  // run.
  if (!pixel) return kFailed;
  return withTarget([&](FilterTarget& target) {
    PixelColor color;
    uint32_t coverage = 255;
    target.getPixel(x, y, color, coverage);
    *pixel = PixelRecord{0,
                         PP_PIXEL_FORMAT,
                         static_cast<int32_t>(color.alpha),
                         static_cast<int32_t>(coverage),
                         static_cast<int32_t>(color.red),
                         static_cast<int32_t>(color.green),
                         static_cast<int32_t>(color.blue)};
    return 0;
  });
}

int32_t hostPutPixel(int32_t x, int32_t y, const PixelRecord* pixel) {
  if (!pixel) return kFailed;
  return withTarget([&](FilterTarget& target) {
    uint32_t maximum = target.maxSampleValue();
    // PixelColor is filled blue first and alpha last, the reverse of the colour order in
    // PixelRecord.
    PixelColor color{clampSample(pixel->blue, maximum), clampSample(pixel->green, maximum),
                     clampSample(pixel->red, maximum), clampSample(pixel->alpha, maximum)};
    target.putPixel(x, y, color);
    return 0;
  });
}

int32_t hostFirstLinkedSheet() {
  return withTarget([](FilterTarget& target) {
    target.firstLinkedSheet();
    return 1;
  });
}

int32_t hostNextLinkedSheet() {
  return withTarget([](FilterTarget& target) { return target.nextLinkedSheet() ? 1 : 0; });
}

int32_t hostResetIndicator() {
  return withTarget([](FilterTarget& target) {
    target.resetIndicator();
    return 0;
  });
}

int32_t hostProgressIndicator(int32_t percent) {
  return withTarget([&](FilterTarget& target) {
    target.progressIndicator(std::clamp(percent, 0, 100));
    return 0;
  });
}

int32_t hostNotifyEvent(int32_t event) {
  return withTarget([&](FilterTarget& target) {
    target.notifyEvent(event);
    return 0;
  });
}

// An exception of another kind than IException, as the reporter shows it.
IException foreignError(const char* text) {
  IException error(text, 0, IException::recoverable);
  error.setErrorCodeGroup("Velmora");
  error.addLocation(ILOCATION("FilterRun", "FilterRun::keepCurrentError()"));
  return error;
}

}  // namespace

FilterRun::FilterRun(FilterTarget& target) : target_(target) {
  FilterRun* none = nullptr;
  // The exchange succeeds only while no run is bound. When it fails, the raise leaves this object
  // unconstructed, so its destructor does not run and cannot unbind the other run.
  if (!boundRun.compare_exchange_strong(none, this, std::memory_order_acq_rel)) {
    IInvalidRequest error("A filter is already running.", 0, IException::recoverable);
    error.setErrorCodeGroup("Velmora");
    error.addLocation(ILOCATION("FilterRun", "FilterRun::FilterRun(FilterTarget&)"));
    throw error;
  }
}

FilterRun::~FilterRun() { boundRun.store(nullptr, std::memory_order_release); }

void FilterRun::keepCurrentError() noexcept {
  if (firstError_) return;
  try {
    // Raises the exception in hand again just to sort it by type. The bad_alloc clause must stand
    // before std::exception, its base class, or it would never be reached.
    throw;
  } catch (const IException&) {
    firstError_ = std::current_exception();
  } catch (const std::bad_alloc&) {
    // throwMessage reports by raising, so its exception is caught on the spot to be stored;
    // nothing may leave this noexcept method.
    try {
      throwMessage<IOutOfMemory>(8, ILOCATION("FilterRun", "FilterRun::keepCurrentError()"));
    } catch (...) {
      firstError_ = std::current_exception();
    }
  } catch (const std::exception& error) {
    firstError_ = std::make_exception_ptr(foreignError(error.what()));
  } catch (...) {
    firstError_ = std::make_exception_ptr(foreignError("Unknown exception"));
  }
}

void FilterRun::rethrowFirstError() const {
  if (firstError_) std::rethrow_exception(firstError_);
}

HostCallbacks FilterRun::hostCallbacks() {
  // The order must match the fields of HostCallbacks. Several of these functions share a
  // signature, so swapping two of them would still compile.
  return HostCallbacks{hostGetPixel,        hostPutPixel,          hostFirstLinkedSheet, hostNextLinkedSheet,
                       hostResetIndicator,  hostProgressIndicator, hostNotifyEvent};
}
