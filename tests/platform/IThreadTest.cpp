#include "platform/base/IThread.h"

#include <sched.h>

#include <thread>

#include <gtest/gtest.h>

TEST(IThread, IdleTimeLowersOnlyTheCallingThread) {
  int inside = -1;
  std::thread worker([&] {
    IThread::current().setPriority(IThread::noChange, 0);
    EXPECT_NE(sched_getscheduler(0), SCHED_IDLE);
    IThread::current().setPriority(IThread::idleTime, 0);
    inside = sched_getscheduler(0);
  });
  worker.join();
  EXPECT_EQ(inside, SCHED_IDLE);
  EXPECT_NE(sched_getscheduler(0), SCHED_IDLE);
}

// A thread limited to fewer processors (as taskset does for a process) sizes
// its pools by the processors it may use, not by the machine's.
TEST(IThread, ProcessorCountFollowsTheAffinityMask) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(IThread::processorCount(), uint32_t(CPU_COUNT(&all)));
  uint32_t limited = 0;
  std::thread worker([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &one);
        break;
      }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    limited = IThread::processorCount();
  });
  worker.join();
  EXPECT_EQ(limited, 1u);
}
