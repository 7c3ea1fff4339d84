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
