/*
 * Keeps an ordered list of member pointers without gaps in the first count_ slots, and guards it
 * against cycles. Both add and load go through wouldCycle, which in turn uses the recursive search
 * of contains. Saving and loading turn pointers into picture indexes and back through
 * GroupMembers, so the picture must already hold the members when a record is loaded.
 */
#include "imagestore/Group.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imagestore/GroupMembers.h"
#include "imagestore/NameField.h"
#include "imagestore/TileGeometry.h"
#include "imagestore/Vore.h"

Group::Group() { setName("Group", false); }

Group::~Group() = default;

bool Group::contains(const SheetItem* item, bool recursive) const {
  if (!recursive) return std::find(members_, members_ + count_, item) != members_ + count_;
  // Each group is searched once, however many paths lead to it, so a group
  // that lists one member group many times costs no more than its members.
  std::vector<const Group*> visited{this};
  // The list grows while it is walked, so it is indexed rather than iterated; an iterator would be
  // lost when push_back reallocates.
  for (std::size_t next = 0; next < visited.size(); ++next) {
    const Group& group = *visited[next];
    for (uint32_t i = 0; i < group.count_; ++i) {
      const SheetItem* member = group.members_[i];
      if (member == item) return true;
      if (!member->isGroup()) continue;
      const Group* inner = static_cast<const Group*>(member);
      if (std::find(visited.begin(), visited.end(), inner) == visited.end()) visited.push_back(inner);
    }
  }
  return false;
}

// A member listed once more makes no new path, so it needs no new search.
bool Group::wouldCycle(const SheetItem* item) const {
  // If A lists B, adding A to B is refused, because A already contains B.
  return item == this || (!contains(item, false) && item->contains(this, true));
}

bool Group::add(SheetItem* item) {
  // The null test must stand before wouldCycle, which calls through the pointer.
  if (count_ >= kMaxMembers || !item || wouldCycle(item)) return false;
  members_[count_++] = item;
  return true;
}

void Group::remove(const SheetItem* item) {
  SheetItem** end = members_ + count_;
  SheetItem** found = std::find(members_, end, item);
  if (found == end) return;
  std::copy(found + 1, end, found);
  members_[--count_] = nullptr;
}

void Group::clear() {
  std::fill(members_, members_ + count_, nullptr);
  count_ = 0;
}

SheetItem* Group::getMember(uint32_t index) const { return index < count_ ? members_[index] : nullptr; }

void Group::save(std::ostream& out, const GroupMembers& picture) const {
  uint8_t record[kRecordSize] = {};
  std::memcpy(record, rawName(), kNameBytes);
  writeField(record, kNameBytes, count_);
  out.write(reinterpret_cast<const char*>(record), kRecordSize);
  for (uint32_t i = 0; i < count_; ++i) {
    uint8_t entry[kMemberEntrySize];
    writeField(entry, 0, members_[i]->isGroup() ? 1 : 0);
    writeField(entry, 4, picture.memberIndex(*members_[i]));
    out.write(reinterpret_cast<const char*>(entry), kMemberEntrySize);
  }
}

void Group::load(std::istream& in, GroupMembers& picture) {
  uint8_t record[kRecordSize] = {};
  in.read(reinterpret_cast<char*>(record), kRecordSize);
  char name[kNameBytes] = {};
  // Leaving out the last byte keeps the name terminated even if the record fills the whole field.
  std::memcpy(name, record, kNameBytes - 1);
  setName(name, true);
  const uint32_t entries = readField(record, kNameBytes);
  // A damaged count must not keep the reader going past the end of the file.
  for (uint32_t i = 0; i < entries && in; ++i) {
    uint8_t entry[kMemberEntrySize] = {};
    if (!in.read(reinterpret_cast<char*>(entry), kMemberEntrySize)) break;
    SheetItem* member = picture.memberAt(readField(entry, 0) == 1, readField(entry, 4));
    // Tested apart from add, whose false could also mean a full group. Surplus entries are dropped
    // silently, but one that makes a cycle still raises the error. Entries are appended to members
    // already present.
    if (wouldCycle(member)) throwMessage<IAccessError>(4, ILOCATION("Group", "Group::load(ifstream&,BasePicture&)"));
    add(member);
  }
}
