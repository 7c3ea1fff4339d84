#pragma once
// An observer of a picture's notifications for the tests of tool workers.
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/INotifier.h"

// The notifications a picture sends, with whether they came from the
// thread that made the recorder. `hook` runs on the notifying thread.
class ThreadRecorder : public IObserver {
public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    {
      std::lock_guard<std::mutex> lock(lock_);
      seen_.push_back(std::string(event.notificationId()) + (std::this_thread::get_id() == main_ ? "" : " (worker)"));
    }
    if (hook) hook(event.notificationId());
    return *this;
  }
  std::vector<std::string> seen() const {
    std::lock_guard<std::mutex> lock(lock_);
    return seen_;
  }
  // Those from other threads.
  std::vector<std::string> fromWorker() const {
    std::vector<std::string> out;
    for (const std::string& s : seen())
      if (s.ends_with(" (worker)")) out.push_back(s.substr(0, s.size() - 9));
    return out;
  }

  std::function<void(const std::string&)> hook;

private:
  mutable std::mutex lock_;
  std::vector<std::string> seen_;
  std::thread::id main_ = std::this_thread::get_id();
};
