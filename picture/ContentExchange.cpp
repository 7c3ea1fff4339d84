// The swap of a picture's items for those of a new size.
#include <utility>

#include "picture/BasePicture.h"

namespace {

// The group with every member that `replaced` names swapped for its
// replacement, in place, so that the members keep their order.
template <class Replaced>
void substituteMembers(Group& group, Replaced&& replaced) {
  SheetItem* members[Group::kMaxMembers];
  const uint32_t count = group.count();
  for (uint32_t m = 0; m < count; ++m) members[m] = replaced(group.getMember(m));
  group.clear();
  for (uint32_t m = 0; m < count; ++m) group.add(members[m]);
}

// Every slot takes its replacement, which takes the old item; answers the
// replacement of `current` (null when it was not in the slots).
template <class T, uint32_t N>
T* exchangeItems(ItemSlots<T, N>& slots, std::vector<std::unique_ptr<T>>& replacements, T* current) {
  const int32_t at = slots.find(current);
  for (uint32_t i = 0; i < slots.count(); ++i) {
    T* old = slots.removeAt(i);
    slots.insert(i, replacements[i].release());
    replacements[i].reset(old);
  }
  return at < 0 ? nullptr : slots[uint32_t(at)];
}

}  // namespace

void BasePicture::exchangeContent(PictureContent& content) {
  const auto replaced = [&](SheetItem* member) -> SheetItem* {
    if (member->isGroup()) return member;
    const int32_t i = sheets_.find(static_cast<Sheet*>(member));
    return i < 0 ? member : content.sheets[uint32_t(i)].get();
  };
  substituteMembers(*linkedGroup_, replaced);
  for (Group* group : groups_) substituteMembers(*group, replaced);

  currentSheet_ = exchangeItems(sheets_, content.sheets, currentSheet_);
  currentChannel_ = exchangeItems(channels_, content.channels, currentChannel_);
  std::swap(size_, content.size);
  SelectedArea* old = selection_;
  selection_ = content.selection.release();
  content.selection.reset(old);
  old = transformSource_;
  transformSource_ = content.transformSource.release();
  content.transformSource.reset(old);
  selection_->setSourceSheet(currentSheet_);
  transformSource_->setSourceSheet(currentSheet_);
}
