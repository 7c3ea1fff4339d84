#include "platform/base/ParallelBatch.h"

#include <algorithm>
#include <cstddef>

#include "platform/base/IThread.h"

namespace {
// A job's stack: the jobs are short computations, with no deep recursion.
// The sanitizers' checks need more.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kStackBytes = std::size_t(4) << 20;
#else
constexpr std::size_t kStackBytes = std::size_t(1) << 20;
#endif
}  // namespace

ParallelBatch::ParallelBatch(uint32_t count, IndexJob job, uint32_t threads) : job_(job), count_(count) {
  const uint32_t usable = IThread::processorCount();
  threads = std::min(count, threads == 0 ? usable : std::min(threads, usable));
  if (threads <= 1) return;
  threads_.reserve(threads - 1);
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  pthread_attr_setstacksize(&attributes, kStackBytes);
  for (uint32_t k = 1; k < threads; ++k) {
    pthread_t thread;
    // A thread the system refuses: the caller runs its share.
    if (pthread_create(&thread, &attributes, threadMain, this) != 0) break;
    threads_.push_back(thread);
  }
  pthread_attr_destroy(&attributes);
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
  finished_ = true;
  if (error_) std::rethrow_exception(error_);
}
