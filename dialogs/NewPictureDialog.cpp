/*
 * Lets the user type a new picture's size and resolution and hands both to the caller of ask. The
 * size lives in width_ and height_ as whole pixels and the field texts are a view of it: an edit
 * runs readSize, from text to pixels, while choosing a unit runs showSize, from pixels to text.
 * The edit handler is off while showSize writes, so that the view is not read back into the size.
 * OK checks the stored pixels and the resolution field before it dismisses with 1, the result ask
 * looks for.
 */
#include "dialogs/NewPictureDialog.h"

#include "dialogs/NumberText.h"
#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr int32_t kClientWidth = 400;
constexpr int32_t kClientHeight = 180;
constexpr double kCentimetresAnInch = 2.54;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IWindow::Style kFieldStyle =
    IWindow::visible | IEntryField::rightAlign | IEntryField::margin | IEntryField::singleByte;
constexpr IColor kPaleGrey(204, 204, 204);
}  // namespace

// The controls take client_ as parent and owner, so client_ has to stay declared ahead of them:
// members are built in the order of declaration.
NewPictureDialog::NewPictureDialog(IWindow* owner, int32_t resolution)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      widthLabel_(kWidthLabelId, &client_, &client_, placedRect(10, 140, 50, 20)),
      widthField_(kWidthId, &client_, &client_, placedRect(60, 140, 50, 15), kFieldStyle),
      heightLabel_(kHeightLabelId, &client_, &client_, placedRect(10, 100, 50, 20)),
      heightField_(kHeightId, &client_, &client_, placedRect(60, 100, 50, 15), kFieldStyle),
      resolutionLabel_(kResolutionLabelId, &client_, &client_, placedRect(10, 60, 50, 20)),
      resolutionField_(kResolutionId, &client_, &client_, placedRect(60, 60, 50, 15), kFieldStyle),
      resolutionUnit_(kResolutionUnitId, &client_, &client_, placedRect(120, 60, 50, 20)),
      unitGroup_(kUnitGroupId, &client_, &client_, placedRect(170, 60, 100, 95)),
      inches_(kInchesId, &client_, &client_, placedRect(180, 115, 50, 20)),
      centimetres_(kCentimetresId, &client_, &client_, placedRect(180, 90, 50, 20)),
      pixels_(kPixelsId, &client_, &client_, placedRect(180, 65, 50, 20)),
      ok_(kOkId, &client_, &client_, placedRect(10, 10, 100, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(140, 10, 100, 30)),
      commandHandler_(this),
      keyboardHandler_(this),
      selectHandler_(this),
      editHandler_(this) {
  const IResourceLibrary& texts = userResourceLibrary();
  setProgramFont(client_);
  client_.setBackgroundColor(kPaleGrey);
  for (IStaticText* label : {&widthLabel_, &heightLabel_, &resolutionLabel_, &resolutionUnit_})
    label->setText(texts.loadString(label->id()));
  unitGroup_.setText(texts.loadString(kUnitGroupId));
  for (IRadioButton* button : {&inches_, &centimetres_, &pixels_}) button->setText(texts.loadString(button->id()));
  ok_.setText(texts.loadString(kOkId));
  cancel_.setText(texts.loadString(kCancelId));
  // Five characters hold the largest side, 32767.
  widthField_.setLimit(5);
  heightField_.setLimit(5);
  widthField_.setText(IString(width_));
  heightField_.setText(IString(height_));
  resolutionField_.setText(IString(resolution));
  // Has to match the texts just set, which are pixel counts: with inches chosen, the next edit
  // would read "600" as 600 inches.
  pixels_.select();
  for (IEntryField* field : {&widthField_, &heightField_, &resolutionField_}) field->selectAll();
  // The frame is sized around the 400 x 180 client area first, since centring depends on the final
  // size.
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  setClient(&client_);
  ok_.setFocus();
  // Last, so that filling the fields above raised no edit to handle.
  commandHandler_.handleEventsFor(this);
  for (IEntryField* field : {&widthField_, &heightField_, &resolutionField_}) keyboardHandler_.handleEventsFor(field);
  for (IRadioButton* button : {&inches_, &centimetres_, &pixels_}) selectHandler_.handleEventsFor(button);
  for (IEntryField* field : {&widthField_, &heightField_, &resolutionField_}) editHandler_.handleEventsFor(field);
}

// The handlers are declared after the controls and so are destroyed before them. They are detached
// here, while both sides still exist.
NewPictureDialog::~NewPictureDialog() {
  commandHandler_.stopHandlingEventsFor(this);
  for (IEntryField* field : {&widthField_, &heightField_, &resolutionField_})
    keyboardHandler_.stopHandlingEventsFor(field);
  for (IRadioButton* button : {&inches_, &centimetres_, &pixels_}) selectHandler_.stopHandlingEventsFor(button);
  for (IEntryField* field : {&widthField_, &heightField_, &resolutionField_}) editHandler_.stopHandlingEventsFor(field);
}

std::optional<NewPictureDialog::Result> NewPictureDialog::ask(IWindow* owner, int32_t resolution) {
  NewPictureDialog dialog(owner, resolution);
  // 1 is what OK passes to dismiss; the other commands pass 2.
  if (dialog.showModally() != 1) return std::nullopt;
  return Result{dialog.pictureSize(), dialog.getResolution()};
}

int32_t NewPictureDialog::getResolution() const { return numbertext::readInteger(resolutionField_.text()); }

// Pixels is also the answer while neither of the other two buttons is selected.
NewPictureDialog::Unit NewPictureDialog::unit() const {
  if (inches_.isSelected()) return Unit::inches;
  if (centimetres_.isSelected()) return Unit::centimetres;
  return Unit::pixels;
}

bool NewPictureDialog::characterKeyPress(IKeyboardEvent& event) {
  const uint32_t c = event.character();
  // Control characters (Backspace, Tab, Enter, Escape, Delete) are editing
  // keys, not text: they keep their ordinary work.
  if (c < 0x20 || c == 0x7F) return false;
  if (c >= '0' && c <= '9') return false;
  // A pixel count is whole, so the point is swallowed in that unit alone.
  if (c == '.') return unit() == Unit::pixels;
  return true;
}

bool NewPictureDialog::selected(IControlEvent& event) {
  Unit chosen;
  switch (event.controlId()) {
    case kInchesId: chosen = Unit::inches; break;
    case kCentimetresId: chosen = Unit::centimetres; break;
    case kPixelsId: chosen = Unit::pixels; break;
    default: return false;
  }
  // Without this the new texts would be read back and their rounding would change the size: 600
  // pixels at 72 show as "8.33" inches, which read back as 599.
  editHandler_.disable();
  // showSize divides by the resolution, and an empty or "0" field reads as 0. The texts then stay
  // as they are.
  if (getResolution() >= 1) {
    showSize(chosen);
    heightField_.selectAll();
    widthField_.selectAll();
    resolutionField_.selectAll();
  }
  editHandler_.enable();
  return true;
}

void NewPictureDialog::showSize(Unit unit) {
  // A double, so that the division keeps its fraction: 600 pixels at 72 give "8.33" inches or
  // "21.17" centimetres.
  const double r = getResolution();
  auto shown = [&](int32_t pixels) {
    switch (unit) {
      case Unit::inches: return numbertext::fixed(pixels / r, 2);
      case Unit::centimetres: return numbertext::fixed(pixels / r * kCentimetresAnInch, 2);
      case Unit::pixels: break;
    }
    return IString(pixels);
  };
  widthField_.setText(shown(width_));
  heightField_.setText(shown(height_));
}

bool NewPictureDialog::edit(IControlEvent&) {
  readSize();
  return true;
}

// Runs after an edit of the resolution too. Outside pixels the size therefore follows the
// resolution under an unchanged text: "5.00" inches are 360 pixels at 72 and 720 at 144.
void NewPictureDialog::readSize() {
  const double r = getResolution();
  auto pixels = [&](const IEntryField& field) {
    switch (unit()) {
      // The part of a pixel is dropped, not rounded: 8.33 * 72 = 599.76 gives 599.
      case Unit::inches: return numbertext::truncateToInt32(numbertext::readDecimal(field.text()) * r);
      case Unit::centimetres:
        return numbertext::truncateToInt32(numbertext::readDecimal(field.text()) * r / kCentimetresAnInch);
      case Unit::pixels: break;
    }
    return numbertext::readInteger(field.text());
  };
  width_ = pixels(widthField_);
  height_ = pixels(heightField_);
}

bool NewPictureDialog::handleCommandEvent(ICommandEvent& event) {
  if (event.commandId() != kOkId) {
    dismiss(2);
    return true;
  }
  // The first check that fails keeps the dialog open, silently. A side
  // below 1 is refused as well: however its text arrived (a pasted "-5"
  // passes the key filter), a picture without pixels is no picture.
  if (widthField_.text().isEmpty() || heightField_.text().isEmpty() || resolutionField_.text().isEmpty()) return true;
  const int32_t r = getResolution();
  if (r < kLowestResolution || r > kHighestResolution) return true;
  // Tests the stored pixels, not the texts. After a mere change of unit the result is still
  // exactly 600 x 400, whatever the rounded texts say.
  if (width_ < 1 || width_ > kLargestSide || height_ < 1 || height_ > kLargestSide) return true;
  dismiss(1);
  return true;
}
