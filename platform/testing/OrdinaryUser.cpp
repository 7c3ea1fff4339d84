#include "platform/testing/OrdinaryUser.h"

#include <grp.h>
#include <unistd.h>

#include <cstdlib>

namespace {
// Root again, with its groups; a process left as nobody would run the
// tests after this one with the wrong permissions.
void backToRoot(const std::vector<gid_t>& groups) {
  if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(groups.size(), groups.data()) != 0) std::abort();
}
}  // namespace

OrdinaryUser::OrdinaryUser() {
  if (::geteuid() != 0) {
    active_ = true;
    return;
  }
  const int count = ::getgroups(0, nullptr);
  if (count < 0) return;
  groups_.resize(static_cast<std::size_t>(count));
  if (::getgroups(count, groups_.data()) != count) return;
  // The groups and the group go first: only root may change them.
  if (::setgroups(0, nullptr) != 0) return;
  if (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0) {
    backToRoot(groups_);
    return;
  }
  active_ = switched_ = true;
}

OrdinaryUser::~OrdinaryUser() {
  // The saved user is still root, so the way back is open.
  if (switched_) backToRoot(groups_);
}
