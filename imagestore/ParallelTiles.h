#pragma once
// Runs an operation for every index 0 to count - 1 on worker threads, each
// index exactly once; used for per-tile work whose result does not depend
// on the order. The first exception an operation raises is passed on after
// every worker has ended.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/IThread.h"

template <class Op>
void forEachIndexInParallel(uint32_t count, Op op) {
  const uint32_t workers = std::min<uint32_t>(count, IThread::processorCount());
  if (workers <= 1) {
    for (uint32_t i = 0; i < count; ++i) op(i);
    return;
  }
  std::atomic<uint32_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr firstError;
  std::mutex errorLock;
  auto work = [&] {
    try {
      for (uint32_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) op(i);
    } catch (...) {
      std::lock_guard<std::mutex> guard(errorLock);
      if (!firstError) firstError = std::current_exception();
      failed = true;
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(workers - 1);
  try {
    for (uint32_t t = 1; t < workers; ++t) threads.emplace_back(work);
  } catch (...) {
    // A thread the system refuses: the ones started end before the error
    // is passed on.
    failed = true;
    for (std::thread& t : threads) t.join();
    throw;
  }
  work();
  for (std::thread& t : threads) t.join();
  if (firstError) std::rethrow_exception(firstError);
}
