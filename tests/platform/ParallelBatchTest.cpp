#include "platform/base/ParallelBatch.h"

#include <sched.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "imagestore/ParallelTiles.h"
#include "platform/base/IThread.h"

namespace {
// Runs `count` jobs through forEachIndexInParallel and answers how often
// each index ran.
std::vector<int> runCounts(uint32_t count) {
  std::vector<std::atomic<int>> runs(count);
  forEachIndexInParallel(count, [&](uint32_t k) { runs[k].fetch_add(1); });
  std::vector<int> counts;
  for (auto& r : runs) counts.push_back(r.load());
  return counts;
}
}  // namespace

TEST(ParallelBatch, EveryIndexRunsExactlyOnce) {
  for (uint32_t count : {0u, 1u, 2u, 15u, 1000u}) {
    const std::vector<int> counts = runCounts(count);
    EXPECT_EQ(counts, std::vector<int>(count, 1)) << count;
  }
}

// Batches started at once from several threads, and from inside jobs of
// another batch, all finish.
TEST(ParallelBatch, ConcurrentAndNestedBatchesFinish) {
  std::atomic<uint32_t> total{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t)
    callers.emplace_back([&] {
      forEachIndexInParallel(40, [&](uint32_t) {
        forEachIndexInParallel(25, [&](uint32_t) { total.fetch_add(1); });
      });
    });
  for (std::thread& c : callers) c.join();
  EXPECT_EQ(total.load(), 4u * 40u * 25u);
}

TEST(ParallelBatch, FirstExceptionPassesOnAfterTheTakenJobsEnd) {
  std::atomic<int> running{0};
  std::atomic<int> afterReturn{0};
  std::atomic<bool> returned{false};
  try {
    forEachIndexInParallel(500, [&](uint32_t k) {
      running.fetch_add(1);
      if (k == 3) {
        running.fetch_sub(1);
        throw std::runtime_error("job 3");
      }
      std::this_thread::yield();
      if (returned) afterReturn.fetch_add(1);
      running.fetch_sub(1);
    });
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    returned = true;
    EXPECT_STREQ(e.what(), "job 3");
  }
  EXPECT_EQ(running.load(), 0);
  EXPECT_EQ(afterReturn.load(), 0);
}

// runOne claims only below its limit, and what it leaves is run by finish.
TEST(ParallelBatch, RunOneStopsAtItsLimit) {
  std::vector<std::atomic<int>> runs(64);
  auto job = [&](uint32_t k) { runs[k].fetch_add(1); };
  ParallelBatch batch(64, IndexJob(job), 1);  // the caller alone
  for (uint32_t k = 0; k < 10; ++k) EXPECT_TRUE(batch.runOne(10)) << k;
  EXPECT_FALSE(batch.runOne(10));
  for (uint32_t k = 0; k < 64; ++k) EXPECT_EQ(runs[k].load(), k < 10 ? 1 : 0) << k;
  batch.finish();
  for (uint32_t k = 0; k < 64; ++k) EXPECT_EQ(runs[k].load(), 1) << k;
  EXPECT_FALSE(batch.runOne());
}

// A thread lowered to idle time has its jobs run at idle time; one limited
// to a single processor runs them all itself.
TEST(ParallelBatch, JobsRunAtTheCallersPriorityAndWithinItsProcessors) {
  std::thread idle([] {
    IThread::current().setPriority(IThread::idleTime, 0);
    std::atomic<int> normal{0};
    forEachIndexInParallel(200, [&](uint32_t) {
      if (sched_getscheduler(0) != SCHED_IDLE) normal.fetch_add(1);
    });
    EXPECT_EQ(normal.load(), 0);
  });
  idle.join();

  std::thread limited([] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    ASSERT_EQ(IThread::processorCount(), 1u);
    std::mutex lock;
    std::set<std::thread::id> threads;
    forEachIndexInParallel(200, [&](uint32_t) {
      const std::lock_guard<std::mutex> guard(lock);
      threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
  });
  limited.join();
}
