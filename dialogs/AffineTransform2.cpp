/*
 * Runs the modal dialog that collects a rotation and two scale factors and hands them to an
 * AffineJob. ask builds the dialog on its stack, shows it, and reads the results only when it
 * closed with 1. Edits of the five spin buttons arrive in edit, which stores the angle or factor
 * and then sets the dependent fields through show. The members angle_, scaleX_ and scaleY_ are the
 * result; the fields are only a truncated view of them. The constructor attaches the handlers last
 * and the destructor detaches them first.
 */
#include "dialogs/AffineTransform2.h"

#include "dialogs/NumberText.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr int32_t kClientWidth = 350;
constexpr int32_t kClientHeight = 200;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IWindow::Style kSpinStyle = INumericSpinButton::defaultStyle | INumericSpinButton::rightAlign;
constexpr IColor kPaleGrey(204, 204, 204);
}  // namespace

AffineTransform2::AffineTransform2(uint32_t frameId, IWindow* owner, Picture& picture)
    : IFrameWindow(frameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      angleLabel_(4790, &client_, &client_, placedRect(10, 40, 40, 20)),
      angleSpin_(kAngleId, &client_, &client_, placedRect(50, 40, 60, 20), kSpinStyle),
      angleUnit_(4792, &client_, &client_, placedRect(110, 40, 20, 20)),
      scaleGroup_(4793, &client_, &client_, placedRect(10, 70, 240, 110)),
      xLabel_(4794, &client_, &client_, placedRect(20, 140, 30, 20)),
      percentX_(kPercentXId, &client_, &client_, placedRect(50, 140, 60, 20), kSpinStyle),
      xUnit_(4796, &client_, &client_, placedRect(110, 140, 30, 20)),
      width_(kWidthId, &client_, &client_, placedRect(150, 140, 60, 20), kSpinStyle),
      yLabel_(4797, &client_, &client_, placedRect(20, 110, 30, 20)),
      percentY_(kPercentYId, &client_, &client_, placedRect(50, 110, 60, 20), kSpinStyle),
      yUnit_(4799, &client_, &client_, placedRect(110, 110, 30, 20)),
      height_(kHeightId, &client_, &client_, placedRect(150, 110, 60, 20), kSpinStyle),
      link_(kLinkId, &client_, &client_, placedRect(20, 80, 120, 20)),
      ok_(kOkId, &client_, &client_, placedRect(260, 80, 80, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(260, 20, 80, 30)),
      commandHandler_(this),
      editHandler_(this),
      baseSize_(picture.size()) {
  const IResourceLibrary& texts = userResourceLibrary();
  setProgramFont(client_);
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  client_.setBackgroundColor(kPaleGrey);
  // Each label's window id is also the id of its text resource, so a changed control id needs a
  // matching string.
  for (IStaticText* label : {&angleLabel_, &angleUnit_, &xLabel_, &xUnit_, &yLabel_, &yUnit_})
    label->setText(texts.loadString(label->id()));
  scaleGroup_.setText(texts.loadString(scaleGroup_.id()));
  link_.setText(texts.loadString(kLinkId));
  ok_.setText(texts.loadString(kOkId));
  cancel_.setText(texts.loadString(kCancelId));
  angleSpin_.setRange(-180, 180).spinTo(numbertext::truncateToInt32(angle_));
  percentX_.setRange(10, 1000).spinTo(numbertext::truncateToInt32(scaleX_ * 100));
  percentY_.setRange(10, 1000).spinTo(numbertext::truncateToInt32(scaleY_ * 100));
  // Ten times a side of at most 32767 pixels stays in 32 bits.
  width_.setRange(10, 10 * baseSize_.width()).spinTo(baseSize_.width());
  height_.setRange(10, 10 * baseSize_.height()).spinTo(baseSize_.height());
  setClient(&client_);
  // The start values are set above, before the handlers are attached, so they raise no call to
  // edit.
  commandHandler_.handleEventsFor(this);
  for (INumericSpinButton* spin : {&angleSpin_, &percentX_, &percentY_, &width_, &height_})
    editHandler_.handleEventsFor(spin);
}

AffineTransform2::~AffineTransform2() {
  // The handlers are declared after the controls and so are destroyed before them; they are
  // detached here while both still exist.
  commandHandler_.stopHandlingEventsFor(this);
  for (INumericSpinButton* spin : {&angleSpin_, &percentX_, &percentY_, &width_, &height_})
    editHandler_.stopHandlingEventsFor(spin);
}

std::unique_ptr<AffineJob> AffineTransform2::ask(IWindow* owner, Picture* picture) {
  AffineTransform2 dialog(kFrameId, owner, *picture);
  dialog.angleButton().setFocus();
  if (dialog.showModally() != 1) return nullptr;
  return std::make_unique<AffineJob>(picture, dialog.angle(), dialog.scaleX(), dialog.scaleY(), 0.0, 0.0);
}

bool AffineTransform2::command(ICommandEvent& event) {
  switch (event.commandId()) {
    case kOkId: dismiss(1); return true;
    case kCancelId: dismiss(2); return true;
    default: return false;
  }
}

void AffineTransform2::show(INumericSpinButton& button, double value) {
  // Detached while the program sets the field, because an edit raised here would replace the exact
  // factor by the truncated one. With a width of 300, typing 100 gives 0.3333 and shows 33 per
  // cent; taken as an edit, that 33 would make the factor 0.33 and the width 99.
  editHandler_.stopHandlingEventsFor(&button);
  // A per-cent value beyond 10 to 1000 shows as the nearer limit.
  button.spinTo(numbertext::truncateToInt32(value));
  editHandler_.handleEventsFor(&button);
}

bool AffineTransform2::edit(IControlEvent& event) {
  struct Direction {
    INumericSpinButton& percent;
    INumericSpinButton& pixels;
    double& scale;
    double base;
  };
  // The two directions hold references, so writing scale below writes scaleX_ or scaleY_ itself.
  // base is a divisor and must not be 0.
  Direction x{percentX_, width_, scaleX_, double(baseSize_.width())};
  Direction y{percentY_, height_, scaleY_, double(baseSize_.height())};
  const uint32_t id = event.controlId();
  if (id == kAngleId) {
    angle_ = angleSpin_.value();
    return true;
  }
  const bool horizontal = id == kPercentXId || id == kWidthId;
  if (!horizontal && id != kPercentYId && id != kHeightId) return false;
  Direction& edited = horizontal ? x : y;
  Direction& other = horizontal ? y : x;
  if (id == kPercentXId || id == kPercentYId) {
    edited.scale = edited.percent.value() / 100.0;
    // The field drops the fraction but the factor keeps it: 50 per cent of 333 pixels shows 166,
    // while the scale stays 0.5.
    show(edited.pixels, edited.base * edited.scale);
  } else {
    // The exact quotient, not rounded to a per cent.
    edited.scale = edited.pixels.value() / edited.base;
    show(edited.percent, edited.scale * 100);
  }
  // The box is read only during an edit, so ticking it changes nothing until the next field
  // changes.
  if (link_.isSelected()) {
    show(other.percent, edited.percent.value());
    // Takes the exact factor, not the per cent just shown. For a 300 x 200 picture, a width of 100
    // makes both factors 1/3, both per-cent fields 33 and the height field 66.
    other.scale = edited.scale;
    show(other.pixels, other.base * edited.scale);
  }
  return true;
}
