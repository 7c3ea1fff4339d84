/*
 * Offers a modal choice of one open picture and an import mode. The constructor lays out the
 * controls, has openImportDialog fill them and then attaches two handlers, which forward to
 * selected() and handleCommandEvent(). Each selection updates source_ at once, while the mode is
 * read only when OK arrives. The value given to dismiss, 1 or 2, tells the opener whether the
 * results count.
 */
#include "dialogs/ImportPictureDialog.h"

namespace {
constexpr int32_t kClientWidth = 450;
constexpr int32_t kClientHeight = 410;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
}  // namespace

bool ImportPictureSelectHandler::selected(IControlEvent& event) {
  return guardHandler("ImportPictureSelectHandler::selected(IControlEvent&)", true,
                      [&] { return dialog_->selected(event); });
}

bool ImportPictureCommandHandler::command(ICommandEvent& event) {
  return guardHandler("ImportPictureCommandHandler::command(ICommandEvent&)", true,
                      [&] { return dialog_->handleCommandEvent(event); });
}

ImportPictureDialog::ImportPictureDialog(IWindow* owner, Picture*)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      pictureLabel_(kPictureLabelId, &client_, &client_, placedRect(80, 380, 70, 20),
                    IWindow::visible | IStaticText::bottomAlign),
      pictureList_(kPictureListId, &client_, &client_, placedRect(80, 190, 285, 180)),
      modeGroup_(&client_, placedRect(110, 50, 225, 130)),
      ok_(kOkId, &client_, &client_, placedRect(110, 10, 100, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(235, 10, 100, 30)),
      commandHandler_(this),
      selectHandler_(this) {
  openImportDialog(*this, owner, client_, pictureLabel_, pictureList_, pictures_, ok_, cancel_);
  // Attached only now, so nothing that happens while the list is being filled reaches selected().
  commandHandler_.handleEventsFor(this);
  selectHandler_.handleEventsFor(&pictureList_);
}

ImportPictureDialog::~ImportPictureDialog() {
  // The handlers are declared after the controls and so are destroyed before them; they are
  // detached here while both ends still exist.
  commandHandler_.stopHandlingEventsFor(this);
  selectHandler_.stopHandlingEventsFor(&pictureList_);
}

bool ImportPictureDialog::selected(IControlEvent& event) {
  if (event.controlWindow() != &pictureList_) return false;
  source_ = chosenPicture(pictureList_, pictures_);
  if (source_) ok_.enable();
  return true;
}

bool ImportPictureDialog::handleCommandEvent(ICommandEvent& event) {
  if (event.commandId() != kOkId) {
    dismiss(2);
    return true;
  }
  // No handler watches the radio buttons, so the mode is fetched here; source_ already follows the
  // list.
  mode_ = modeGroup_.mode();
  dismiss(1);
  return true;
}
