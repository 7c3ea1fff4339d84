/*
 * Builds an event that resets itself when waited for, from a flag, a mutex and a condition
 * variable, and turns standard library system errors into IAccessError.
 */
#include "filedialog/EventSemaphore.h"

#include <chrono>
#include <system_error>

#include "platform/base/IException.h"

namespace {
// The callers see the system call's name alone, as an unrecoverable error.
[[noreturn]] void throwCallError(const char* callName) { throw IAccessError(callName); }
}  // namespace

// A function try block, because the members are constructed before an ordinary body could catch
// their errors.
EventSemaphore::EventSemaphore() try : lock_(), posted_() {
} catch (const std::system_error&) {
  throwCallError("DosCreateEventSem");
}

void EventSemaphore::post() {
  try {
    {
      std::lock_guard<std::mutex> guard(lock_);
      isPosted_ = true;
    }
    // Notified after the lock is released, so that a woken waiter need not block on it.
    posted_.notify_all();
  } catch (const std::system_error&) {
    throwCallError("DosPostEventSem");
  }
}

bool EventSemaphore::wait(int32_t timeout) {
  try {
    std::unique_lock<std::mutex> guard(lock_);
    auto isSet = [this] { return isPosted_; };
    // The predicate ignores spurious wake-ups and returns at once for an earlier post.
    if (timeout < 0) posted_.wait(guard, isSet);
    else if (timeout > 0 && !posted_.wait_for(guard, std::chrono::milliseconds(timeout), isSet)) return false;
    if (!isPosted_) return false;
    // Cleared under the same lock that saw it set, so one post satisfies one wait.
    isPosted_ = false;
    return true;
  } catch (const std::system_error&) {
    throwCallError("DosWaitEventSem");
  }
}

void EventSemaphore::reset() {
  try {
    std::lock_guard<std::mutex> guard(lock_);
    isPosted_ = false;
  } catch (const std::system_error&) {
    throwCallError("DosResetEventSem");
  }
}
