#pragma once
// The program's worker threads, started at the first parallel loop and kept
// for the life of the process, so that a loop (a save, a screen update, a
// filter band) wakes sleeping workers instead of starting threads. A batch
// numbers its jobs 0 .. count - 1; the thread that starts it runs jobs too,
// so a batch finishes even when every worker is busy elsewhere, and batches
// may be started from any thread, also from inside a job of another batch.
//
// Threads: a ParallelBatch belongs to the thread that made it. Its jobs are
// claimed from one counter by that thread and by the workers that join it;
// each index is run exactly once. The pool's list of open batches is
// guarded by the pool's lock; a worker joins a batch only under that lock
// and while the batch is listed, and finish() waits until every worker
// that joined has left. A thread lowered to idle priority keeps threads of
// its own, which share its priority, instead of waking normal workers.
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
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
  // Offers job(0) .. job(count - 1) to at most `threads` threads, the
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
  // Runs what is left on the calling thread beside the workers, waits for
  // every job taken, then raises the first exception a job raised.
  void finish();
  // No further job is claimed (the running ones end as they are).
  void stop() { stopped_.store(true, std::memory_order_relaxed); }

private:
  friend class WorkerPool;
  // Claims and runs jobs until none is left; a worker's share.
  void runAll();
  void run(uint32_t index);
  void close();

  IndexJob job_;
  const uint32_t count_;
  class WorkerPool* pool_ = nullptr;  // the pool it is listed in
  uint32_t helpers_ = 0;              // workers that may still join, under the pool's lock
  uint32_t joined_ = 0;               // workers inside runAll, under the pool's lock
  alignas(64) std::atomic<uint32_t> next_{0};
  std::atomic<bool> stopped_{false};
  std::mutex errorLock_;
  std::exception_ptr error_;
  std::vector<std::thread> own_;  // an idle-priority caller's threads
  bool finished_ = false;
};
