/*
 * Builds a small modal dialog of two radio buttons, a name field and two push buttons, and turns
 * what the user does into a ConflictAnswer. ask() makes the dialog on the stack, runs it until it
 * is dismissed, and reads the choice and the field while the object still exists. In between,
 * selected() keeps useNewName_ and the field's enabled state in step with the chosen button, and
 * command() ends the modal run.
 */
#include "filedialog/FileOpDialog.h"

#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IColor kPaleGrey(204, 204, 204);

}  // namespace

// The controls are members declared parent before child, so each parent exists when its children
// are built and outlives them.
FileOpDialog::FileOpDialog(IWindow* owner, const IString& fileName)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, IRectangle(kClientSize)),
      choiceGroup_(kChoiceGroupId, &client_, &client_, placedRect(10, 50, 210, 90)),
      replaceButton_(kReplaceId, &choiceGroup_, &client_, placedRect(0, 0, 180, 18)),
      newNameButton_(kNewNameId, &choiceGroup_, &client_, placedRect(0, 0, 180, 18)),
      newNameField_(kNewNameFieldId, &choiceGroup_, &client_, placedRect(0, 0, 180, 30)),
      okButton_(kOkId, &client_, &client_, placedRect(10, 10, 100, 30), IWindow::visible | IPushButton::defaultButton),
      cancelButton_(kCancelId, &client_, &client_, placedRect(120, 10, 100, 30)),
      commandHandler_(this),
      selectHandler_(this),
      fileName_(fileName) {
  const IResourceLibrary& texts = userResourceLibrary();
  client_.setBackgroundColor(kPaleGrey);
  choiceGroup_.setDeckOrientation(ISetCanvas::verticalDecks);
  choiceGroup_.setMargin(ISize(10, 2));
  choiceGroup_.setPad(ISize(0, 2));
  // Each control's id is also the id of its text in the resource library, so the two must change
  // together.
  choiceGroup_.setText(texts.loadString(kChoiceGroupId));
  replaceButton_.setText(texts.loadString(kReplaceId));
  newNameButton_.setText(texts.loadString(kNewNameId));
  newNameField_.setText(fileName_);
  okButton_.setText(texts.loadString(kOkId));
  cancelButton_.setText(texts.loadString(kCancelId));
  // No handler is attached yet, so useNewName_ does not follow this call; its initial value of 1
  // has to agree with the button selected here.
  newNameButton_.select();
  setProgramFont(client_);
  setClient(&client_);
  // The frame is sized from the client area, so that the borders and title bar do not take room
  // from the controls.
  const ISize size = frameRectFor(IRectangle(kClientSize)).size();
  const IRectangle ownerRect = owner ? owner->rect() : IRectangle(desktopSize());
  // Middle of the owner less half the frame: an owner at x 100 and 800 wide with a frame 240 wide
  // gives 100 + 400 - 120 = 380. Without an owner the desktop is used.
  moveSizeTo(IRectangle(IPoint(ownerRect.minX() + ownerRect.width() / 2 - size.width() / 2,
                               ownerRect.minY() + ownerRect.height() / 2 - size.height() / 2),
                        size));
  newNameField_.selectAll();
  newNameField_.setFocus();
  // Last, so that selecting the first choice above raised nothing to handle.
  commandHandler_.handleEventsFor(this);
  selectHandler_.handleEventsFor(&replaceButton_);
  selectHandler_.handleEventsFor(&newNameButton_);
}

FileOpDialog::~FileOpDialog() {
  // Handlers are detached while the buttons they listen to still exist, as members are destroyed
  // only after this body.
  selectHandler_.stopHandlingEventsFor(&newNameButton_);
  selectHandler_.stopHandlingEventsFor(&replaceButton_);
  commandHandler_.stopHandlingEventsFor(this);
}

FileDialog::ConflictAnswer FileOpDialog::ask(IWindow* owner, const IString& fileName) {
  FileOpDialog dialog(owner, fileName);
  FileDialog::ConflictAnswer answer;
  // Any result other than 1 counts as a refusal.
  answer.accepted = dialog.showModally() == 1;
  answer.useNewName = dialog.useNewName() != 0;
  // Filled in whatever was chosen, so it means something only when accepted and useNewName are
  // both true.
  answer.newName = dialog.newNameField().text();
  return answer;
}

bool FileOpDialog::command(ICommandEvent& event) {
  switch (event.commandId()) {
    case kOkId: dismiss(1); return true;
    case kCancelId: dismiss(2); return true;
    default: return false;
  }
}

bool FileOpDialog::selected(IControlEvent& event) {
  switch (event.controlId()) {
    case kReplaceId:
      newNameField_.disable();
      useNewName_ = 0;
      return true;
    case kNewNameId:
      newNameField_.enable();
      useNewName_ = 1;
      return true;
    default: return false;
  }
}
