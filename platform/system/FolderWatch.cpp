/*
 * Records which names left a folder, using one inotify descriptor for the object's life and one
 * watch at a time. update drains the queued events into gone_, and presenceOf only looks there.
 * Once reliable_ turns false, answers stay unknown until the next successful watch. Start the
 * watch before listing the folder, or removals in between go unnoticed.
 */
#include "platform/system/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace {
constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kFolderEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
// A folder where more names than this come and go is checked name by name.
constexpr std::size_t kMaxGone = 65536;
}  // namespace

FolderWatch::~FolderWatch() {
  if (notifier_ >= 0) ::close(notifier_);
}

bool FolderWatch::watch(const std::string& folder) {
  stop();
  if (notifier_ < 0) notifier_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notifier_ < 0) return false;
  watch_ = ::inotify_add_watch(notifier_, folder.c_str(), kNameEvents | kFolderEvents | IN_ONLYDIR);
  reliable_ = watch_ >= 0;
  return reliable_;
}

void FolderWatch::stop() {
  if (watch_ >= 0) ::inotify_rm_watch(notifier_, watch_);
  watch_ = -1;
  reliable_ = false;
  gone_.clear();
}

void FolderWatch::update() {
  if (notifier_ < 0) return;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(notifier_, buffer, sizeof buffer);
    // The descriptor does not block, so an empty queue ends the loop here with an error result.
    if (got <= 0) return;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof(inotify_event);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
      // An overflow event carries no watch number (wd is -1), so it must be tested before the
      // filter below.
      if (event.mask & IN_Q_OVERFLOW) reliable_ = false;
      // Events of a folder watched before.
      if (event.wd != watch_ || watch_ < 0) continue;
      if (event.mask & kFolderEvents) reliable_ = false;
      if (!reliable_ || event.len == 0) continue;
      // event.len includes the null bytes that pad the name.
      const std::string entry(name, ::strnlen(name, event.len));
      if (event.mask & (IN_DELETE | IN_MOVED_FROM)) gone_.insert(entry);
      else if (event.mask & (IN_CREATE | IN_MOVED_TO)) gone_.erase(entry);
      if (gone_.size() > kMaxGone) reliable_ = false;
    }
  }
}

FolderWatch::Presence FolderWatch::presenceOf(const std::string& name) const {
  if (!reliable_) return Presence::unknown;
  // Only departures are recorded, so a name that was never in the folder also counts as present.
  return gone_.count(name) ? Presence::gone : Presence::present;
}
