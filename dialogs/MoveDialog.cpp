/*
 * Asks for a horizontal and a vertical distance and makes a MoveJob of them. Typing is checked
 * twice: characterKeyPress() filters single characters, then edit() judges the whole text after a
 * change. edit() keeps moveX_ and moveY_ in step with the fields, so OK only has to close the
 * dialog and ask() can read the values at once. The last accepted text of each field is kept
 * beside its number, to be put back when a change is refused.
 */
#include "dialogs/MoveDialog.h"

#include <algorithm>

#include "dialogs/NumberText.h"
#include "imagestore/Vore.h"
#include "picture/PictureJobs.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr int32_t kClientWidth = 190;
constexpr int32_t kClientHeight = 160;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IWindow::Style kFieldStyle = IWindow::visible | IEntryField::margin | IEntryField::singleByte;
constexpr IColor kPaleGrey(204, 204, 204);
}  // namespace

bool MoveDialogKeyboardHandler::characterKeyPress(IKeyboardEvent& event) {
  return guardHandler("MoveDialogKeyboardHandler::characterKeyPress(IKeyboardEvent&)", true,
                      [&] { return owner_->characterKeyPress(event); });
}

MoveDialog::MoveDialog(IWindow* owner)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      xLabel_(kXLabelId, &client_, &client_, placedRect(10, 120, 30, 20)),
      xField_(kXId, &client_, &client_, placedRect(40, 120, 60, 15), kFieldStyle),
      yLabel_(kYLabelId, &client_, &client_, placedRect(10, 90, 30, 20)),
      yField_(kYId, &client_, &client_, placedRect(40, 90, 60, 15), kFieldStyle),
      ok_(kOkId, &client_, &client_, placedRect(10, 10, 80, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(100, 10, 80, 30)),
      commandHandler_(this),
      editHandler_(this),
      keyboardHandler_(this) {
  const IResourceLibrary& texts = userResourceLibrary();
  setProgramFont(client_);
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  client_.setBackgroundColor(kPaleGrey);
  xLabel_.setText(texts.loadString(kXLabelId));
  yLabel_.setText(texts.loadString(kYLabelId));
  ok_.setText(texts.loadString(kOkId));
  cancel_.setText(texts.loadString(kCancelId));
  for (IEntryField* field : {&xField_, &yField_}) {
    field->setText("0");
    // With the zero selected, the first digit typed replaces it instead of joining it.
    field->selectAll();
  }
  setClient(&client_);
  // Attached after the fields have their "0", so that this first text does not pass through
  // edit().
  commandHandler_.handleEventsFor(this);
  for (IEntryField* field : {&xField_, &yField_}) {
    editHandler_.handleEventsFor(field);
    keyboardHandler_.handleEventsFor(field);
  }
}

MoveDialog::~MoveDialog() {
  commandHandler_.stopHandlingEventsFor(this);
  for (IEntryField* field : {&xField_, &yField_}) {
    editHandler_.stopHandlingEventsFor(field);
    keyboardHandler_.stopHandlingEventsFor(field);
  }
}

std::unique_ptr<MoveJob> MoveDialog::ask(IWindow* owner, Picture* picture) {
  MoveDialog dialog(owner);
  // The constructor leaves the focus alone; setting it here lets the user type the x value
  // straight away.
  dialog.xField().setFocus();
  if (dialog.showModally() != 1) return nullptr;
  return std::make_unique<MoveJob>(picture, dialog.moveX(), dialog.moveY());
}

bool MoveDialog::command(ICommandEvent& event) {
  switch (event.commandId()) {
    case kOkId: dismiss(1); return true;
    case kCancelId: dismiss(2); return true;
    default: return false;
  }
}

bool MoveDialog::characterKeyPress(IKeyboardEvent& event) {
  const uint32_t id = event.window() ? event.window()->id() : 0;
  if (id != kXId && id != kYId) return false;
  return numbertext::swallowedInDecimal(event.character(), true);
}

bool MoveDialog::edit(IControlEvent& event) {
  const bool horizontal = event.controlId() == kXId;
  if (!horizontal && event.controlId() != kYId) return false;
  IEntryField& field = horizontal ? xField_ : yField_;
  IString& last = horizontal ? lastTextX_ : lastTextY_;
  const IString text = field.text();
  // A number beyond kFarthest either way is stored as the limit, while the field goes on showing
  // what was typed.
  if (isDecimalNumber(text.c_str())) {
    (horizontal ? moveX_ : moveY_) = std::clamp(numbertext::readDecimal(text), -kFarthest, kFarthest);
    last = text;
    return true;
  }
  // setText() changes the field and would bring edit() in again from within itself, so the handler
  // is off for that one call. If 12 was the last accepted text, the field shows 12 again and the
  // stored distance is untouched.
  editHandler_.disable();
  field.setText(last);
  editHandler_.enable();
  return true;
}
