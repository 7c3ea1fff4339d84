/*
 * Edits a copy of a perspective origin: a mode picked by radio button, a pixel point and a
 * relative point. The constructor fills the controls from that copy and attaches the handlers
 * last. From then on selected stores the mode and enables its fields, edit stores the numbers with
 * each change, and lostFocus brings a field's text back in line with the stored value. OK and
 * Cancel differ in the dialog's result, so the opener must look at it before using origin().
 */
#include "dialogs/SetOrgPointDialog.h"

#include <algorithm>
#include <utility>

#include "dialogs/NumberText.h"
#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr int32_t kClientWidth = 320;
constexpr int32_t kClientHeight = 290;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IWindow::Style kFieldStyle = IWindow::visible | IEntryField::margin | IEntryField::singleByte;
constexpr IWindow::Style kSpinStyle = INumericSpinButton::defaultStyle | INumericSpinButton::rightAlign;
constexpr IColor kPaleGrey(204, 204, 204);

// Expands the choices into one button each, in table order, so that radios_[i] belongs to
// kChoices[i]; the constructor relies on this when it selects the first button. The client canvas
// must already be constructed, which the member order ensures.
template <std::size_t... I>
std::array<IRadioButton, sizeof...(I)> makeRadios(IWindow* client, std::index_sequence<I...>) {
  return {IRadioButton(SetOrgPointDialog::kChoices[I].id, client, client,
                       placedRect(SetOrgPointDialog::kChoices[I].x, SetOrgPointDialog::kChoices[I].y, 100, 20))...};
}

// One unit is a thousandth of a per cent, hence three decimals: 12345 stands for 12.345 per cent.
IString percentText(int32_t ratio) { return numbertext::fixed(ratio / 1000.0, 3); }
}  // namespace

SetOrgPointDialog::SetOrgPointDialog(IWindow* owner, const ISize& size, const PerspectiveOrigin& origin)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      radios_(makeRadios(&client_, std::make_index_sequence<kChoices.size()>())),
      pointX_(kPointXId, &client_, &client_, placedRect(40, 110, 60, 20), kSpinStyle),
      pointY_(kPointYId, &client_, &client_, placedRect(110, 110, 60, 20), kSpinStyle),
      ratioX_(kRatioXId, &client_, &client_, placedRect(40, 50, 60, 15), kFieldStyle),
      ratioY_(kRatioYId, &client_, &client_, placedRect(110, 50, 60, 15), kFieldStyle),
      ok_(kOkId, &client_, &client_, placedRect(10, 10, 80, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(100, 10, 80, 30)),
      commandHandler_(this),
      editHandler_(this),
      selectHandler_(this),
      focusHandler_(this),
      keyboardHandler_(this),
      origin_(origin) {
  const IResourceLibrary& texts = userResourceLibrary();
  setProgramFont(client_);
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  client_.setBackgroundColor(kPaleGrey);
  for (IRadioButton& radio : radios_) radio.setText(texts.loadString(radio.id()));
  ok_.setText(texts.loadString(kOkId));
  cancel_.setText(texts.loadString(kCancelId));
  // Coordinates count from 0, so a picture 640 pixels wide allows 0 to 639.
  pointX_.setRange(0, size.width() - 1).spinTo(origin_.point.x());
  pointY_.setRange(0, size.height() - 1).spinTo(origin_.point.y());
  ratioX_.setText(percentText(origin_.ratio.x()));
  ratioY_.setText(percentText(origin_.ratio.y()));
  enableFieldsOf(origin_.mode);
  // A mode that is not in the table selects no button, and enableFieldsOf then leaves all four
  // fields disabled.
  for (std::size_t i = 0; i < kChoices.size(); ++i)
    if (kChoices[i].mode == origin_.mode) radios_[i].select();
  setClient(&client_);
  // Last, so that the first selection is not taken for the user's.
  commandHandler_.handleEventsFor(this);
  for (IWindow* field : pointFields())
    editHandler_.handleEventsFor(field);
  for (IRadioButton& radio : radios_) selectHandler_.handleEventsFor(&radio);
  for (IWindow* field : pointFields())
    focusHandler_.handleEventsFor(field);
  keyboardHandler_.handleEventsFor(&ratioX_);
  keyboardHandler_.handleEventsFor(&ratioY_);
}

SetOrgPointDialog::~SetOrgPointDialog() {
  commandHandler_.stopHandlingEventsFor(this);
  for (IWindow* field : pointFields())
    editHandler_.stopHandlingEventsFor(field);
  for (IRadioButton& radio : radios_) selectHandler_.stopHandlingEventsFor(&radio);
  for (IWindow* field : pointFields())
    focusHandler_.stopHandlingEventsFor(field);
  keyboardHandler_.stopHandlingEventsFor(&ratioX_);
  keyboardHandler_.stopHandlingEventsFor(&ratioY_);
}

// An unknown identifier yields the first button, the one for mode 0, and not an error.
IRadioButton& SetOrgPointDialog::radioButton(uint32_t id) {
  for (IRadioButton& radio : radios_)
    if (radio.id() == id) return radio;
  return radios_.front();
}

std::array<IWindow*, 4> SetOrgPointDialog::pointFields() { return {&pointX_, &pointY_, &ratioX_, &ratioY_}; }

// Truncation comes before the clamp: "33.3339" becomes 33333, "150" becomes 150000 and is then
// held to 100000.
int32_t SetOrgPointDialog::ratioOf(const IString& text) {
  return std::clamp(numbertext::truncateToInt32(numbertext::readDecimal(text) * 1000), 0, kWholeRatio);
}

// Modes 0 to 9 need no typed values, so they disable all four fields.
void SetOrgPointDialog::enableFieldsOf(uint8_t mode) {
  pointX_.enable(mode == 10);
  pointY_.enable(mode == 10);
  ratioX_.enable(mode == 11);
  ratioY_.enable(mode == 11);
}

bool SetOrgPointDialog::command(ICommandEvent& event) {
  switch (event.commandId()) {
    case kOkId:
      // The edits held it already; whatever way the text came, no origin
      // outside the picture leaves the dialog.
      origin_.ratio = IPoint(std::clamp(origin_.ratio.x(), 0, kWholeRatio), std::clamp(origin_.ratio.y(), 0, kWholeRatio));
      dismiss(1);
      return true;
    // Nothing is rolled back: origin_ still holds the edits made before Cancel.
    case kCancelId: dismiss(2); return true;
    default: return false;
  }
}

// Only the mode changes here. The point and the ratio keep their values, so switching away and
// back loses nothing.
bool SetOrgPointDialog::selected(IControlEvent& event) {
  for (const Choice& choice : kChoices) {
    if (choice.id != event.controlId()) continue;
    enableFieldsOf(choice.mode);
    origin_.mode = choice.mode;
    return true;
  }
  return false;
}

bool SetOrgPointDialog::edit(IControlEvent& event) {
  switch (event.controlId()) {
    case kPointXId:
    case kPointYId: origin_.point = IPoint(pointX_.value(), pointY_.value()); return true;
    case kRatioXId:
    // Both fields are read again whichever one changed. The held value is not written back here,
    // which would disturb the typing; lostFocus does that.
    case kRatioYId: origin_.ratio = IPoint(ratioOf(ratioX_.text()), ratioOf(ratioY_.text())); return true;
    default: return false;
  }
}

bool SetOrgPointDialog::lostFocus(IFocusEvent& event) {
  // An event without a window gets 0, which matches no field and so falls through to the default.
  const uint32_t id = event.window() ? event.window()->id() : 0;
  switch (id) {
    case kPointXId:
    case kPointYId: {
      INumericSpinButton& spin = id == kPointXId ? pointX_ : pointY_;
      // This comes before value() is read, so that the stored coordinate is the one the button
      // holds afterwards. The other coordinate is kept.
      clampEntrySelection(spin);
      origin_.point = id == kPointXId ? IPoint(spin.value(), origin_.point.y()) : IPoint(origin_.point.x(), spin.value());
      return true;
    }
    case kRatioXId:
    case kRatioYId: {
      IEntryField& field = id == kRatioXId ? ratioX_ : ratioY_;
      // The edit handler is off while the text is replaced, so that this rewriting is not taken
      // for the user's edit and read back into origin_. After typing "150" the stored 100000
      // appears as 100 per cent.
      editHandler_.disable();
      field.setText(percentText(id == kRatioXId ? origin_.ratio.x() : origin_.ratio.y()));
      editHandler_.enable();
      return true;
    }
    default: return false;
  }
}

bool SetOrgPointDialog::characterKeyPress(IKeyboardEvent& event) {
  const uint32_t id = event.window() ? event.window()->id() : 0;
  if (id != kRatioXId && id != kRatioYId) return false;
  return numbertext::swallowedInDecimal(event.character(), false);
}
