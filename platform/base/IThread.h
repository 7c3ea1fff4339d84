#pragma once
// The framework's view of a thread, as far as the program uses it: the
// calling thread's scheduling class, and how many processors the process
// may run on.
//
// Threads: IThread::current answers the calling thread's object; each
// thread changes only its own priority. processorCount may be called from
// any thread.
#include <cstdint>

class IThread {
public:
  enum PriorityClass { noChange = 0, idleTime = 1 };

  // The calling thread.
  static IThread& current();

  // idleTime: the thread runs only when no other thread wants a processor
  // (SCHED_IDLE); the level has no counterpart there. noChange does
  // nothing. A refused change raises IAccessError (message 21).
  void setPriority(PriorityClass priority, int32_t level);

  // The processors in the process's affinity mask (taskset, cgroup cpusets),
  // at least 1: what every worker pool sizes itself by.
  static uint32_t processorCount();

private:
  IThread() = default;
};
