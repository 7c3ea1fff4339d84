/*
 * Edits the stroke and fill settings of a path in a two-page notebook dialog. The constructor
 * copies the path's values into working members and sets the controls from them; handlers pass
 * events to the dialog, where the pickers and the slider change the working members and the
 * swatches are painted from them. OK gathers members and check boxes into one set of values and
 * ends the run with 1, while Cancel ends it with 2 and leaves that set alone. The path itself is
 * not written here. The static helpers for notebook, frame, layout, swatch and colour picking also
 * serve the anchor dialog.
 */
#include "paths/PathProp.h"

#include <algorithm>
#include <initializer_list>

#include "imagestore/Vore.h"
#include "panels/ColorPicker.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IGraphicContext.h"
#include "tools/BrushContainer.h"
#include "tools/BrushPicker.h"

namespace {
constexpr IColor kPaleGrey(204, 204, 204);
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::sizingBorder;
constexpr IWindow::Style kOkStyle = IWindow::visible | IPushButton::defaultButton;
// A starting size only: placeFrame resizes the client in the constructor body before anything is
// laid out.
constexpr ISize kInitialFrame{400, 350};
// Height kept free for OK and Cancel. They are 30 high and sit at y 10, so they cover 10 to 40 and
// leave 10 on either side.
constexpr int32_t kButtonBand = 50;

// The callers pass a control's or page's own id, which therefore has to exist as a string resource
// too.
IString resourceText(uint32_t id) { return userResourceLibrary().loadString(id); }
}  // namespace

// ---------------------------------------------------------------- handlers

bool PathPropPaintHandler::paintWindow(IPaintEvent& event) {
  return guardHandler("PathPropPaintHandler::paintWindow(IPaintEvent&)", false,
                      [&] { return dialog_->paintWindow(event); });
}

bool PathPropResizeHandler::windowResize(IResizeEvent& event) {
  return guardHandler("PathPropResizeHandler::windowResize(IResizeEvent&)", true,
                      [&] { return dialog_->windowResize(event); });
}

bool PathPropCommandHandler::command(ICommandEvent& event) {
  return guardHandler("PathPropCommandHandler::command(ICommandEvent&)", true,
                      [&] { return dialog_->handleCommandEvent(event); });
}

bool PathPropSelectHandler::selected(IControlEvent& event) {
  return guardHandler("PathPropSelectHandler::selected(IControlEvent&)", false, [&] {
    // Each box sets the enabled state of the controls directly under it: fill leads to gradient,
    // gradient to two colours, two colours to the second colour button. Their selections are not
    // changed, so a box that is disabled and enabled again still has its old tick.
    PathProp& d = *dialog_;
    switch (event.controlId()) {
      case PathProp::kFillBoxId: {
        const bool on = d.fillBox().isSelected();
        d.fillColorButton().enable(on);
        d.gradientBox().enable(on);
        return true;
      }
      case PathProp::kGradientBoxId: d.twoColorBox().enable(d.gradientBox().isSelected()); return true;
      case PathProp::kStrokeBoxId: {
        const bool on = d.strokeBox().isSelected();
        d.brushButton().enable(on);
        d.strokeColorButton().enable(on);
        return true;
      }
      case PathProp::kTwoColorBoxId: d.secondColorButton().enable(d.twoColorBox().isSelected()); return true;
      default: return false;
    }
  });
}

bool PathPropSliderArmHandler::moving(IControlEvent& event) {
  return guardHandler("PathPropSliderArmHandler::moving(IControlEvent&)", false,
                      [&] { return dialog_->sliderMoving(event); });
}

bool PathPropSliderArmHandler::positionChanged(IControlEvent& event) {
  return guardHandler("PathPropSliderArmHandler::positionChanged(IControlEvent&)", false,
                      [&] { return dialog_->sliderPositionChanged(event); });
}

// ---------------------------------------------------------------- shared with the anchor dialog

INotebook* PathProp::makeNotebook(uint32_t id, ICanvas& client) {
  // The notebook is created as a bare handle and then looked up as a window object, so the client
  // must already be constructed. The rectangle is empty because layOut gives the notebook its real
  // size.
  return static_cast<INotebook*>(windowWithHandle(createTabbedNotebook(id, &client, &client, IRectangle())));
}

// The wanted size is that of the client; the frame is made as much larger as its title bar and
// borders need, then centred. On a 1024 by 768 desktop a frame of 408 by 376 goes to 512 - 204 =
// 308 and 384 - 188 = 196. A frame larger than the desktop gets a negative origin.
void PathProp::placeFrame(IFrameWindow& frame, ICanvas& client, const ISize& clientSize) {
  client.sizeTo(clientSize);
  const ISize size = frame.frameRectFor(IRectangle(clientSize)).size();
  frame.sizeTo(size);
  const ISize desktop = desktopSize();
  frame.moveTo(IPoint(desktop.width() / 2 - size.width() / 2, desktop.height() / 2 - size.height() / 2));
  frame.setClient(&client);
}

// The notebook takes all of the client beyond the button band. The button offsets assume buttons
// 100 wide: in a client 400 wide OK covers 95 to 195 and Cancel 205 to 305, a gap of 10 centred on
// 200. Changing the button width means changing the 105 as well.
void PathProp::layOut(const ISize& client, IWindow& notebook, IWindow& ok, IWindow& cancel) {
  notebook.moveSizeTo(IRectangle(0, kButtonBand, client.width(), client.height()));
  ok.moveTo(IPoint(client.width() / 2 - 105, 10));
  cancel.moveTo(IPoint(client.width() / 2 + 5, 10));
}

// Fills the whole window that raised the event, so one function serves every swatch whatever its
// size.
void PathProp::paintSwatch(IPaintEvent& event, const PixelColor& color) {
  event.clearBackground(IRectangle(event.window()->size()),
                        IColor(uint8_t(color.red), uint8_t(color.green), uint8_t(color.blue)));
}

// The picker works on the caller's colour in place and no result comes back, so callers repaint
// their swatch whatever the user did.
void PathProp::pickColor(IWindow* owner, PixelColor& color) {
  ColorPicker picker(owner);
  picker.pick(color);
}

// ---------------------------------------------------------------- the dialog

PathProp::PathProp(IWindow* parent, IWindow* owner, Path* path)
    : IFrameWindow(kFrameId, parent, owner, kFrameStyle),
      client_(kClientId, this, this, IRectangle(kInitialFrame)),
      notebook_(makeNotebook(kNotebookId, client_)),
      strokePage_(kStrokePageId, notebook_, notebook_),
      brushPreview_(kBrushPreviewId, &strokePage_, &strokePage_, placedRect(10, 65, 120, 120)),
      strokeSwatch_(kStrokeSwatchId, &strokePage_, &strokePage_, placedRect(10, 195, 120, 30)),
      strokeBox_(kStrokeBoxId, &strokePage_, &strokePage_, placedRect(10, 230, 120, 30)),
      intervalLabel_(kIntervalLabelId, &strokePage_, &strokePage_, placedRect(10, 25, 60, 30)),
      intervalSlider_(kIntervalSliderId, &strokePage_, &strokePage_, placedRect(75, 25, 150, 30), kIntervalTicks, 1),
      intervalValue_(kIntervalValueId, &strokePage_, &strokePage_, placedRect(230, 25, 30, 30)),
      fillPage_(kFillPageId, notebook_, notebook_),
      fillBox_(kFillBoxId, &fillPage_, &fillPage_, placedRect(10, 230, 120, 30)),
      gradientBox_(kGradientBoxId, &fillPage_, &fillPage_, placedRect(10, 155, 120, 30)),
      twoColorBox_(kTwoColorBoxId, &fillPage_, &fillPage_, placedRect(20, 115, 120, 30)),
      fillSwatch_(kFillSwatchId, &fillPage_, &fillPage_, placedRect(10, 195, 120, 30)),
      secondSwatch_(kSecondSwatchId, &fillPage_, &fillPage_, placedRect(20, 75, 120, 30)),
      brushButton_(kBrushButtonId, &strokePage_, &strokePage_, placedRect(140, 155, 120, 30)),
      strokeColorButton_(kStrokeColorButtonId, &strokePage_, &strokePage_, placedRect(140, 195, 120, 30)),
      fillColorButton_(kFillColorButtonId, &fillPage_, &fillPage_, placedRect(130, 195, 120, 30)),
      secondColorButton_(kSecondColorButtonId, &fillPage_, &fillPage_, placedRect(140, 75, 120, 30)),
      ok_(kOkId, &client_, &client_, placedRect(0, 0, 100, 30), kOkStyle),
      cancel_(kCancelId, &client_, &client_, placedRect(0, 0, 100, 30)),
      paintHandler_(this),
      resizeHandler_(this),
      commandHandler_(this),
      selectHandler_(this),
      sliderHandler_(this),
      brushType_(path->brushType),
      brushIndex_(uint32_t(path->brushIndex)),
      strokeColor_(path->strokeColor),
      drawInterval_(path->drawInterval),
      fillColor_(path->fillColor),
      gradientColor_(path->gradientColor) {
  // Start from the path's own drawing values, so that whatever OK does not set keeps the value the
  // path had when the dialog opened.
  values_.takeDrawingValues(*path);
  setProgramFont(client_);
  placeFrame(*this, client_, ISize(kClientWidth, kClientHeight));
  client_.setBackgroundColor(kPaleGrey);
  notebook_->setBackgroundColor(kPaleGrey);
  // Called directly because the resize handler is not attached yet.
  layOut(client_.size(), *notebook_, ok_, cancel_);

  for (IWindow* control : std::initializer_list<IWindow*>{&brushButton_, &strokeColorButton_, &fillColorButton_,
                                                        &secondColorButton_, &strokeBox_, &fillBox_, &gradientBox_,
                                                        &twoColorBox_, &intervalLabel_, &ok_, &cancel_})
    control->setText(resourceText(control->id()));
  for (ICanvas* page : {&strokePage_, &fillPage_}) {
    page->setBackgroundColor(kPaleGrey);
    notebook_->addPage(page, resourceText(page->id()));
  }

  // Any non-zero number counts as on, and OK writes back 0 or 1: a stored fill kind of 2 ticks the
  // gradient box and comes out as 1.
  const bool stroke = path->strokeOn != 0, fill = path->fillOn != 0;
  const bool gradient = path->fillKind != 0, twoColor = path->twoColor != 0;
  strokeBox_.select(stroke);
  brushButton_.enable(stroke);
  strokeColorButton_.enable(stroke);
  fillBox_.select(fill);
  fillColorButton_.enable(fill);
  gradientBox_.select(gradient);
  gradientBox_.enable(fill);
  // A stored interval beyond the ticks shows at the nearest one.
  intervalSlider_.moveArmToTick(uint32_t(std::clamp(drawInterval_, 0, int32_t(kIntervalTicks) - 1)));
  twoColorBox_.select(twoColor);
  twoColorBox_.enable(gradient);
  // Needs both switches, since the two-colour tick can be stored while the gradient is off.
  secondColorButton_.enable(gradient && twoColor);
  // The text shows the stored interval, not the arm's tick, so a value beyond the slider's range
  // stays visible as it is.
  intervalValue_.setText(IString(drawInterval_));

  for (ICanvas* canvas : {&brushPreview_, &strokeSwatch_, &fillSwatch_, &secondSwatch_})
    paintHandler_.handleEventsFor(canvas);
  resizeHandler_.handleEventsFor(&client_);
  // OK and Cancel belong to the client, the brush and colour buttons to the notebook's pages, so
  // commands are taken from both windows.
  commandHandler_.handleEventsFor(&client_);
  commandHandler_.handleEventsFor(notebook_);
  for (ICheckBox* box : {&strokeBox_, &fillBox_, &gradientBox_, &twoColorBox_}) selectHandler_.handleEventsFor(box);
  // Attached after the arm was placed above; otherwise that move could reach followSlider and
  // replace an out-of-range interval with the clamped one. As it stands, OK returns the stored
  // interval unless the user moves the slider.
  sliderHandler_.handleEventsFor(&intervalSlider_);
}

PathProp::~PathProp() {
  // Undo every attachment of the constructor while the windows and handlers still exist; a handler
  // attached there needs its counterpart here.
  for (ICanvas* canvas : {&brushPreview_, &strokeSwatch_, &fillSwatch_, &secondSwatch_})
    paintHandler_.stopHandlingEventsFor(canvas);
  resizeHandler_.stopHandlingEventsFor(&client_);
  commandHandler_.stopHandlingEventsFor(&client_);
  commandHandler_.stopHandlingEventsFor(notebook_);
  for (ICheckBox* box : {&strokeBox_, &fillBox_, &gradientBox_, &twoColorBox_})
    selectHandler_.stopHandlingEventsFor(box);
  sliderHandler_.stopHandlingEventsFor(&intervalSlider_);
}

bool PathProp::handleCommandEvent(ICommandEvent& event) {
  switch (const uint32_t id = event.commandId()) {
    case kStrokeColorButtonId:
    case kFillColorButtonId:
    case kSecondColorButtonId:
      // The working colour must change before the refresh, because the swatch is painted from it.
      chooseColor(id);
      (id == kStrokeColorButtonId ? strokeSwatch_ : id == kFillColorButtonId ? fillSwatch_ : secondSwatch_).refresh();
      return true;
    case kBrushButtonId:
      chooseBrush();
      brushPreview_.refresh();
      return true;
    case kOkId:
      // The boxes are read whether or not they are enabled: with fill off and gradient still
      // ticked, the result is fillOn 0 and fillKind 1, so the gradient choice survives until fill
      // is switched on again.
      values_.strokeOn = strokeBox_.isSelected() ? 1 : 0;
      values_.brushType = brushType_;
      values_.brushIndex = int32_t(brushIndex_);
      values_.strokeColor = strokeColor_;
      values_.drawInterval = drawInterval_;
      values_.fillOn = fillBox_.isSelected() ? 1 : 0;
      values_.fillColor = fillColor_;
      values_.fillKind = gradientBox_.isSelected() ? 1 : 0;
      values_.twoColor = twoColorBox_.isSelected() ? 1 : 0;
      values_.gradientColor = gradientColor_;
      dismiss(1);
      return true;
    case kCancelId: dismiss(2); return true;
    default: return false;
  }
}

// Maps the button to the working colour it edits; any other id gives null and opens no picker.
void PathProp::chooseColor(uint32_t buttonId) {
  PixelColor* color = buttonId == kStrokeColorButtonId ? &strokeColor_
                      : buttonId == kFillColorButtonId ? &fillColor_
                      : buttonId == kSecondColorButtonId ? &gradientColor_
                                                         : nullptr;
  if (color) pickColor(this, *color);
}

void PathProp::chooseBrush() {
  BrushPicker picker(this);
  // The picker opens on the present brush. Type and index are taken over together, and only after
  // result 1, so any other end leaves the old pair intact.
  picker.setBrush(brushType_, brushIndex_);
  picker.setFocus();
  if (picker.showModally() != 1) return;
  brushType_ = picker.brushType();
  brushIndex_ = picker.brushIndex();
}

// Serves both the drag and the final position, so the number follows the arm. Tick 0 becomes 1 and
// every other tick stands for itself, so the slider cannot produce an interval of 0. The result is
// false even for the dialog's own slider: the value is taken but the event is not reported as
// handled.
bool PathProp::followSlider(IControlEvent& event) {
  if (event.controlId() != kIntervalSliderId) return false;
  const uint32_t tick = intervalSlider_.armTickOffset();
  drawInterval_ = tick == 0 ? 1 : int32_t(tick);
  intervalValue_.setText(IString(drawInterval_));
  return false;
}

bool PathProp::sliderPositionChanged(IControlEvent& event) { return followSlider(event); }
bool PathProp::sliderMoving(IControlEvent& event) { return followSlider(event); }

bool PathProp::windowResize(IResizeEvent& event) {
  if (event.window() != &client_) return false;
  layOut(event.newSize(), *notebook_, ok_, cancel_);
  return true;
}

void PathProp::paintBrush(IPaintEvent& event) {
  const ISize canvas = brushPreview_.size();
  // Cleared before the brush is looked up, so that a brush that cannot be found leaves a plain
  // white preview and not the previous picture.
  event.clearBackground(IRectangle(canvas), IColor::white);
  const GrayScaleBitmap* mask = theBrushContainer->getBrush(brushType_, brushIndex_, 255, false);
  if (!mask) return;
  IGraphicContext context(event.presSpaceHandle());
  // The mask is centred at its own size, without scaling: in a canvas of 120 a mask 41 wide starts
  // at 60 - 20 = 40, and one 200 wide at 60 - 100 = -40, so its middle is what shows.
  BrushContainer::drawInverted(
      context, *mask, IPoint(canvas.width() / 2 - mask->width() / 2, canvas.height() / 2 - mask->height() / 2));
}

bool PathProp::paintWindow(IPaintEvent& event) {
  // The handler listens to four canvases and the window pointer tells them apart; a new swatch
  // needs a branch here as well as its attachment in the constructor.
  const IWindow* window = event.window();
  if (window == &brushPreview_) paintBrush(event);
  else if (window == &strokeSwatch_) paintSwatch(event, strokeColor_);
  else if (window == &fillSwatch_) paintSwatch(event, fillColor_);
  else if (window == &secondSwatch_) paintSwatch(event, gradientColor_);
  else return false;
  return true;
}
