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

}  // namespace

void BasePicture::exchangeContent(PictureContent& content) {
  const auto replaced = [&](SheetItem* member) -> SheetItem* {
    if (member->isGroup()) return member;
    const int32_t i = sheets_.find(static_cast<Sheet*>(member));
    return i < 0 ? member : content.sheets[uint32_t(i)].get();
  };
  substituteMembers(*linkedGroup_, replaced);
  for (Group* group : groups_) substituteMembers(*group, replaced);

  const int32_t current = sheets_.find(currentSheet_);
  for (uint32_t i = 0; i < sheets_.count(); ++i) {
    Sheet* old = sheets_.removeAt(i);
    sheets_.insert(i, content.sheets[i].release());
    content.sheets[i].reset(old);
  }
  currentSheet_ = current < 0 ? nullptr : sheets_[uint32_t(current)];

  const int32_t channel = channels_.find(currentChannel_);
  for (uint32_t i = 0; i < channels_.count(); ++i) {
    Channel* old = channels_.removeAt(i);
    channels_.insert(i, content.channels[i].release());
    content.channels[i].reset(old);
  }
  currentChannel_ = channel < 0 ? nullptr : channels_[uint32_t(channel)];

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
