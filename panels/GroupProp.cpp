/*
 * Lets the user rename a group and move sheets and other groups in and out of it. The constructor
 * sorts the picture's items into two lists, each entry carrying its item's pointer as its handle;
 * the buttons then move entries between the lists without touching the group. After the modal run,
 * apply() compares the name field and the member list with the group and writes the differences.
 * The handlers hold nothing but a pointer to the dialog and forward to its methods, which size and
 * draw the entries from their prefixed text.
 */
#include "panels/GroupProp.h"

#include <algorithm>
#include <vector>

#include "imagestore/Group.h"
#include "picture/Picture.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/gfx/GuiError.h"
#include "platform/gfx/IGraphicContext.h"

namespace {
constexpr ItemPropDialog::Ids kIds{GroupProp::kFrameId,       GroupProp::kNamePageId,    GroupProp::kMembersPageId,
                                   GroupProp::kNameLabelId,   GroupProp::kNameFieldId,   GroupProp::kNonMemberListId,
                                   GroupProp::kMemberListId,  GroupProp::kJoinId,        GroupProp::kLeaveId};
constexpr IColor kWhite(255, 255, 255);
constexpr IColor kBlack(0, 0, 0);
constexpr IColor kDarkGrey(131, 131, 131);
constexpr IColor kYellow(255, 255, 0);
constexpr IColor kBlue(0, 0, 255);
constexpr char kGroupPrefix = '@';
constexpr char kSheetPrefix = '$';
// The icon's lower-left corner from the entry's.
constexpr IPoint kIconOffset(2, 2);

SheetItem* itemOf(uintptr_t handle) { return reinterpret_cast<SheetItem*>(handle); }

// cbFix tells GPI which header layout to fill, so it is set before the query. A failed query
// yields a default ISize instead of an error.
ISize sizeOf(HBITMAP bitmap) {
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  if (!GpiQueryBitmapInfoHeader(bitmap, &header)) return ISize();
  return ISize(int32_t(header.cx), int32_t(header.cy));
}
}  // namespace

// ---------------------------------------------------------------- handlers

bool GroupPropCommandHandler::command(ICommandEvent& event) {
  return guardHandler("GroupPropCommandHandler::command(ICommandEvent&)", true,
                      [&] { return dialog_->command(event.commandId()); });
}

bool GroupPropListBoxDrawItemHandler::setItemSize(IListBoxSizeItemEvent& event) {
  return guardHandler("GroupPropListBoxDrawItemHandler::setItemSize(IListBoxSizeItemEvent&)", true,
                      [&] { return dialog_->measureItem(event); });
}

bool GroupPropListBoxDrawItemHandler::drawItem(IListBoxDrawItemEvent& event) {
  return guardHandler("GroupPropListBoxDrawItemHandler::drawItem(IListBoxDrawItemEvent&)", true,
                      [&] { return dialog_->drawItem(event, event.isSelected()); });
}

bool GroupPropListBoxDrawItemHandler::selectItem(IListBoxDrawItemEvent& event) {
  return guardHandler("GroupPropListBoxDrawItemHandler::selectItem(IListBoxDrawItemEvent&)", true,
                      [&] { return dialog_->drawItem(event, true); });
}

bool GroupPropListBoxDrawItemHandler::deselectItem(IListBoxDrawItemEvent& event) {
  return guardHandler("GroupPropListBoxDrawItemHandler::deselectItem(IListBoxDrawItemEvent&)", true,
                      [&] { return dialog_->drawItem(event, false); });
}

// ---------------------------------------------------------------- the dialog

IString GroupProp::entryText(const SheetItem& item) {
  return IString(item.isGroup() ? kGroupPrefix : kSheetPrefix) + nameOf(item);
}

// subString counts from 1, so 2 skips the one-character prefix: "@Trees" gives "Trees".
IString GroupProp::shownText(const IString& entry) { return entry.isEmpty() ? entry : entry.subString(2); }

const GroupProp::Icons& GroupProp::icons() {
  static const Icons loaded{loadBitmap(kSheetIconId), loadBitmap(kGroupIconId)};
  return loaded;
}

GroupProp::GroupProp(IWindow* owner, const Picture& picture, Group& group)
    : ItemPropDialog(owner, nameOf(group), kIds, IListBox::defaultStyle | IListBox::extendedSelect),
      group_(&group),
      commandHandler_(this),
      drawHandler_(this) {
  icons();
  addPages(kNamePageId, kMembersPageId);
  commandHandler_.handleEventsFor(notebook_);
  drawHandler_.handleEventsFor(&nonMembers_);
  drawHandler_.handleEventsFor(&members_);
  nonMembers_.enableDrawItem();
  members_.enableDrawItem();

  // The false asks for direct membership, so an item held through a member group is listed as a
  // non-member.
  auto list = [&](SheetItem* item) {
    (group.contains(item, false) ? members_ : nonMembers_).addAsLast(entryText(*item), reinterpret_cast<uintptr_t>(item));
  };
  for (uint32_t i = 0; i < picture.sheetCount(); ++i) list(picture.getSheetAtIndex(i));
  for (uint32_t i = 0; i < picture.groupCount(); ++i)
    if (Group* other = picture.getGroupAtIndex(i); other != &group) list(other);
}

GroupProp::~GroupProp() {
  // The handlers are members of this class and die before the base's lists, so they are detached
  // while both sides still exist.
  drawHandler_.stopHandlingEventsFor(&members_);
  drawHandler_.stopHandlingEventsFor(&nonMembers_);
  commandHandler_.stopHandlingEventsFor(notebook_);
}

void GroupProp::edit(IWindow* owner, Picture& picture, Group& group) {
  GroupProp dialog(owner, picture, group);
  dialog.runAndApply(picture);
}

SheetItem* GroupProp::memberAt(uint32_t index) const { return itemOf(members_.itemHandle(index)); }

bool GroupProp::command(uint32_t commandId) {
  switch (commandId) {
    case kJoinId: join(); return true;
    case kLeaveId: leave(); return true;
    default: return false;
  }
}

void GroupProp::join() {
  // What the group could not take stays where it is: a group it belongs
  // to, directly or deeper, and anything beyond its last member.
  moveSelected(nonMembers_, members_, [this](uintptr_t handle) {
    // The count is read again for each entry, since accepted ones are appended at once: with 255
    // members and three suitable entries selected, the first one tried goes in and the other two
    // stay.
    return members_.count() < Group::kMaxMembers && !group_->wouldCycle(itemOf(handle));
  });
  secondPage_.refresh();
}

void GroupProp::leave() {
  moveSelected(members_, nonMembers_, [](uintptr_t) { return true; });
  secondPage_.refresh();
}

void GroupProp::apply(Picture& picture) const {
  Group& group = *group_;
  bool edited = false;
  const IString newName = name();
  if (isNewName(group, newName)) {
    group.setName(newName.c_str(), false);
    edited = true;
  }
  // Size and containment together detect a change: swapping one of three members keeps the size at
  // 3, but the newcomer is not in the group yet.
  std::vector<SheetItem*> members;
  for (uint32_t i = 0; i < memberCount(); ++i) members.push_back(memberAt(i));
  // The same members keep the group's own order.
  const bool same = members.size() == group.count() &&
                    std::all_of(members.begin(), members.end(), [&](SheetItem* m) { return group.contains(m, false); });
  if (!same) {
    // The group is refilled in list order, which is the picture's order for the members it started
    // with, sheets before groups, and then the ones that joined later.
    group.clear();
    for (SheetItem* member : members) group.add(member);
    edited = true;
  }
  if (edited) picture.setModified(true);
}

bool GroupProp::measureItem(IListBoxSizeItemEvent& event) {
  if (!isList(event.controlWindow())) return false;
  const IListBox& list = *static_cast<const IListBox*>(event.controlWindow());
  // Measured while the list is empty, so that a height and a width can still be given.
  IString text("DUMMY");
  if (const uint32_t count = list.count(); count > 0) {
    // The index is signed and need not name an entry: -1, or 5 in a list of 5, falls back to entry
    // 0.
    const int32_t index = event.itemIndex();
    text = shownText(list.itemText(index >= 0 && uint32_t(index) < count ? uint32_t(index) : 0));
  }
  const IFont font = list.font();
  event.setItemSize(ISize(font.textWidth(text) + kTextIndent, font.maxAscender() + font.maxDescender()));
  return true;
}

bool GroupProp::drawItem(IListBoxDrawItemEvent& event, bool selected) {
  if (!isList(event.controlWindow())) return false;
  const IListBox& list = *static_cast<const IListBox*>(event.controlWindow());
  const IString entry = list.itemText(uint32_t(event.itemIndex()));
  const bool isGroup = !entry.isEmpty() && entry[0] == kGroupPrefix;
  const IColor back = selected ? kDarkGrey : kWhite;
  const IColor ink = selected ? (isGroup ? kYellow : kWhite) : (isGroup ? kBlue : kBlack);
  const IRectangle& area = event.itemRect();

  IGraphicContext context(event.itemPresSpaceHandle());
  context.setDrawOperation(IGraphicContext::fill).setFillColor(back).setPenColor(back).drawRectangle(area);
  const HBITMAP icon = isGroup ? icons().group : icons().sheet;
  const ISize size = sizeOf(icon);
  const IPoint low = area.bottomLeft() + kIconOffset;
  // The first two points are the target corners, both inclusive, hence the - 1; the last two are
  // the source corners, with the upper right one excluded. A 16 x 16 icon in an entry whose
  // lower-left corner is (0, 40) goes to (2, 42) to (17, 57), unscaled.
  const POINTL points[4] = {
      {low.x(), low.y()}, {low.x() + size.width() - 1, low.y() + size.height() - 1}, {0, 0}, {size.width(), size.height()}};
  if (GpiWCBitBlt(context.handle(), icon, 4, points, ROP_SRCCOPY, BBO_IGNORE) != GPI_OK)
    throwGuiError("GpiWCBitBlt", ILOCATION("GroupProp", "GroupProp::drawItem(IListBoxDrawItemEvent&, bool)"));
  const IFont font = list.font();
  // Y grows upwards and the text is placed by its baseline, so it is raised by the descender: with
  // 3, an entry from y 40 has its baseline at 43.
  context.setCurrentFont(font).setPenColor(ink).drawString(
      shownText(entry), IPoint(area.minX() + kTextIndent, area.minY() + font.maxDescender()));
  return true;
}
