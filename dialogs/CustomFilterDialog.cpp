/*
 * Runs the modal dialog that edits a square grid of whole-number weights and an offset, and turns
 * them into a CustomFilterJob. The keyboard handler screens characters typed into the grid. OK
 * reaches the command handler, which closes with 1 only if takeValues could copy the fields into
 * offset and weights_. ask then builds the matrix from weights_, so takeValues has to come before
 * createFilter.
 */
#include "dialogs/CustomFilterDialog.h"

#include "dialogs/NumberText.h"
#include "imagestore/Vore.h"
#include "picture/FilterMatrix.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr int32_t kClientWidth = 450;
constexpr int32_t kClientHeight = 235;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IWindow::Style kWeightStyle =
    IWindow::visible | IEntryField::rightAlign | IEntryField::margin | IEntryField::singleByte;
constexpr IColor kPaleGrey(204, 204, 204);
}  // namespace

bool CustomFilterCommandHandler::command(ICommandEvent& event) {
  return guardHandler("CustomFilterCommandHandler::command(ICommandEvent&)", true, [&] {
    // Every command other than OK cancels. When takeValues refuses a weight, neither dismiss runs
    // and the dialog stays open for correction.
    if (event.commandId() != CustomFilterDialog::kOkId) dialog_->dismiss(2);
    else if (dialog_->takeValues()) dialog_->dismiss(1);
    return true;
  });
}

bool CustomFilterKeyboardHandler::characterKeyPress(IKeyboardEvent& event) {
  return guardHandler("CustomFilterKeyboardHandler::characterKeyPress(IKeyboardEvent&)", true, [&] {
    const uint32_t id = event.window() ? event.window()->id() : 0;
    if (id < CustomFilterDialog::kFirstWeightId || id > CustomFilterDialog::kLastWeightId) return false;
    const uint32_t c = event.character();
    // Control characters (Backspace, Tab, Enter, Escape, Delete) are editing
    // keys, not text: they keep their ordinary work.
    if (c < 0x20 || c == 0x7F) return false;
    // True marks the key as handled, which keeps the character out of the field. A minus is let
    // through at any place, so text such as 1-2 is left for takeValues to judge.
    return !((c >= '0' && c <= '9') || c == '-');
  });
}

CustomFilterDialog::CustomFilterDialog(IWindow* owner, const Picture& picture)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      offsetLabel_(kOffsetLabelId, &client_, &client_, placedRect(10, 50, 70, 20)),
      offsetField_(kOffsetId, &client_, &client_, placedRect(80, 50, 50, 15),
                   INumericSpinButton::defaultStyle | IBaseSpinButton::rightAlign),
      ok_(kOkId, &client_, &client_, placedRect(10, 10, 100, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(235, 10, 100, 30)),
      commandHandler_(this),
      keyboardHandler_(this) {
  const IResourceLibrary& texts = userResourceLibrary();
  client_.setBackgroundColor(kPaleGrey);
  offsetLabel_.setText(texts.loadString(kOffsetLabelId));
  offsetField_.setLimit(3);
  offsetField_.setRange(int32_t(picture.minValue()), int32_t(picture.maxValue()));
  offsetField_.spinTo(0);
  ok_.setText(texts.loadString(kOkId));
  cancel_.setText(texts.loadString(kCancelId));
  setProgramFont(client_);
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  // The top row first, so that Tab walks the grid as it reads.
  for (int32_t r = kSide - 1; r >= 0; --r)
    for (int32_t c = 0; c < kSide; ++c) {
      // The id offset and the index in fields_ and weights_ are both kSide * r + c. Row 0 is the
      // bottom row because y grows upward: row 1, column 1 stands at (80, 100).
      auto field = std::make_unique<IEntryField>(kFirstWeightId + uint32_t(kSide * r + c), &client_, &client_,
                                                 placedRect(20 + 60 * c, 80 + 20 * r, 50, 15), kWeightStyle);
      // Four characters allow weights from -999 to 9999.
      field->setLimit(4);
      field->setText(r == kCentre && c == kCentre ? "1" : "0");
      fields_[std::size_t(r * kSide + c)] = std::move(field);
    }
  // Keeps the stored centre weight in step with the "1" its field shows.
  weights_[std::size_t(kCentre * kSide + kCentre)] = 1;
  setClient(&client_);
  ok_.setFocus();
  commandHandler_.handleEventsFor(this);
  for (std::unique_ptr<IEntryField>& field : fields_) keyboardHandler_.handleEventsFor(field.get());
}

CustomFilterDialog::~CustomFilterDialog() {
  commandHandler_.stopHandlingEventsFor(this);
  // Each field is detached from the handler and then destroyed while its parent client_ still
  // exists.
  for (std::unique_ptr<IEntryField>& field : fields_) {
    keyboardHandler_.stopHandlingEventsFor(field.get());
    field.reset();
  }
}

std::unique_ptr<SheetJob> CustomFilterDialog::ask(IWindow* owner, Picture* picture) {
  CustomFilterDialog dialog(owner, *picture);
  if (dialog.showModally() != 1) return nullptr;
  // Result 1 comes only after takeValues succeeded, so the weights and the offset are those on
  // screen.
  return std::make_unique<CustomFilterJob>(picture, dialog.createFilter(), false, dialog.offset);
}

bool CustomFilterDialog::takeValues() {
  offset = offsetField_.value();
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const IString text = fields_[i]->text();
    // Stops at the first bad field, with offset and earlier weights already overwritten. That does
    // no harm, since the next OK reads everything again from the start.
    if (!isDecimalNumber(text.c_str())) return false;
    weights_[i] = numbertext::readInteger(text);
  }
  return true;
}

std::unique_ptr<FilterMatrix> CustomFilterDialog::createFilter() const {
  // The column becomes x and the row y, with row 0 the bottom row of the grid.
  auto matrix = std::make_unique<FilterMatrix>(ISize(kSide, kSide));
  for (int32_t r = 0; r < kSide; ++r)
    for (int32_t c = 0; c < kSide; ++c) matrix->setWeight(IPoint(c, r), weights_[std::size_t(r * kSide + c)]);
  return matrix;
}
