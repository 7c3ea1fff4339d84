#pragma once
// What left one folder while it was watched (kernel notifications): a
// list of thousands read a moment ago is checked for vanished entries
// without a query for each.
//
// Threads: an object belongs to the thread that made it.
#include <string>
#include <unordered_set>

class FolderWatch {
public:
  FolderWatch() = default;
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches `folder` from now on instead of the folder watched before;
  // false when it cannot be watched (every answer is then unknown).
  bool watch(const std::string& folder);
  // Ends the watch.
  void stop();

  enum class Presence { present, gone, unknown };
  // Takes in what happened until now; presenceOf answers from it.
  void update();
  // Whether `name` (in the watched folder) is still there as far as the
  // notifications taken in say: unknown without a watch, after the folder
  // itself went, or when notifications were lost.
  Presence presenceOf(const std::string& name) const;

private:
  int notifier_ = -1;
  int watch_ = -1;
  bool reliable_ = false;
  std::unordered_set<std::string> gone_;
};
