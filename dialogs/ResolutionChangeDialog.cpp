/*
 * Lets the user type one number for a picture and hands it back through the dialog's result and
 * getResolution. The constructor builds the controls, fills the field from the picture and then
 * attaches two handlers, one on the frame for commands and one on the field for characters. Both
 * forward to the dialog, which filters characters as they are typed and checks the whole number at
 * OK. The picture is read during construction and not kept.
 */
#include "dialogs/ResolutionChangeDialog.h"

#include "dialogs/NewPictureDialog.h"
#include "dialogs/NumberText.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr int32_t kClientWidth = 260;
constexpr int32_t kClientHeight = 110;
constexpr uint32_t kFieldLimit = 5;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IWindow::Style kTextStyle = IWindow::visible | IStaticText::bottomAlign;
constexpr IWindow::Style kFieldStyle =
    IWindow::visible | IEntryField::rightAlign | IEntryField::margin | IEntryField::singleByte;
constexpr IColor kPaleGrey(204, 204, 204);
}  // namespace

bool ResolutionChangeCommandHandler::command(ICommandEvent& event) {
  return guardHandler("ResolutionChangeCommandHandler::command(ICommandEvent&)", true,
                      [&] { return dialog_->handleCommandEvent(event); });
}

bool ResolutionChangeKeyboardHandler::characterKeyPress(IKeyboardEvent& event) {
  return guardHandler("ResolutionChangeKeyboardHandler::characterKeyPress(IKeyboardEvent&)", true,
                      [&] { return dialog_->characterKeyPress(event); });
}

ResolutionChangeDialog::ResolutionChangeDialog(IWindow* owner, const Picture& picture)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      label_(kLabelId, &client_, &client_, placedRect(10, 70, 50, 20), kTextStyle),
      field_(kFieldId, &client_, &client_, placedRect(60, 70, 50, 15), kFieldStyle),
      unit_(kUnitId, &client_, &client_, placedRect(120, 70, 50, 20), kTextStyle),
      ok_(kOkId, &client_, &client_, placedRect(10, 10, 100, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(140, 10, 100, 30)),
      commandHandler_(this),
      keyboardHandler_(this) {
  const IResourceLibrary& texts = userResourceLibrary();
  client_.setBackgroundColor(kPaleGrey);
  label_.setText(texts.loadString(kLabelId));
  unit_.setText(texts.loadString(kUnitId));
  ok_.setText(texts.loadString(kOkId));
  cancel_.setText(texts.loadString(kCancelId));
  field_.setLimit(kFieldLimit);
  field_.setText(IString(picture.resolution()));
  field_.selectAll();
  setProgramFont(client_);
  // The frame is sized around the client area before it is centred, because the centred position
  // depends on the final size.
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  setClient(&client_);
  ok_.setFocus();
  commandHandler_.handleEventsFor(this);
  keyboardHandler_.handleEventsFor(&field_);
}

// The handlers are detached here, while the field and both handlers still exist; the members are
// destroyed after this body.
ResolutionChangeDialog::~ResolutionChangeDialog() {
  commandHandler_.stopHandlingEventsFor(this);
  keyboardHandler_.stopHandlingEventsFor(&field_);
}

int32_t ResolutionChangeDialog::getResolution() const { return numbertext::readInteger(field_.text()); }

bool ResolutionChangeDialog::characterKeyPress(IKeyboardEvent& event) {
  const uint32_t c = event.character();
  // Control characters (Backspace, Tab, Enter, Escape, Delete) are editing
  // keys, not text: they keep their ordinary work.
  if (c < 0x20 || c == 0x7F) return false;
  // True swallows the character: '7' passes, while '-' and '.' do not, so neither a sign nor a
  // fraction can be typed.
  return c < '0' || c > '9';
}

bool ResolutionChangeDialog::handleCommandEvent(ICommandEvent& event) {
  // Cancel and any other command identifier end here with result 2, without a look at the field.
  if (event.commandId() != kOkId) {
    dismiss(2);
    return true;
  }
  // The first check that fails keeps the dialog open, silently.
  if (field_.text().isEmpty()) return true;
  const int32_t resolution = getResolution();
  // Both bounds are themselves accepted: 9 and 2001 leave the dialog open, 10 and 2000 close it
  // with result 1.
  if (resolution < NewPictureDialog::kLowestResolution || resolution > NewPictureDialog::kHighestResolution)
    return true;
  dismiss(1);
  return true;
}
