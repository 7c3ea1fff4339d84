#include "platform/base/WorkerThread.h"

#include <cstddef>

namespace {
// The jobs are short computations, with no deep recursion; the
// sanitizers' checks need more.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kStackBytes = std::size_t(4) << 20;
#else
constexpr std::size_t kStackBytes = std::size_t(1) << 20;
#endif
}  // namespace

int startWorkerThread(pthread_t& thread, void* (*main)(void*), void* argument) {
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes)) return error;
  pthread_attr_setstacksize(&attributes, kStackBytes);
  const int error = pthread_create(&thread, &attributes, main, argument);
  pthread_attr_destroy(&attributes);
  return error;
}
