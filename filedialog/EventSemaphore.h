#pragma once
// A private event semaphore: one thread posts it to ask another to stop,
// the other polls it. A successful wait consumes the post; posting a posted
// semaphore and resetting a reset one are no errors.
//
// Threads: any thread may post, wait and reset at the same time; the mutex
// guards the flag, the condition wakes a timed waiter.
#include <condition_variable>
#include <cstdint>
#include <mutex>

class EventSemaphore {
public:
  // Reset after construction. Raises IAccessError "DosCreateEventSem".
  EventSemaphore();
  EventSemaphore(const EventSemaphore&) = delete;
  EventSemaphore& operator=(const EventSemaphore&) = delete;

  // Raises IAccessError "DosPostEventSem".
  void post();
  // Waits up to `timeout` milliseconds (0 polls, a negative time-out waits
  // without end) and answers whether the semaphore was posted; a post found
  // is consumed. Raises IAccessError "DosWaitEventSem".
  bool wait(int32_t timeout);
  // Raises IAccessError "DosResetEventSem".
  void reset();

private:
  std::mutex lock_;
  std::condition_variable posted_;
  bool isPosted_ = false;
};
