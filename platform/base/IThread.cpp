/*
 * Applies the idle scheduling class to the calling thread and counts the processors available to
 * it, through the Linux scheduling calls.
 */
#include "platform/base/IThread.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <thread>

#include "platform/base/IException.h"
#include "platform/system/DosMessage.h"

IThread& IThread::current() {
  // One object per thread, made at that thread's first call.
  thread_local IThread self;
  return self;
}

void IThread::setPriority(PriorityClass priority, int32_t) {
  if (priority != idleTime) return;
  // SCHED_IDLE accepts only static priority 0, hence the zeroed parameter and the ignored level.
  const sched_param parameter{};
  const int rc = pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameter);
  // The pthread call returns its error code instead of setting errno.
  if (rc == 0) return;
  throwSystemError("pthread_setschedparam", uint32_t(rc), ILOCATION("IThread", "IThread::setPriority(PriorityClass,int32_t)"));
}

uint32_t IThread::processorCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return uint32_t(count);
  }
  // A mask wider than cpu_set_t: the machine's count.
  return std::max(1u, std::thread::hardware_concurrency());
}
