#include "platform/system/BackgroundClose.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
class Closer {
public:
  // False when no thread could be started.
  bool take(int fd) {
    std::unique_lock<std::mutex> guard(lock_);
    if (!started_) {
      try {
        std::thread([this] { run(); }).detach();
      } catch (const std::system_error&) {
        return false;
      }
      started_ = true;
    }
    pending_.push_back(fd);
    guard.unlock();
    queued_.notify_one();
    return true;
  }

private:
  [[noreturn]] void run() {
    std::vector<int> closing;
    for (;;) {
      {
        std::unique_lock<std::mutex> guard(lock_);
        queued_.wait(guard, [this] { return !pending_.empty(); });
        closing.swap(pending_);
      }
      for (const int fd : closing) ::close(fd);
      closing.clear();
    }
  }

  std::mutex lock_;
  std::condition_variable queued_;
  std::vector<int> pending_;
  bool started_ = false;
};

// Never destroyed: its thread may still wait on it while the program ends.
Closer& closer() {
  static Closer* const instance = new Closer;
  return *instance;
}
}  // namespace

void closeInBackground(int fd) {
  if (fd < 0) return;
  if (!closer().take(fd)) ::close(fd);
}
