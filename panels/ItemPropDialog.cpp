/*
 * Builds the frame shared by the two property dialogs, runs it and moves entries between its
 * lists. The constructor creates the controls; a derived class then calls addPages() and fills the
 * lists. runAndApply() goes from the modal run straight into the derived class's apply(), whatever
 * the result of the run.
 */
#include "panels/ItemPropDialog.h"

#include "imagestore/SheetItem.h"
#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr IColor kPaleGrey(204, 204, 204);
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;

INotebook* makeNotebook(IWindow* frame) {
  return static_cast<INotebook*>(
      IWindow::windowWithHandle(createTabbedNotebook(ItemPropDialog::kNotebookId, frame, frame, IRectangle())));
}

IString resourceText(uint32_t id) { return userResourceLibrary().loadString(id); }
}  // namespace

// The members are built in the order of their declaration: the notebook first, since the pages
// take it as parent, then the pages, since the controls take them.
ItemPropDialog::ItemPropDialog(IWindow* owner, const IString& title, const Ids& ids, const Style& listStyle)
    : IFrameWindow(title, ids.frame, IWindow::desktopWindow(), owner, kFrameStyle),
      notebook_(makeNotebook(this)),
      firstPage_(ids.firstPage, notebook_, notebook_),
      secondPage_(ids.secondPage, notebook_, notebook_),
      nameLabel_(ids.nameLabel, &firstPage_, &firstPage_, placedRect(0, 130, 58, 16)),
      nameField_(ids.nameField, &firstPage_, &firstPage_, placedRect(60, 130, 120, 16)),
      nonMembers_(ids.nonMemberList, &secondPage_, &secondPage_, placedRect(10, 10, 120, 140), listStyle),
      members_(ids.memberList, &secondPage_, &secondPage_, placedRect(160, 10, 120, 140), listStyle),
      join_(ids.join, &secondPage_, &secondPage_, placedRect(135, 85, 20, 20)),
      leave_(ids.leave, &secondPage_, &secondPage_, placedRect(135, 55, 20, 20)) {
  setProgramFont(*notebook_);
  firstPage_.setBackgroundColor(kPaleGrey);
  secondPage_.setBackgroundColor(kPaleGrey);
  sizeTo(kFrameSize);
  setClient(notebook_);
  const ISize desktop = desktopSize();
  // On a desktop of 1024 x 768 the frame's corner goes to (337, 244).
  moveTo(IPoint(desktop.width() / 2 - kFrameSize.width() / 2, desktop.height() / 2 - kFrameSize.height() / 2));
  nameLabel_.setText(resourceText(kNameText));
  nameField_.setText(title);
  join_.setText(resourceText(ids.join));
  leave_.setText(resourceText(ids.leave));
}

void ItemPropDialog::runAndApply(Picture& picture) {
  setFocus();
  showModally();
  apply(picture);
}

void ItemPropDialog::addPages(uint32_t firstTabText, uint32_t secondTabText) {
  notebook_->addPage(&firstPage_, resourceText(firstTabText));
  notebook_->addPage(&secondPage_, resourceText(secondTabText));
}

void ItemPropDialog::moveSelected(IListBox& from, IListBox& to, const std::function<bool(uintptr_t)>& accepts) {
  const std::vector<uint32_t> selected = from.selectedIndices();
  // Going from the highest index down keeps the others valid: with 1 and 4 selected, removing 4
  // leaves 1 in place, while removing 1 first would turn 4 into 3. This relies on
  // selectedIndices() being in ascending order.
  for (auto index = selected.rbegin(); index != selected.rend(); ++index) {
    const uintptr_t handle = from.itemHandle(*index);
    if (!accepts(handle)) continue;
    to.addAsLast(from.itemText(*index), handle);
    from.remove(*index);
  }
}

IString ItemPropDialog::nameOf(const SheetItem& item) {
  IString name;
  item.getName(name, false);
  return name;
}

bool ItemPropDialog::isNewName(const SheetItem& item, const IString& text) {
  return !text.isEmpty() && nameOf(item) != text;
}
