/*
 * Lets the user pick a brush type and index and see the mask. Four small handlers pass the
 * controls' events to the picker inside guardHandler, and brushType_ and brushIndex_ hold the
 * choice. setBrush and the radio buttons set them and go through showIndex, which fits the slider
 * to the type; the slider's arm reports back through indexMoved. The preview is painted from the
 * current pair, so both must be set before a repaint is asked for.
 */
#include "tools/BrushPicker.h"

#include <algorithm>

#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IGraphicContext.h"
#include "tools/BrushContainer.h"

namespace {
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IColor kPaleGrey(204, 204, 204);
constexpr ISize kRadioSize(70, 30);
constexpr int32_t kGroupTop = 240;
constexpr int32_t kGroupWidth = 100;
constexpr int32_t kGroupHeight = 95;

// The round types get 99 ticks though there are 100 masks of each: at index 98 and full pressure,
// getBrush can still give a next larger mask.
uint32_t ticksFor(BrushType type) {
  return type == bitmapSet1 || type == bitmapSet2 ? BrushPicker::kBitmapTicks : BrushPicker::kRoundTicks;
}
}  // namespace

bool BrushPickerCommandHandler::command(ICommandEvent& event) {
  return guardHandler("BrushPickerCommandHandler::command(ICommandEvent&)", true,
                      [&] { return owner_->command(event); });
}

bool BrushPickerPaintHandler::paintWindow(IPaintEvent& event) {
  return guardHandler("BrushPickerPaintHandler::paintWindow(IPaintEvent&)", true,
                      [&] { return owner_->paintPreview(event); });
}

bool BrushPickerSelectHandler::selected(IControlEvent& event) {
  return guardHandler("BrushPickerSelectHandler::selected(IControlEvent&)", true,
                      [&] { return owner_->typeSelected(event); });
}

bool BrushPickerSliderArmHandler::moving(IControlEvent& event) {
  return guardHandler("BrushPickerSliderArmHandler::moving(IControlEvent&)", true,
                      [&] { return owner_->indexMoved(event); });
}

// Both slider events lead to indexMoved, so the preview follows the drag and also ends on the
// final tick.
bool BrushPickerSliderArmHandler::positionChanged(IControlEvent& event) {
  return guardHandler("BrushPickerSliderArmHandler::positionChanged(IControlEvent&)", true,
                      [&] { return owner_->indexMoved(event); });
}

// Members are built in the order of their declaration: client_ has to come before the controls
// that take it as parent or owner, and typeGroup_ before its three buttons.
BrushPicker::BrushPicker(IWindow* owner)
    : IFrameWindow(kFrameId, nullptr, owner, kFrameStyle),
      client_(kClientId, this, this, IRectangle(0, 0, kWidth, kHeight)),
      typeGroup_(kTypeGroupId, &client_, &client_, placedRect(10, 145, 100, 95)),
      hard_(kHardId, &typeGroup_, &client_, IRectangle(kRadioSize)),
      soft_(kSoftId, &typeGroup_, &client_, IRectangle(kRadioSize)),
      bitmap_(kBitmapId, &typeGroup_, &client_, IRectangle(kRadioSize)),
      preview_(kPreviewId, &client_, &client_, placedRect(120, 110, 120, 120)),
      slider_(kSliderId, &client_, &client_, placedRect(120, 50, 150, 50), kRoundTicks, 1),
      ok_(kOkId, &client_, &client_, placedRect(10, 10, 70, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(160, 10, 70, 30)),
      commandHandler_(this),
      paintHandler_(this),
      selectHandler_(this),
      sliderArmHandler_(this) {
  const IResourceLibrary& texts = userResourceLibrary();
  client_.setBackgroundColor(kPaleGrey);
  slider_.setBackgroundColor(kPaleGrey);
  typeGroup_.setDeckOrientation(ISetCanvas::verticalDecks);
  typeGroup_.setDeckCount(1);
  typeGroup_.setPad(ISize(0, 0));
  typeGroup_.setText(texts.loadString(kTypeGroupId));
  // The group grows downwards from its top when its title and buttons need
  // more than its place.
  const ISize need = typeGroup_.requiredSize();
  // Positions count from the bottom, so the lower edge is derived from the fixed top: a needed
  // height of 110 puts it at 240 - 110 = 130, where 95 gives 145.
  const int32_t groupHeight = std::max(kGroupHeight, need.height());
  typeGroup_.moveSizeTo(placedRect(10, kGroupTop - groupHeight, std::max(kGroupWidth, need.width()), groupHeight));
  // Each of these controls shares its id with its text, so a new control needs a string under the
  // same number.
  for (IWindow* w : {static_cast<IWindow*>(&hard_), static_cast<IWindow*>(&soft_), static_cast<IWindow*>(&bitmap_),
                     static_cast<IWindow*>(&ok_), static_cast<IWindow*>(&cancel_)})
    w->setText(texts.loadString(w->id()));
  setProgramFont(client_);
  sizeTo(ISize(kWidth, kHeight));
  const ISize desktop = IWindow::desktopSize();
  moveTo(IPoint(desktop.width() / 2 - kWidth / 2, desktop.height() / 2 - kHeight / 2));
  setClient(&client_);
  // Handlers are attached last, so that nothing the set-up does to the controls is taken for a
  // choice.
  commandHandler_.handleEventsFor(this);
  paintHandler_.handleEventsFor(&preview_);
  for (IRadioButton* button : {&hard_, &soft_, &bitmap_}) selectHandler_.handleEventsFor(button);
  sliderArmHandler_.handleEventsFor(&slider_);
}

BrushPicker::~BrushPicker() {
  // The handlers are declared after the controls and so are destroyed first; a window still
  // attached would be left with a pointer to a dead handler.
  commandHandler_.stopHandlingEventsFor(this);
  paintHandler_.stopHandlingEventsFor(&preview_);
  for (IRadioButton* button : {&hard_, &soft_, &bitmap_}) selectHandler_.stopHandlingEventsFor(button);
  sliderArmHandler_.stopHandlingEventsFor(&slider_);
}

void BrushPicker::setBrush(BrushType type, uint32_t index) {
  brushType_ = type;
  brushIndex_ = index;
  showIndex(type);
}

void BrushPicker::showIndex(BrushType type) {
  // The arm's move reports the tick, which becomes the index; a new shaft
  // must not move it first.
  const uint32_t index = brushIndex_;
  slider_.setNumberOfTicks(ticksFor(type));
  brushIndex_ = index;
  slider_.moveArmToTick(index);
}

bool BrushPicker::command(ICommandEvent& event) {
  if (event.commandId() != kOkId && event.commandId() != kCancelId) return false;
  dismiss(event.commandId());
  return true;
}

bool BrushPicker::typeSelected(IControlEvent& event) {
  const uint32_t id = event.controlId();
  if (id != kHardId && id != kSoftId && id != kBitmapId) return false;
  // Index 98 becomes 31 here, and going back to a round type keeps 31. The bitmap button chooses
  // bitmapSet1; bitmapSet2 comes in only through setBrush.
  if (id == kBitmapId && brushIndex_ >= kBitmapTicks) brushIndex_ = kBitmapTicks - 1;
  brushType_ = id == kHardId ? hardRound : id == kSoftId ? softRound : bitmapSet1;
  showIndex(brushType_);
  preview_.refresh().flushPaint();
  return true;
}

bool BrushPicker::indexMoved(IControlEvent& event) {
  if (event.controlId() != kSliderId) return false;
  brushIndex_ = slider_.armTickOffset();
  // The repaint is forced at once, so that the preview keeps up with a drag.
  preview_.refresh().flushPaint();
  return true;
}

bool BrushPicker::paintPreview(IPaintEvent& event) {
  // Level 255 leaves the index unscaled, so the mask shown is that of the index itself.
  const GrayScaleBitmap* mask =
      theBrushContainer ? theBrushContainer->getBrush(brushType_, brushIndex_, 255, false) : nullptr;
  event.clearBackground(IColor::white);
  // The second bitmap set has no masks: its preview stays empty.
  if (!mask) return true;
  const ISize size = preview_.size();
  IGraphicContext context(event.presSpaceHandle());
  // Index 98 gives a mask 103 pixels square; in a preview of 120 x 120 it starts at 60 - 51 = 9
  // both ways.
  BrushContainer::drawInverted(context, *mask,
                               IPoint(size.width() / 2 - mask->width() / 2, size.height() / 2 - mask->height() / 2));
  return true;
}
