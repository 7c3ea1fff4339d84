/*
 * Edits a sheet's name, opacity, flags and group memberships. The constructor copies the present
 * state into the controls and keeps two things to compare against later: the percentage shown and
 * the groups listed as holding the sheet. The buttons move group entries between the lists and
 * leave the groups alone; after the modal run apply() writes the differences to the sheet, the
 * picture and the groups.
 */
#include "panels/SheetProp.h"

#include <algorithm>
#include <optional>

#include "picture/Picture.h"
#include "platform/base/IResourceLibrary.h"

namespace {
// Both lists get the same id, so they can be told apart by their object but not by id.
constexpr ItemPropDialog::Ids kIds{SheetProp::kFrameId,    SheetProp::kGeneralPageId, SheetProp::kGroupsPageId,
                                   SheetProp::kNameLabelId, SheetProp::kNameFieldId,   SheetProp::kListId,
                                   SheetProp::kListId,      SheetProp::kJoinId,        SheetProp::kLeaveId};

uint32_t fullOpacityOf(const Sheet& sheet) { return sheet.maxValue() + 1; }

// The number in the field, or none for an empty field or a lone sign.
std::optional<int32_t> numberIn(const INumericSpinButton& field) {
  IString text = field.text();
  text.strip();
  const bool signed_ = !text.isEmpty() && (text[0] == '-' || text[0] == '+');
  // A leading sign is cut off before the digit test: "-5" is tested as "5" and counts, while "4x"
  // gives none.
  if (!(signed_ ? text.subString(2) : text).isDigits()) return std::nullopt;
  return field.enteredValue();
}

Group* groupOf(uintptr_t handle) { return reinterpret_cast<Group*>(handle); }
}  // namespace

bool SheetPropCommandHandler::command(ICommandEvent& event) {
  return guardHandler("SheetPropCommandHandler::command(ICommandEvent&)", true,
                      [&] { return dialog_->command(event.commandId()); });
}

// Rounds down: opacity 255 of 256 shows as 99. The product is formed in 64 bits so that it cannot
// overflow, and values above the full opacity show as 100.
int32_t SheetProp::percentOf(uint32_t opacity, uint32_t fullOpacity) {
  if (fullOpacity == 0) return 0;
  return int32_t(std::min<uint64_t>(uint64_t(opacity) * 100 / fullOpacity, 100));
}

// Out-of-range input is clamped first, so 150 gives the full opacity. Rounding down means the way
// back may differ: 33 of 256 gives 84, which percentOf() turns into 32.
uint32_t SheetProp::opacityOf(int32_t percent, uint32_t fullOpacity) {
  return uint32_t(uint64_t(std::clamp(percent, 0, 100)) * fullOpacity / 100);
}

SheetProp::SheetProp(IWindow* owner, const Picture& picture, Sheet& sheet)
    : ItemPropDialog(owner, nameOf(sheet), kIds, IListBox::defaultStyle | IListBox::extendedSelect),
      sheet_(&sheet),
      opacityLabel_(kOpacityLabelId, &firstPage_, &firstPage_, placedRect(0, 100, 58, 16)),
      opacityField_(kOpacityFieldId, &firstPage_, &firstPage_, placedRect(60, 100, 48, 16)),
      visible_(kVisibleId, &firstPage_, &firstPage_, placedRect(0, 70, 80, 16)),
      keepAlpha_(kKeepAlphaId, &firstPage_, &firstPage_, placedRect(0, 40, 80, 16)),
      linked_(kLinkedId, &firstPage_, &firstPage_, placedRect(0, 10, 80, 16)),
      commandHandler_(this),
      shownPercent_(percentOf(sheet.opacity(), fullOpacityOf(sheet))) {
  const IResourceLibrary& texts = userResourceLibrary();
  opacityLabel_.setText(texts.loadString(kOpacityText));
  opacityField_.setRange(0, 100);
  opacityField_.spinTo(shownPercent_);
  visible_.setText(texts.loadString(kVisibleText));
  visible_.select(sheet.isVisible());
  keepAlpha_.setText(texts.loadString(kKeepAlphaId));
  keepAlpha_.select(sheet.preservesTransparency());
  linked_.setText(texts.loadString(kLinkedText));
  linked_.select(picture.isLinked(&sheet));
  addPages(kGeneralPageId, kGroupsPageId);

  for (uint32_t i = 0; i < picture.groupCount(); ++i) {
    Group* group = picture.getGroupAtIndex(i);
    // The true also finds the sheet in groups nested inside this one, so a group can be listed
    // here without holding the sheet directly.
    const bool member = group->contains(&sheet, true);
    (member ? members_ : nonMembers_).addAsLast(nameOf(*group), reinterpret_cast<uintptr_t>(group));
    if (member) listedGroups_.push_back(group);
  }
  commandHandler_.handleEventsFor(notebook_);
}

SheetProp::~SheetProp() { commandHandler_.stopHandlingEventsFor(notebook_); }

void SheetProp::edit(IWindow* owner, Picture& picture, Sheet& sheet) {
  SheetProp dialog(owner, picture, sheet);
  dialog.runAndApply(picture);
}

uint32_t SheetProp::opacity() const {
  const std::optional<int32_t> percent = numberIn(opacityField_);
  // An untouched percentage returns the stored opacity exactly; converting it could alter the
  // sheet, as 85 of 256 shows as 33 and would come back as 84.
  if (!percent || *percent == shownPercent_) return sheet_->opacity();
  return opacityOf(*percent, fullOpacityOf(*sheet_));
}

Group* SheetProp::memberAt(uint32_t index) const { return groupOf(members_.itemHandle(index)); }

bool SheetProp::command(uint32_t commandId) {
  switch (commandId) {
    case kJoinId: joinGroups(); return true;
    case kLeaveId: leaveGroups(); return true;
    default: return false;
  }
}

// Pending moves need not be counted against the limit, as a group gains at most this one sheet
// here.
void SheetProp::joinGroups() {
  // A full group cannot take the sheet.
  moveSelected(nonMembers_, members_, [](uintptr_t handle) { return groupOf(handle)->count() < Group::kMaxMembers; });
}

void SheetProp::leaveGroups() {
  moveSelected(members_, nonMembers_, [](uintptr_t) { return true; });
}

void SheetProp::apply(Picture& picture) const {
  Sheet& sheet = *sheet_;
  bool edited = false;
  // Set for visibility and opacity, whose changes also need a redraw at the end.
  bool shown = false;
  const IString newName = name();
  if (isNewName(sheet, newName)) {
    picture.setSheetName(&sheet, newName.c_str());
    edited = true;
  }
  if (isKeepTransparency() != sheet.preservesTransparency()) {
    picture.setSheetKeepAlpha(&sheet, isKeepTransparency());
    edited = true;
  }
  if (isLinked() != picture.isLinked(&sheet)) {
    picture.setLinked(&sheet, isLinked());
    edited = true;
  }
  if (isVisible() != sheet.isVisible()) {
    sheet.setVisible(isVisible());
    shown = true;
  }
  const uint32_t newOpacity = opacity();
  if (newOpacity != picture.getSheetOpacity(&sheet)) {
    picture.setSheetOpacity(&sheet, newOpacity);
    shown = true;
  }

  std::vector<Group*> members;
  for (uint32_t i = 0; i < memberCount(); ++i) members.push_back(memberAt(i));
  auto listed = [](const std::vector<Group*>& list, Group* group) {
    return std::find(list.begin(), list.end(), group) != list.end();
  };
  // Only the groups the user moved: a membership through a member group
  // stays as it is.
  for (Group* group : listedGroups_) {
    // A group that left and came back is in the member list again and is not touched, so the sheet
    // keeps its place there.
    if (listed(members, group) || !group->contains(&sheet, false)) continue;
    group->remove(&sheet);
    edited = true;
  }
  for (Group* group : members)
    if (!listed(listedGroups_, group) && group->add(&sheet)) edited = true;

  if (edited || shown) picture.setModified(true);
  if (shown) picture.refreshAll(&sheet);
}
