/*
 * Asks for two sheets of a picture, a merge mode and a new-sheet flag, and turns the answers into
 * a job. ask() is the whole path: it builds the dialog on its stack, shows it and, if it closed
 * with 1, creates a MargeSheetJob from the values that takeValues() stored. The constructor
 * inserts the sheets in front, so rows run against sheet indexes and sheetIndex() converts them
 * back. Nothing is preselected, so OK is refused until the user has chosen in all three lists.
 */
#include "dialogs/MargeSheetDialog.h"

#include "imagestore/Sheet.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr int32_t kClientWidth = 390;
constexpr int32_t kClientHeight = 200;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IWindow::Style kListStyle = IWindow::visible | IComboBox::readOnlyDropDownType;
constexpr IColor kPaleGrey(204, 204, 204);

// The sheet index of the selected position of a list whose first entry is
// the topmost sheet; -1 without a selection.
int32_t sheetIndex(const ComboBox& box) {
  // With five sheets, row 0 gives 5 - 0 - 1 = 4, the top sheet, and row 4 gives 0, the bottom one.
  const int32_t p = box.selection();
  return p < 0 ? -1 : int32_t(box.count()) - p - 1;
}
}  // namespace

// The three lists are 120 high and their top edges, at 160, 120 and 80, follow the label rows;
// this is why the mode list starts at -40, below the client's edge.
MargeSheetDialog::MargeSheetDialog(IWindow* owner, Picture* picture)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      sourceLabel_(kSourceLabelId, &client_, &client_, placedRect(10, 140, 80, 30)),
      sourceBox_(kSourceId, &client_, &client_, placedRect(90, 40, 160, 120), kListStyle),
      newSheetBox_(kNewSheetId, &client_, &client_, placedRect(260, 135, 120, 30)),
      targetLabel_(kTargetLabelId, &client_, &client_, placedRect(10, 100, 80, 30)),
      targetBox_(kTargetId, &client_, &client_, placedRect(90, 0, 160, 120), kListStyle),
      modeLabel_(kModeLabelId, &client_, &client_, placedRect(10, 60, 80, 30)),
      modeBox_(kModeId, &client_, &client_, placedRect(90, -40, 160, 120), kListStyle),
      ok_(kOkId, &client_, &client_, placedRect(10, 10, 80, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(100, 10, 80, 30)),
      commandHandler_(this) {
  const IResourceLibrary& texts = userResourceLibrary();
  client_.setBackgroundColor(kPaleGrey);
  for (IStaticText* label : {&sourceLabel_, &targetLabel_, &modeLabel_}) label->setText(texts.loadString(label->id()));
  newSheetBox_.setText(texts.loadString(kNewSheetId));
  ok_.setText(texts.loadString(kOkId));
  cancel_.setText(texts.loadString(kCancelId));
  // Both lists get the same names in the same order, so sheetIndex() serves either; `picture` must
  // not be null.
  for (uint32_t i = 0; i < picture->sheetCount(); ++i) {
    IString name;
    picture->getSheetAtIndex(i)->getName(name, false);
    sourceBox_.addAsFirst(name);
    targetBox_.addAsFirst(name);
  }
  // The string id doubles as the item's handle, so takeValues() reads the mode without relying on
  // row numbers; the third row holds 6681.
  for (uint32_t m = kFirstMode; m < kFirstMode + kModeCount; ++m) modeBox_.addAsLast(texts.loadString(m), m);
  for (ComboBox* box : {&sourceBox_, &targetBox_, &modeBox_}) box->select(IComboBox::notFound);
  setProgramFont(client_);
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  setClient(&client_);
  ok_.setFocus();
  commandHandler_.handleEventsFor(this);
}

MargeSheetDialog::~MargeSheetDialog() { commandHandler_.stopHandlingEventsFor(this); }

std::unique_ptr<PictureJob> MargeSheetDialog::ask(IWindow* owner, Picture* picture) {
  MargeSheetDialog dialog(owner, picture);
  if (dialog.showModally() != 1) return nullptr;
  // The merge's first sheet is the one that takes the result (or whose
  // copy does), its second the one merged into it.
  return std::make_unique<MargeSheetJob>(picture, uint32_t(dialog.targetSheet()), uint32_t(dialog.sourceSheet()),
                                         dialog.mode(), dialog.newSheet() != 0);
}

bool MargeSheetDialog::takeValues() {
  bool taken = true;
  source_ = sheetIndex(sourceBox_);
  // A missing choice does not end the method: the remaining fields are still written, so after a
  // refusal they may hold -1 or, for the mode, an older value.
  if (source_ < 0) taken = false;
  target_ = sheetIndex(targetBox_);
  if (target_ < 0) taken = false;
  if (source_ == target_) taken = false;
  const int32_t m = modeBox_.selection();
  if (m >= 0) mode_ = int32_t(modeBox_.itemHandle(uint32_t(m)));
  else taken = false;
  newSheet_ = newSheetBox_.isSelected() ? 1 : 0;
  return taken;
}

bool MargeSheetDialog::handleCommandEvent(ICommandEvent& event) {
  switch (event.commandId()) {
    case kOkId:
      if (!takeValues()) return false;
      dismiss(1);
      return true;
    case kCancelId: dismiss(2); return true;
    default: return false;
  }
}
