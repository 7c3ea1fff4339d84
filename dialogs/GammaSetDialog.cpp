/*
 * Lets the user set a gamma value with a slider, shows its effect on a grey pattern and records an
 * on/off choice. Each slider event is turned into gamma_, from which the value field and the
 * preview are renewed. The lasting results are the arm's position and the check box, taken over at
 * OK alone; after any other command the values given to the constructor stand. The constructor
 * relies on the same event path to bring gamma_ into line with the starting position.
 */
#include "dialogs/GammaSetDialog.h"

#include "dialogs/ColorAdjustmentDialogs.h"
#include "dialogs/NumberText.h"
#include "imagestore/LookupTable.h"
#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IGraphicContext.h"

namespace {
constexpr int32_t kClientWidth = 392;
constexpr int32_t kClientHeight = 260;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IColor kPaleGrey(204, 204, 204);
}  // namespace

// ---------------------------------------------------------------- handlers

bool GammaSetSliderMonitor::moving(IControlEvent& event) {
  // Both slider events lead to the same method, so the preview follows the arm during a drag as
  // well as at its final place.
  return guardHandler("GammaSetSliderMonitor::moving(IControlEvent&)", true,
                      [&] { return dialog_->sliderChanged(event); });
}

bool GammaSetSliderMonitor::positionChanged(IControlEvent& event) {
  return guardHandler("GammaSetSliderMonitor::positionChanged(IControlEvent&)", true,
                      [&] { return dialog_->sliderChanged(event); });
}

bool GammaSetCommandHandler::command(ICommandEvent& event) {
  return guardHandler("GammaSetCommandHandler::command(ICommandEvent&)", true,
                      [&] { return dialog_->handleCommandEvent(event); });
}

bool GammaSetPaintHandler::paintWindow(IPaintEvent& event) {
  return guardHandler("GammaSetPaintHandler::paintWindow(IPaintEvent&)", false,
                      [&] { return dialog_->paintWindow(event); });
}

// ---------------------------------------------------------------- dialog

GammaSetDialog::GammaSetDialog(IWindow* owner, int32_t position, int32_t enable)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      preview_(kPreviewId, &client_, &client_, placedRect(100, 200, 192, 48)),
      group_(kGroupId, &client_, &client_, placedRect(10, 115, 370, 70)),
      slider_(kSliderId, &client_, &client_, placedRect(50, 125, 260, 40), kLastPosition + 1),
      valueField_(kValueId, &client_, &client_, placedRect(310, 135, 40, 20),
                  IWindow::visible | IEntryField::margin | IEntryField::readOnly | IEntryField::rightAlign),
      enableBox_(kEnableId, &client_, &client_, placedRect(10, 60, 100, 30)),
      ok_(kOkId, &client_, &client_, placedRect(50, 10, 100, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(250, 10, 100, 30)),
      sliderMonitor_(this),
      commandHandler_(this),
      paintHandler_(this),
      pattern_(std::make_unique<GrayScaleBitmap>()),
      position_(position),
      enable_(enable) {
  const IResourceLibrary& texts = userResourceLibrary();
  client_.setBackgroundColor(kPaleGrey);
  slider_.setBackgroundColor(kPaleGrey);
  group_.setText(texts.loadString(kGroupId));
  enableBox_.setText(texts.loadString(kEnableId));
  ok_.setText(texts.loadString(kOkId));
  cancel_.setText(texts.loadString(kCancelId));
  // Any value but 0 checks the box. enable_ keeps the number as given until OK, which stores 1 or
  // 0.
  enableBox_.select(enable != 0);
  valueField_.setText(numbertext::fixed(gamma_, 2));
  setProgramFont(client_);
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  setClient(&client_);
  ok_.setFocus();
  // Must be attached before the arm is moved below: that move's event sets gamma_. Attached later,
  // the dialog would open with the initial gamma_ whatever the stored position.
  sliderMonitor_.handleEventsFor(&slider_);
  commandHandler_.handleEventsFor(this);
  paintHandler_.handleEventsFor(&preview_);
  // Reported like a user's move: the exponent and the value field follow
  // the stored position from here on. A position off the shaft, the -1 of
  // a first start or a damaged settings file, stands in the middle.
  const bool onShaft = position >= 0 && position <= int32_t(kLastPosition);
  // The signed test comes before the cast, which would turn -1 into 4294967295. position_ itself
  // is not corrected here: it stays -1 until OK stores the arm's place.
  slider_.moveArmToPixel(onShaft ? uint32_t(position) : kMiddle);
}

GammaSetDialog::~GammaSetDialog() {
  commandHandler_.stopHandlingEventsFor(this);
  sliderMonitor_.stopHandlingEventsFor(&slider_);
  paintHandler_.stopHandlingEventsFor(&preview_);
  // Released after the paint handler is detached; paintWindow also checks for a null pattern.
  pattern_.reset();
}

// Works on a copy, so the pattern stays as it was and successive slider moves do not add up: each
// strip shows the effect of one gamma value.
GrayScaleBitmap GammaSetDialog::mapped(const GrayScaleBitmap& pattern, double gamma) {
  LookupTable table;
  table.setGamma(gamma);
  GrayScaleBitmap copy(pattern);
  table.apply(copy);
  return copy;
}

bool GammaSetDialog::sliderChanged(IControlEvent& event) {
  if (event.controlWindow() != &slider_) return false;
  // The conversion is the one GammaDialog uses, so a position means the same gamma in both
  // dialogs. gamma_ must be set before the field and the preview, which are made from it.
  gamma_ = GammaDialog::valueAt(slider_.armPixelOffset());
  valueField_.setText(numbertext::fixed(gamma_, 2));
  preview_.refresh();
  // Paints at once instead of leaving the refresh for later, so the strip keeps up with the moving
  // arm.
  preview_.flushPaint();
  return true;
}

bool GammaSetDialog::handleCommandEvent(ICommandEvent& event) {
  if (event.commandId() != kOkId) {
    dismiss(2);
    return true;
  }
  // The position is stored, not the gamma, so whoever needs the value must convert it with the
  // same function. Both results are set before dismiss, ready for the caller when the modal run
  // ends.
  position_ = int32_t(slider_.armPixelOffset());
  enable_ = enableBox_.isSelected() ? 1 : 0;
  dismiss(1);
  return true;
}

bool GammaSetDialog::paintWindow(IPaintEvent& event) {
  if (event.window() != &preview_ || !pattern_) return false;
  IGraphicContext context(event.presSpaceHandle());
  GrayScaleBitmap strip = mapped(*pattern_, gamma_);
  // The second corner is the last pixel, not one past it: a strip 192 wide would run from 0 to
  // 191.
  strip.setDrawArea(IPoint(0, 0), IPoint(strip.width() - 1, strip.height() - 1), IPoint(0, 0));
  strip.drawOn(context, ROP_SRCCOPY);
  return true;
}
