/*
 * Spreads numbered jobs over several threads that draw indexes from one shared counter until it
 * reaches the count or the batch is stopped. The owner helps through runOne or finish, and the
 * first job exception stops further claims.
 */
#include "platform/base/ParallelBatch.h"

#include <algorithm>

#include "platform/base/IThread.h"
#include "platform/base/WorkerThread.h"

ParallelBatch::ParallelBatch(uint32_t count, IndexJob job, uint32_t threads) : job_(job), count_(count) {
  const uint32_t usable = IThread::processorCount();
  // With 3 jobs, threads 0 and 8 processors this gives 3: two started below, plus the caller.
  threads = std::min(count, threads == 0 ? usable : std::min(threads, usable));
  if (threads <= 1) return;
  // Reserved first, so push_back cannot throw while a started thread is not yet recorded for
  // joining.
  threads_.reserve(threads - 1);
  for (uint32_t k = 1; k < threads; ++k) {
    pthread_t thread;
    // A thread the system refuses: the caller runs its share.
    if (startWorkerThread(thread, threadMain, this) != 0) break;
    threads_.push_back(thread);
  }
}

void* ParallelBatch::threadMain(void* batch) {
  static_cast<ParallelBatch*>(batch)->runAll();
  return nullptr;
}

ParallelBatch::~ParallelBatch() {
  if (finished_) return;
  stop();
  join();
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
    // Relaxed order is enough, as the counter only hands out distinct numbers; joining the threads
    // makes their results visible.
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

void ParallelBatch::join() {
  for (const pthread_t thread : threads_) pthread_join(thread, nullptr);
  threads_.clear();
}

void ParallelBatch::finish() {
  runAll();
  join();
  // Set before the rethrow, so the destructor has nothing left to do. After join no thread can
  // touch error_, so it is read without the lock.
  finished_ = true;
  if (error_) std::rethrow_exception(error_);
}
