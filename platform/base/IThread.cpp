#include "platform/base/IThread.h"

#include <pthread.h>
#include <sched.h>

#include "platform/base/IException.h"
#include "platform/system/DosMessage.h"

IThread& IThread::current() {
  thread_local IThread self;
  return self;
}

void IThread::setPriority(PriorityClass priority, int32_t) {
  if (priority != idleTime) return;
  const sched_param parameter{};
  const int rc = pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameter);
  if (rc == 0) return;
  throwSystemError("pthread_setschedparam", uint32_t(rc), ILOCATION("IThread", "IThread::setPriority(PriorityClass,int32_t)"));
}
