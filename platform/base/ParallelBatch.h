#pragma once
// A batch of numbered jobs 0 .. count - 1 run on threads of its own and on
// the thread that made it, so that a batch finishes even when the system
// refuses threads, and batches may be made on any thread, also inside a job
// of another batch. The threads share the caller's priority and processors.
//
// Threads are started for each batch rather than kept waiting: on a loaded
// machine the scheduler spreads new threads over the least busy processors,
// while woken ones queue where they slept, and a kept pool ran the plain
// compress loop at half the speed there. They are worker threads
// (WorkerThread.h), cheap to start.
//
// Threads: a ParallelBatch belongs to the thread that made it. Its jobs are
// claimed from one counter by that thread and by the batch's threads; each
// index is run exactly once, and every job taken has ended when finish()
// returns or the batch is destroyed.
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <type_traits>
#include <vector>

// One job of a batch: a call with the job's index. The object it refers
// to outlives the batch.
class IndexJob {
public:
  template <class Op>
    requires(!std::is_same_v<std::remove_cv_t<Op>, IndexJob>)
  explicit IndexJob(Op& op) : context_(&op), call_([](void* c, uint32_t i) { (*static_cast<Op*>(c))(i); }) {}
  void operator()(uint32_t index) const { call_(context_, index); }

private:
  void* context_;
  void (*call_)(void*, uint32_t);
};

class ParallelBatch {
public:
  // Starts job(0) .. job(count - 1) on at most `threads` threads, the
  // calling one included (0: as many as the process may use).
  ParallelBatch(uint32_t count, IndexJob job, uint32_t threads = 0);
  // Stops claiming and waits for the jobs taken; an exception of a job is
  // dropped here, finish() passes it on.
  ~ParallelBatch();
  ParallelBatch(const ParallelBatch&) = delete;
  ParallelBatch& operator=(const ParallelBatch&) = delete;

  // Claims the next job if its index is below `limit` and runs it on the
  // calling thread; false when no such job is left or the batch stopped.
  // The job's exception is kept for finish(), not raised here.
  bool runOne(uint32_t limit = UINT32_MAX);
  // Runs what is left on the calling thread beside the batch's threads,
  // waits for every job taken, then raises the first exception a job
  // raised.
  void finish();
  // No further job is claimed (the running ones end as they are).
  void stop() { stopped_.store(true, std::memory_order_relaxed); }

private:
  // Claims and runs jobs until none is left; a thread's share.
  void runAll();
  void run(uint32_t index);
  void join();
  static void* threadMain(void* batch);

  IndexJob job_;
  const uint32_t count_;
  alignas(64) std::atomic<uint32_t> next_{0};
  std::atomic<bool> stopped_{false};
  std::mutex errorLock_;
  std::exception_ptr error_;  // under errorLock_
  std::vector<pthread_t> threads_;
  bool finished_ = false;
};
