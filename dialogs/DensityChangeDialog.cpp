/*
 * Runs a modal editor whose result is a 256-entry table and a channel number. A press in the curve
 * area picks a point of curve_, pointer moves shift it and rasterize curve_ into table_, and
 * painting draws table_ with the points on top. OK and Cancel end the modal run with 1 or 2, and
 * ask turns a 1 into a job while the dialog still exists. curve_ and table_ describe the same
 * curve, so code that changes one must update the other before the area is repainted.
 */
#include "dialogs/DensityChangeDialog.h"

#include "imagestore/Vore.h"
#include "picture/PictureJobs.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IGraphicContext.h"

namespace {
constexpr int32_t kClientWidth = 320;
constexpr int32_t kClientHeight = 370;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;

// Entry i holds i, so a value such as 200 maps to 200 and the curve is the straight diagonal.
void fillIdentity(LookupTable& table) {
  for (uint32_t i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
}
}  // namespace

DensityChangeDialog::DensityChangeDialog(IWindow* owner, Picture* picture)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      curveArea_(kCurveId, &client_, &client_, placedRect(30, 50, ToneCurve::kSide, ToneCurve::kSide)),
      channelBox_(kChannelId, &client_, &client_, placedRect(10, 160, 260, 200),
                  IWindow::visible | IComboBox::readOnlyDropDownType),
      ok_(kOkId, &client_, &client_, placedRect(20, 10, 80, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(120, 10, 80, 30)),
      reset_(kResetId, &client_, &client_, placedRect(220, 10, 80, 30)),
      commandHandler_(this),
      selectHandler_(this),
      paintHandler_(this),
      mouseHandler_(this),
      picture_(picture) {
  // The painter joins table_'s entries, so they must be set before the curve area is first drawn.
  fillIdentity(table_);
  const IResourceLibrary& texts = userResourceLibrary();
  // The items go in by channel number, because selected() takes an item's index as the channel.
  for (uint32_t k = 0; k < kChannelCount; ++k) channelBox_.addAsLast(texts.loadString(kFirstChannelString + k));
  channelBox_.select(0);
  ok_.setText(texts.loadString(kOkId));
  cancel_.setText(texts.loadString(kCancelId));
  reset_.setText(texts.loadString(kResetId));
  setProgramFont(client_);
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  setClient(&client_);
  ok_.setFocus();
  // Attached once the controls are filled. channel_ is 0 from its initializer and so agrees with
  // item 0 without a selection event.
  commandHandler_.handleEventsFor(this);
  selectHandler_.handleEventsFor(&channelBox_);
  paintHandler_.handleEventsFor(&curveArea_);
  mouseHandler_.handleEventsFor(&curveArea_);
  mouseHandler_.handleEventsFor(&channelBox_);
}

// The handlers are declared after the controls and so are destroyed before them; detaching here
// keeps a control from calling a handler that is gone.
DensityChangeDialog::~DensityChangeDialog() {
  commandHandler_.stopHandlingEventsFor(this);
  selectHandler_.stopHandlingEventsFor(&channelBox_);
  paintHandler_.stopHandlingEventsFor(&curveArea_);
  mouseHandler_.stopHandlingEventsFor(&curveArea_);
  mouseHandler_.stopHandlingEventsFor(&channelBox_);
}

std::unique_ptr<SheetJob> DensityChangeDialog::ask(IWindow* owner, Picture* picture) {
  DensityChangeDialog dialog(owner, picture);
  if (dialog.showModally() != 1) return nullptr;
  return jobFor(picture, dialog.table(), dialog.channel());
}

std::unique_ptr<SheetJob> DensityChangeDialog::jobFor(Picture* picture, const LookupTable& table, uint8_t channel) {
  return std::make_unique<DensityJob>(picture, table, channel);
}

bool DensityChangeDialog::handleCommandEvent(ICommandEvent& event) {
  switch (event.commandId()) {
    case kOkId: dismiss(1); return true;
    case kCancelId: dismiss(2); return true;
    // Curve and table go back together, while the chosen channel stays.
    case kResetId:
      curve_.reset();
      fillIdentity(table_);
      curveArea_.refresh();
      return true;
    default: return false;
  }
}

bool DensityChangeDialog::selected(IControlEvent& event) {
  if (event.controlWindow() != &channelBox_) return false;
  const int32_t index = channelBox_.selection();
  // An index outside 0 to 3 leaves the channel as it was.
  if (index >= 0 && index < kChannelCount) channel_ = static_cast<uint8_t>(index);
  return true;
}

bool DensityChangeDialog::mouseClicked(IMouseClickEvent& event) {
  if (event.window() != &curveArea_ || event.mouseButton() != IMouseClickEvent::button1) return false;
  if (event.mouseAction() == IMouseClickEvent::down) {
    const int32_t hit = curve_.pointAt(event.mousePosition());
    // A press that meets no point takes no capture, so the moves after it change nothing.
    if (hit < 0) return false;
    selectedPoint_ = hit;
    curveArea_.capturePointer();
    return true;
  }
  if (event.mouseAction() == IMouseClickEvent::up && curveArea_.hasPointerCaptured()) {
    curveArea_.releasePointer();
    curveArea_.refresh();
    return true;
  }
  return false;
}

bool DensityChangeDialog::mouseMoved(IMouseEvent& event) {
  // The capture doubles as the drag flag: it is taken after selectedPoint_ is set, so a move that
  // gets past this test has a picked point.
  if (event.window() != &curveArea_ || !curveArea_.hasPointerCaptured()) return false;
  curve_.setHeight(selectedPoint_, event.mousePosition().y());
  curve_.rasterize(table_);
  curveArea_.refresh();
  curveArea_.flushPaint();
  return true;
}

bool DensityChangeDialog::paintWindow(IPaintEvent& event) {
  if (event.window() != &curveArea_) return false;
  IGraphicContext context(event.presSpaceHandle());
  context.setFillColor(IColor::white).setDrawOperation(IGraphicContext::fill);
  context.drawRectangle(IRectangle(0, 0, ToneCurve::kSide, ToneCurve::kSide));
  context.setPenColor(IColor::black).setFillColor(IColor::black);
  // Starts at 1 because each line joins an entry to the one before it: 256 entries give 255 lines,
  // the first from (0, table_[0]) to (1, table_[1]).
  for (int32_t i = 1; i < ToneCurve::kSide; ++i)
    context.drawLine(IPoint(i - 1, table_[std::size_t(i - 1)]), IPoint(i, table_[std::size_t(i)]));
  for (int32_t k = 0; k < ToneCurve::kPointCount; ++k) {
    const IPoint& p = curve_.point(k);
    // The + 1 makes up for the excluded far edge, so the mark is 2 * kHitReach + 1 pixels wide
    // with the point in its middle.
    context.drawRectangle(IRectangle(p.x() - ToneCurve::kHitReach, p.y() - ToneCurve::kHitReach,
                                     p.x() + ToneCurve::kHitReach + 1, p.y() + ToneCurve::kHitReach + 1));
  }
  return true;
}
