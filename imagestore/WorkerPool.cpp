#include "imagestore/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <system_error>

#include "platform/base/IThread.h"

// The process's workers: one thread fewer than the processors it may use
// when it starts, the caller of each batch being the last one.
class WorkerPool {
public:
  // The pool, started on first use; null once it has ended at exit, when
  // batches run on their caller alone.
  static WorkerPool* instance();
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Lists `batch` for `helpers` workers to join and wakes them.
  void open(ParallelBatch& batch, uint32_t helpers);
  // Unlists `batch` and waits until every worker that joined it has left.
  void close(ParallelBatch& batch);

private:
  WorkerPool();
  void work();
  // A listed batch that a worker may join, or null.
  ParallelBatch* joinable() const;

  std::mutex lock_;
  std::condition_variable wake_;  // a batch was listed, or the pool ends
  std::condition_variable left_;  // a worker left a batch
  std::vector<ParallelBatch*> open_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

namespace {
std::atomic<bool> poolEnded{false};
}  // namespace

WorkerPool* WorkerPool::instance() {
  if (poolEnded.load(std::memory_order_acquire)) return nullptr;
  static WorkerPool pool;
  return &pool;
}

WorkerPool::WorkerPool() {
  const uint32_t workers = IThread::processorCount() - 1;
  threads_.reserve(workers);
  try {
    for (uint32_t k = 0; k < workers; ++k) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // The threads the system gave are the pool; callers run the rest.
  }
}

WorkerPool::~WorkerPool() {
  poolEnded.store(true, std::memory_order_release);
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

ParallelBatch* WorkerPool::joinable() const {
  for (ParallelBatch* batch : open_)
    if (batch->helpers_ > 0 && !batch->stopped_.load(std::memory_order_relaxed) &&
        batch->next_.load(std::memory_order_relaxed) < batch->count_)
      return batch;
  return nullptr;
}

void WorkerPool::open(ParallelBatch& batch, uint32_t helpers) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    batch.helpers_ = helpers;
    batch.pool_ = this;
    open_.push_back(&batch);
  }
  if (helpers >= threads_.size()) {
    wake_.notify_all();
  } else {
    for (uint32_t k = 0; k < helpers; ++k) wake_.notify_one();
  }
}

void WorkerPool::close(ParallelBatch& batch) {
  std::unique_lock<std::mutex> guard(lock_);
  open_.erase(std::find(open_.begin(), open_.end(), &batch));
  batch.pool_ = nullptr;
  // A worker leaves under the lock, so once none is inside the batch no
  // worker touches it again.
  left_.wait(guard, [&] { return batch.joined_ == 0; });
}

void WorkerPool::work() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    ParallelBatch* batch = nullptr;
    wake_.wait(guard, [&] { return stopping_ || (batch = joinable()) != nullptr; });
    if (stopping_) return;
    --batch->helpers_;
    ++batch->joined_;
    guard.unlock();
    batch->runAll();
    guard.lock();
    if (--batch->joined_ == 0) left_.notify_all();
  }
}

ParallelBatch::ParallelBatch(uint32_t count, IndexJob job, uint32_t threads) : job_(job), count_(count) {
  const uint32_t usable = IThread::processorCount();
  threads = threads == 0 ? usable : std::min(threads, usable);
  const uint32_t helpers = std::min(count, threads);
  if (helpers <= 1) return;
  if (IThread::current().runsAtIdleTime()) {
    // Threads of its own keep an idle-time caller's work at idle time.
    try {
      for (uint32_t k = 1; k < helpers; ++k) own_.emplace_back([this] { runAll(); });
    } catch (const std::system_error&) {
      // Fewer threads: the caller runs the rest.
    }
    return;
  }
  if (WorkerPool* pool = WorkerPool::instance()) pool->open(*this, helpers - 1);
}

ParallelBatch::~ParallelBatch() {
  if (finished_) return;
  stop();
  close();
}

void ParallelBatch::run(uint32_t index) {
  try {
    job_(index);
  } catch (...) {
    std::lock_guard<std::mutex> guard(errorLock_);
    if (!error_) error_ = std::current_exception();
    stop();
  }
}

void ParallelBatch::runAll() {
  while (!stopped_.load(std::memory_order_relaxed)) {
    const uint32_t index = next_.fetch_add(1, std::memory_order_relaxed);
    if (index >= count_) return;
    run(index);
  }
}

bool ParallelBatch::runOne(uint32_t limit) {
  uint32_t index = next_.load(std::memory_order_relaxed);
  do {
    if (stopped_.load(std::memory_order_relaxed) || index >= count_ || index >= limit) return false;
  } while (!next_.compare_exchange_weak(index, index + 1, std::memory_order_relaxed));
  run(index);
  return true;
}

void ParallelBatch::close() {
  for (std::thread& thread : own_) thread.join();
  own_.clear();
  if (pool_) pool_->close(*this);
}

void ParallelBatch::finish() {
  runAll();
  close();
  finished_ = true;
  if (error_) std::rethrow_exception(error_);
}
