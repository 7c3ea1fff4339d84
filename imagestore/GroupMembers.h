#pragma once
// How a group record names its members: by their index in the picture's
// sheet array (0 the bottom sheet) or group array. The picture implements
// it.
#include <cstdint>

class SheetItem;

class GroupMembers {
public:
  // The index of a member: in the group array when its isGroup is true,
  // else in the sheet array. An item that the picture does not hold raises
  // IAccessError (message 1).
  virtual uint32_t memberIndex(const SheetItem& member) const = 0;
  // The group (isGroup) or sheet at `index`; an index at or above the
  // count raises IAccessError (message 5).
  virtual SheetItem* memberAt(bool isGroup, uint32_t index) = 0;

protected:
  ~GroupMembers() = default;
};
