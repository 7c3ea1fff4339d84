#include "platform/system/BackgroundClose.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
// Set once the closer has ended: later descriptors are closed at once.
std::atomic<bool> closerEnded{false};

class Closer {
public:
  // Closes what is still queued and ends the thread.
  ~Closer() {
    closerEnded.store(true);
    {
      std::lock_guard<std::mutex> guard(lock_);
      ending_ = true;
    }
    queued_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  // False when no thread could be started.
  bool take(int fd) {
    std::unique_lock<std::mutex> guard(lock_);
    if (ending_) return false;
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error&) {
        return false;
      }
    }
    pending_.push_back(fd);
    guard.unlock();
    queued_.notify_one();
    return true;
  }

private:
  void run() {
    std::vector<int> closing;
    for (bool ending = false; !ending;) {
      {
        std::unique_lock<std::mutex> guard(lock_);
        queued_.wait(guard, [this] { return ending_ || !pending_.empty(); });
        closing.swap(pending_);
        ending = ending_;
      }
      for (const int fd : closing) ::close(fd);
      closing.clear();
    }
  }

  std::mutex lock_;
  std::condition_variable queued_;
  std::vector<int> pending_;
  bool ending_ = false;
  std::thread thread_;  // last: it ends before what it uses
};
}  // namespace

void closeInBackground(int fd) {
  if (fd < 0) return;
  if (!closerEnded.load()) {
    // Made at the first call, so it ends at exit before the checks that
    // run then (a thread left running would disturb them).
    static Closer closer;
    if (closer.take(fd)) return;
  }
  ::close(fd);
}
