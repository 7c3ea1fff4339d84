/*
 * Lets the user pick a picture, then some of its sheets, and a mode. One select handler serves
 * both lists: choosing a picture refills the sheet list, and choosing sheets only switches OK.
 * Each sheet item carries its sheet index as its handle, which is how handleCommandEvent gets from
 * selected rows back to indices. Those indices are gathered only on OK, so count() is 0 before
 * that.
 */
#include "dialogs/ImportSheetDialog.h"

#include <algorithm>

#include "imagestore/Sheet.h"
#include "picture/Picture.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr int32_t kClientWidth = 455;
constexpr int32_t kClientHeight = 410;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IWindow::Style kLabelStyle = IWindow::visible | IStaticText::bottomAlign;
}  // namespace

bool ImportSheetSelectHandler::selected(IControlEvent& event) {
  return guardHandler("ImportSheetSelectHandler::selected(IControlEvent&)", true,
                      [&] { return dialog_->selected(event); });
}

bool ImportSheetCommandHandler::command(ICommandEvent& event) {
  return guardHandler("ImportSheetCommandHandler::command(ICommandEvent&)", true,
                      [&] { return dialog_->handleCommandEvent(event); });
}

ImportSheetDialog::ImportSheetDialog(IWindow* owner, Picture*)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      pictureLabel_(kPictureLabelId, &client_, &client_, placedRect(10, 380, 70, 20), kLabelStyle),
      pictureList_(kPictureListId, &client_, &client_, placedRect(10, 190, 285, 180)),
      sheetLabel_(kSheetLabelId, &client_, &client_, placedRect(305, 380, 70, 20), kLabelStyle),
      sheetList_(kSheetListId, &client_, &client_, placedRect(305, 190, 140, 180),
                 IWindow::visible | IListBox::multipleSelect),
      modeGroup_(&client_, placedRect(110, 50, 225, 130)),
      ok_(kOkId, &client_, &client_, placedRect(110, 10, 100, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(235, 10, 100, 30)),
      commandHandler_(this),
      selectHandler_(this) {
  // openImportDialog knows only the picture label, so the sheet label gets its text here.
  sheetLabel_.setText(userResourceLibrary().loadString(kSheetLabelId));
  openImportDialog(*this, owner, client_, pictureLabel_, pictureList_, pictures_, ok_, cancel_);
  commandHandler_.handleEventsFor(this);
  selectHandler_.handleEventsFor(&pictureList_);
  selectHandler_.handleEventsFor(&sheetList_);
}

ImportSheetDialog::~ImportSheetDialog() {
  commandHandler_.stopHandlingEventsFor(this);
  selectHandler_.stopHandlingEventsFor(&pictureList_);
  selectHandler_.stopHandlingEventsFor(&sheetList_);
}

// The array carries no length, so callers need count() as well; with no indices the result is an
// empty array, not a null pointer.
std::unique_ptr<int32_t[]> ImportSheetDialog::copySelectedIndices() const {
  auto copy = std::make_unique<int32_t[]>(indices_.size());
  std::copy(indices_.begin(), indices_.end(), copy.get());
  return copy;
}

bool ImportSheetDialog::selected(IControlEvent& event) {
  if (event.controlWindow() == &pictureList_) pictureChosen();
  else if (event.controlWindow() == &sheetList_) sheetsChosen();
  else return false;
  return true;
}

void ImportSheetDialog::pictureChosen() {
  source_ = chosenPicture(pictureList_, pictures_);
  if (!source_) return;
  // Emptying the list is no choice of the user's: OK is decided below.
  selectHandler_.disable();
  sheetList_.removeAll();
  // Each sheet above the one before: the top sheet comes first. Every
  // item keeps its sheet's index.
  for (uint32_t i = 0; i < source_->sheetCount(); ++i) {
    // Declared inside the loop so that an index without a sheet gets an empty name, not the
    // previous sheet's; it still takes its row.
    IString name;
    if (const Sheet* sheet = source_->getSheetAtIndex(i)) sheet->getName(name, false);
    // With three sheets, 0, 1 and 2 are each put in front, so the rows from the top hold handles
    // 2, 1 and 0.
    sheetList_.addAsFirst(name, uintptr_t(i));
  }
  selectHandler_.enable();
  // The refilled list has no selection yet, and sheetsChosen() did not run while the handler was
  // off.
  ok_.disable();
}

void ImportSheetDialog::sheetsChosen() { ok_.enable(sheetList_.numberOfSelections() > 0); }

bool ImportSheetDialog::handleCommandEvent(ICommandEvent& event) {
  if (event.commandId() != kOkId) {
    dismiss(2);
    return true;
  }
  mode_ = modeGroup_.mode();
  // List order, top sheet first: the indices run from the highest down.
  indices_.clear();
  // With three sheets and the first and last rows selected, rows 0 and 2 give handles 2 and 0, so
  // indices_ becomes {2, 0}.
  for (uint32_t j = 0; j < sheetList_.count(); ++j)
    if (sheetList_.isSelected(j)) indices_.push_back(int32_t(sheetList_.itemHandle(j)));
  dismiss(1);
  return true;
}
