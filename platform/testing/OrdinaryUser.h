#pragma once
// Permission tests: while an OrdinaryUser lives, the file system checks the
// process's accesses as those of an ordinary user. Root takes the effective
// user and group "nobody" (65534) with no supplementary groups, for every
// thread of the process, and gets its own back when the object goes; any
// other user stays itself. Files the test prepares as root must let others
// through their folders (a TempDir is made for its owner alone).
#include <sys/types.h>

#include <vector>

class OrdinaryUser {
public:
  static constexpr uid_t kNobody = 65534;

  OrdinaryUser();
  ~OrdinaryUser();
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

  // False when root could not become nobody: the test skips.
  bool active() const { return active_; }
  // The process was root and acts as nobody now.
  bool switched() const { return switched_; }

private:
  bool active_ = false;
  bool switched_ = false;
  std::vector<gid_t> groups_;
};
