#pragma once
// A named, ordered set of up to 256 sheets and groups. A group does not own
// its members; the picture owns every sheet and group. A group never
// contains itself, directly or through member groups.
//
// Threads: no lock; see SheetItem.
#include <cstdint>
#include <istream>
#include <ostream>

#include "imagestore/SheetItem.h"

class GroupMembers;

class Group : public SheetItem {
public:
  static constexpr uint32_t kMaxMembers = 256;
  static constexpr std::size_t kRecordSize = 164;
  static constexpr std::size_t kMemberEntrySize = 8;

  // Named "Group", no members.
  Group();
  ~Group() override;

  // With `recursive` the member groups are searched too, each once.
  bool contains(const SheetItem* item, bool recursive) const override;
  bool isGroup() const override { return true; }

  // Appends `item`. A full group, and an item that is this group or
  // contains it (a cycle), are refused: the answer is false.
  bool add(SheetItem* item);
  // Whether adding `item` would make a cycle (whatever the group's count).
  bool wouldCycle(const SheetItem* item) const;
  // Removes the first direct member equal to `item`; the members behind it
  // move down. A non-member changes nothing.
  void remove(const SheetItem* item);
  void clear();
  // Null when `index` is not below the count.
  SheetItem* getMember(uint32_t index) const;
  uint32_t count() const { return count_; }

  // The group record: name, member count and one entry for each member.
  // Write failures set the stream's state bits; an item that the picture
  // does not hold raises IAccessError (message 1).
  void save(std::ostream& out, const GroupMembers& picture) const;
  // Reads a group record and resolves its members against the picture. A
  // bad index raises IAccessError (message 5); a member that would make a
  // cycle raises IAccessError (message 4). Entries beyond 256 are dropped.
  void load(std::istream& in, GroupMembers& picture);

private:
  SheetItem* members_[kMaxMembers] = {};
  uint32_t count_ = 0;
};
