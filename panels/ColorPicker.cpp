/*
 * Edits one colour that is held in two forms: color_ as red, green and blue, and hue_, saturation_
 * and value_ beside it. A typed or spun number, a click in the field or a call of setColor changes
 * one form, derives the other and then writes the number fields. The edit handler is detached from
 * the fields being written, so the picker does not react to its own numbers. The field bitmap
 * depends on the saturation alone; the indicator is kept apart from it and laid over it at each
 * paint. While spinning_ is set, the numbers follow the spin but bitmap, repaint and sample wait
 * for its end.
 */
#include "panels/ColorPicker.h"

#include "imagestore/Handlers.h"
#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/ui/WinPointer.h"

namespace {
constexpr uint32_t kClientId = 0x8008;
constexpr ISize kFrameSize(400, 370);
const IColor kBorderGrey(204, 204, 204);
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IWindow::Style kNumberStyle = IWindow::visible | IBaseSpinButton::master | IBaseSpinButton::rightAlign;

// A child at (x, y) of the client, width and height.
IString resourceText(uint32_t id) { return userResourceLibrary().loadString(id); }

// Keeps the low eight bits without clamping: 255 stays 255, but 300 would become 44. Components
// must already lie within 0 to 255.
uint8_t byteOf(uint32_t component) { return static_cast<uint8_t>(component); }
}  // namespace

// ---------------------------------------------------------------- handlers

bool ColorPickerCommandHandler::command(ICommandEvent& event) {
  return guardHandler("ColorPickerCommandHandler::command(ICommandEvent&)", true,
                      [&] { return picker_->command(event.commandId()); });
}

bool ColorPickerCommandHandler::systemCommand(ICommandEvent& event) {
  return guardHandler("ColorPickerCommandHandler::systemCommand(ICommandEvent&)", true,
                      [&] { return picker_->systemCommand(event.commandId()); });
}

bool ColorPickerEditHandler::edit(IControlEvent& event) {
  return guardHandler("ColorPickerEditHandler::edit(IControlEvent&)", true, [&] { return picker_->edit(event); });
}

bool ColorPickerPaintHandler::paintWindow(IPaintEvent& event) {
  return guardHandler("ColorPickerPaintHandler::paintWindow(IPaintEvent&)", false,
                      [&] { return picker_->paintWindow(event); });
}

bool ColorPickerMouseHandler::mouseClicked(IMouseClickEvent& event) {
  return guardHandler("ColorPickerMouseHandler::mouseClicked(IMouseClickEvent&)", false,
                      [&] { return picker_->mouseClicked(event); });
}

bool ColorPickerMouseHandler::mousePointerChange(IMousePointerEvent& event) {
  return guardHandler("ColorPickerMouseHandler::mousePointerChange(IMousePointerEvent&)", false,
                      [&] { return picker_->pointerChange(event); });
}

bool ColorPickerSpinHandler::startSpin(IControlEvent& event) {
  if (!ColorPicker::isNumberField(event.controlId())) return false;
  // From here until spinEnded, rgbChanged and hsvChanged skip buildField.
  picker_->setSpinning(true);
  return true;
}

bool ColorPickerSpinHandler::arrowUp(IControlEvent& event) {
  return guardHandler("ColorPickerSpinHandler::arrowUp(IControlEvent&)", true, [&] { return startSpin(event); });
}

bool ColorPickerSpinHandler::arrowDown(IControlEvent& event) {
  return guardHandler("ColorPickerSpinHandler::arrowDown(IControlEvent&)", true, [&] { return startSpin(event); });
}

bool ColorPickerSpinHandler::spinEnded(IControlEvent& event) {
  return guardHandler("ColorPickerSpinHandler::spinEnded(IControlEvent&)", true, [&] {
    if (!ColorPicker::isNumberField(event.controlId())) return false;
    // Catches up with the colour the spin ended on, since bitmap and sample were left behind while
    // the arrow was held.
    picker_->buildField();
    picker_->setSpinning(false);
    return true;
  });
}

// ---------------------------------------------------------------- conversions

int32_t ColorPicker::hueNumber(double hue) { return static_cast<int32_t>(hue / kPi * 0.5 * 359); }
// The number conversions cut off fractions instead of rounding: a saturation of 0.999 shows as 99,
// and a hue of pi, at 179.5, shows as 179.
int32_t ColorPicker::saturationNumber(double saturation) { return static_cast<int32_t>(saturation * 100); }
int32_t ColorPicker::valueNumber(double value) { return static_cast<int32_t>(value); }
// Number 359 is a full turn of 2 pi, and 90 gives about 1.575 radians.
double ColorPicker::hueOfNumber(int32_t number) { return (2 * number) * kPi / 359; }

IPoint ColorPicker::indicatorFor(double hue, double value) {
  // Counts from the inner field's corner, without the border, yet paintWindow uses it as a canvas
  // position. This fits because the middle of the 13-pixel indicator is 6 pixels in, as wide as
  // the border: its centre falls on the colour's own pixel. Hue pi with value 255 gives (119,
  // 239).
  return IPoint(static_cast<int32_t>(hue / kPi * 0.5 * 239), static_cast<int32_t>(value / 255 * 239));
}

// The 240 inner columns are 239 steps apart from first to last: column 6 is hue 0 and column 245 a
// full turn. Rows work alike, from value 0 at row 6 to 255 at row 245.
double ColorPicker::hueAtColumn(int32_t x) { return ((x - kBorder) * kPi * 2) / 239; }
double ColorPicker::valueAtRow(int32_t y) { return (y - kBorder) * 255.0 / 239; }

// ---------------------------------------------------------------- the picker

ColorPicker::ColorPicker(IWindow* owner)
    : IFrameWindow(kFrameId, IWindow::desktopWindow(), owner, kFrameStyle),
      client_(kClientId, this, this, IRectangle(kFrameSize)),
      hueLabel_(6668, &client_, &client_, placedRect(270, 234, 40, 16)),
      saturationLabel_(6669, &client_, &client_, placedRect(270, 214, 40, 16)),
      valueLabel_(6671, &client_, &client_, placedRect(270, 194, 40, 16)),
      redLabel_(6672, &client_, &client_, placedRect(270, 164, 40, 16)),
      greenLabel_(6673, &client_, &client_, placedRect(270, 144, 40, 16)),
      blueLabel_(6674, &client_, &client_, placedRect(270, 124, 40, 16)),
      hueField_(kHueId, &client_, &client_, placedRect(310, 234, 60, 16), kNumberStyle),
      saturationField_(kSaturationId, &client_, &client_, placedRect(310, 214, 60, 16), kNumberStyle),
      valueField_(kValueId, &client_, &client_, placedRect(310, 194, 60, 16), kNumberStyle),
      redField_(kRedId, &client_, &client_, placedRect(310, 164, 60, 16), kNumberStyle),
      greenField_(kGreenId, &client_, &client_, placedRect(310, 144, 60, 16), kNumberStyle),
      blueField_(kBlueId, &client_, &client_, placedRect(310, 124, 60, 16), kNumberStyle),
      field_(kFieldId, &client_, &client_, placedRect(4, 4, kFieldSize, kFieldSize)),
      sample_(kSampleId, &client_, &client_, placedRect(10, 260, 60, 60)),
      ok_(1, &client_, &client_, placedRect(310, 50, 72, 32)),
      cancel_(2, &client_, &client_, placedRect(310, 10, 72, 32)),
      commandHandler_(this),
      editHandler_(this),
      paintHandler_(this),
      mouseHandler_(this),
      spinHandler_(this),
      fieldBitmap_(new ColorBitmap(ISize(kFieldSize, kFieldSize))) {
  client_.setBackgroundColor(kBorderGrey);
  setProgramFont(client_);
  // A label's window id is also the id of its text in the resource library.
  for (IStaticText* label : {&hueLabel_, &saturationLabel_, &valueLabel_, &redLabel_, &greenLabel_, &blueLabel_})
    label->setText(resourceText(label->id()));
  ok_.setText(resourceText(1));
  cancel_.setText(resourceText(2));
  struct Range {
    INumericSpinButton* field;
    int32_t upper;
  };
  for (const Range& r : {Range{&hueField_, 359}, Range{&saturationField_, 100}, Range{&valueField_, 255},
                         Range{&redField_, 255}, Range{&greenField_, 255}, Range{&blueField_, 255}}) {
    r.field->setRange(0, r.upper);
    r.field->setLimit(3);
  }
  field_.setMinimumSize(ISize(kFieldSize, kFieldSize));
  sizeTo(kFrameSize);
  setClient(&client_);

  // Must precede drawSample, which reads these three. The bitmap is built with the initial
  // saturation_ of 1, so the field starts in full colours although the current colour is black.
  color_.blue = color_.green = color_.red = 0;
  buildFieldBitmap();
  drawSample();
  fieldPointer_ = loadPointer(kFieldPointerId);

  commandHandler_.handleEventsFor(this);
  // Attached only after the ranges are set, so that setup cannot reach edit. This loop and the
  // spin loop below step through the ids from kRedId to kValueId, which must stay consecutive and
  // known to numberField.
  attachEdits(kRedId, kValueId, true);
  paintHandler_.handleEventsFor(&field_);
  paintHandler_.handleEventsFor(&sample_);
  mouseHandler_.handleEventsFor(&field_);
  for (uint32_t id = kRedId; id <= kValueId; ++id) spinHandler_.handleEventsFor(numberField(id));

  const ISize desktop = desktopSize();
  moveTo(IPoint(desktop.width() / 2 - 200, desktop.height() / 2 - 200));
}

ColorPicker::~ColorPicker() {
  // Undoes the constructor's attachments in reverse order. The handlers are declared after the
  // controls and are destroyed before them, so they must let go here. The pointer goes last, when
  // pointerChange can no longer hand it out.
  for (uint32_t id = kRedId; id <= kValueId; ++id) spinHandler_.stopHandlingEventsFor(numberField(id));
  mouseHandler_.stopHandlingEventsFor(&field_);
  paintHandler_.stopHandlingEventsFor(&sample_);
  paintHandler_.stopHandlingEventsFor(&field_);
  attachEdits(kRedId, kValueId, false);
  commandHandler_.stopHandlingEventsFor(this);
  destroyPointer(fieldPointer_);
}

bool ColorPicker::pick(PixelColor& color) {
  // Also brings in the caller's alpha, which no later step changes, so the copy back after OK
  // returns it as it came.
  setColor(color);
  setFocus();
  if (showModally() != 1) return false;
  color = color_;
  return true;
}

// Null for an id that is no number field; edit relies on this to turn down other controls.
INumericSpinButton* ColorPicker::numberField(uint32_t id) {
  switch (id) {
    case kRedId: return &redField_;
    case kGreenId: return &greenField_;
    case kBlueId: return &blueField_;
    case kHueId: return &hueField_;
    case kSaturationId: return &saturationField_;
    case kValueId: return &valueField_;
    default: return nullptr;
  }
}

// Takes an inclusive range of ids: kRedId to kBlueId is the first group, kHueId to kValueId the
// second. Each detaching call needs a matching attaching one, or typed numbers in those fields
// stop having an effect.
void ColorPicker::attachEdits(uint32_t firstId, uint32_t lastId, bool attach) {
  for (uint32_t id = firstId; id <= lastId; ++id) {
    if (attach) editHandler_.handleEventsFor(numberField(id));
    else editHandler_.stopHandlingEventsFor(numberField(id));
  }
}

// The caller detaches the edit handler from the fields first, here as in setHsvFields; otherwise
// the numbers written could come back through edit as if typed.
void ColorPicker::setRgbFields() {
  redField_.spinTo(static_cast<int32_t>(color_.red));
  greenField_.spinTo(static_cast<int32_t>(color_.green));
  blueField_.spinTo(static_cast<int32_t>(color_.blue));
}

void ColorPicker::setHsvFields() {
  hueField_.spinTo(hueNumber(hue_));
  saturationField_.spinTo(saturationNumber(saturation_));
  valueField_.spinTo(valueNumber(value_));
}

// Needs hue_ and value_ up to date, and only records the place; the indicator moves on screen with
// the next paint of the field.
void ColorPicker::setIndicator() {
  const IPoint at = indicatorFor(hue_, value_);
  indicatorX_ = at.x();
  indicatorY_ = at.y();
}

ColorPicker& ColorPicker::setColor(const PixelColor& color) {
  attachEdits(kRedId, kValueId, false);
  color_ = color;
  setRgbFields();
  // Has to come before the steps below: the hue, saturation and value fields, the bitmap and the
  // indicator are all derived from its results.
  rgbToHsv(byteOf(color_.red), byteOf(color_.green), byteOf(color_.blue), hue_, saturation_, value_);
  setHsvFields();
  buildFieldBitmap();
  setIndicator();
  field_.refresh();
  drawSample();
  attachEdits(kRedId, kValueId, true);
  return *this;
}

void ColorPicker::buildFieldBitmap() {
  unsigned char* bits = fieldBitmap_->bits();
  const std::size_t stride = fieldBitmap_->stride();
  for (int32_t y = 0; y < kFieldSize; ++y) {
    // Rows are found by the bitmap's stride, which may be longer than 3 bytes times 252 pixels.
    unsigned char* row = bits + static_cast<std::size_t>(y) * stride;
    const bool borderRow = y < kBorder || y >= kFieldSize - kBorder;
    for (int32_t x = 0; x < kFieldSize; ++x) {
      unsigned char* pixel = row + 3 * x;
      // The border covers pixels 0 to 5 and 246 to 251 each way, in the same grey as the client's
      // background.
      if (borderRow || x < kBorder || x >= kFieldSize - kBorder) {
        pixel[0] = pixel[1] = pixel[2] = 204;
        continue;
      }
      uint8_t red, green, blue;
      // Hue follows the column and value the row, so saturation_ is the one input that can change
      // between builds.
      hsvToRgb(hueAtColumn(x), saturation_, valueAtRow(y), red, green, blue);
      // Stored as blue, green, red; mouseClicked reads the bytes back in this order.
      pixel[0] = blue;
      pixel[1] = green;
      pixel[2] = red;
    }
  }
}

void ColorPicker::buildField() {
  buildFieldBitmap();
  field_.refresh();
  drawSample();
}

void ColorPicker::drawSample() {
  IGraphicContext context(sample_.handle());
  context.setFillColor(IColor(byteOf(color_.red), byteOf(color_.green), byteOf(color_.blue)))
      .setPenColor(IColor::black)
      .setPenWidth(1)
      .setDrawOperation(IGraphicContext::fillAndFrame);
  context.drawRectangle(IRectangle(0, 0, 60, 60));
}

bool ColorPicker::paintWindow(IPaintEvent& event) {
  if (event.window() == &sample_) {
    // The sample is drawn through a context of its own, not the event's, so the same method also
    // serves outside a paint.
    drawSample();
    return true;
  }
  if (event.window() != &field_) return false;
  IGraphicContext context(event.presSpaceHandle());
  // The whole bitmap is copied before the indicator is combined with it by exclusive or. That
  // operation depends on the pixels beneath, so each paint has to start from fresh ones, and in
  // the reverse order the copy would cover the indicator.
  fieldBitmap_->setDrawArea(IPoint(0, 0), IPoint(kFieldSize - 1, kFieldSize - 1), IPoint(0, 0));
  fieldBitmap_->drawOn(context, ROP_SRCCOPY);
  drawBitmapResource(event.presSpaceHandle(), kIndicatorBitmapId, IPoint(indicatorX_, indicatorY_),
                     IRectangle(ISize(kIndicatorSize, kIndicatorSize)), ROP_SRCINVERT,
                     ILOCATION("ColorPicker", "ColorPicker::paintWindow(IPaintEvent&)"));
  return true;
}

bool ColorPicker::mouseClicked(IMouseClickEvent& event) {
  // Comes before the tests, so a click that is then turned down also moves the focus.
  setFocus();
  if (event.window() != &field_ || event.mouseButton() != IMouseClickEvent::button1 ||
      event.mouseAction() != IMouseClickEvent::click)
    return false;
  const IPoint at = event.mousePosition();
  // The last inner pixel, 252 - 6 - 1 = 245. A click on the border is not taken, since its grey is
  // no choice of colour.
  const int32_t inner = kFieldSize - kBorder - 1;
  if (at.x() < kBorder || at.x() > inner || at.y() < kBorder || at.y() > inner) return false;
  // The click gives the indicator directly, without setIndicator, so it stays on the clicked pixel
  // whatever hue the rounded colour bytes convert back to. A click at (126, 6) gives (120, 0).
  indicatorX_ = at.x() - kBorder;
  indicatorY_ = at.y() - kBorder;
  attachEdits(kRedId, kValueId, false);
  // The colour is read from the bitmap, so the choice is exactly the pixel's stored colour. Mouse
  // y serves as the row number unchanged, as both count from the bottom.
  const unsigned char* pixel =
      fieldBitmap_->bits() + static_cast<std::size_t>(at.y()) * fieldBitmap_->stride() + 3 * static_cast<std::size_t>(at.x());
  color_.blue = pixel[0];
  color_.green = pixel[1];
  color_.red = pixel[2];
  setRgbFields();
  rgbToHsv(pixel[2], pixel[1], pixel[0], hue_, saturation_, value_);
  setHsvFields();
  drawSample();
  attachEdits(kRedId, kValueId, true);
  // Asks for a repaint to move the indicator; the bitmap itself is not rebuilt.
  field_.refresh();
  return true;
}

bool ColorPicker::pointerChange(IMousePointerEvent& event) {
  if (event.windowId() != kFieldId) return false;
  event.setMousePointer(fieldPointer_);
  return true;
}

bool ColorPicker::edit(IControlEvent& event) {
  const uint32_t id = event.controlId();
  INumericSpinButton* field = numberField(id);
  // The id alone is not enough: the event must come from this picker's own field.
  if (!field || event.controlWindow() != field) return false;
  // A typed number outside the field's range is put back to the nearer
  // limit; what the field shows then is what counts.
  if (!field->isValid()) {
    // Putting the number back changes the field again, which would re-enter edit; only this one
    // field is detached for it.
    editHandler_.stopHandlingEventsFor(field);
    clampEntrySelection(*field);
    editHandler_.handleEventsFor(field);
  }
  // Red, green and blue have the three lowest ids, so one comparison tells the two groups apart.
  if (id <= kBlueId) rgbChanged();
  else hsvChanged();
  return true;
}

void ColorPicker::rgbChanged() {
  // Only the hue, saturation and value fields are written here, so only they are detached; the
  // field being edited is not rewritten.
  attachEdits(kHueId, kValueId, false);
  color_.red = static_cast<uint32_t>(redField_.value());
  color_.green = static_cast<uint32_t>(greenField_.value());
  color_.blue = static_cast<uint32_t>(blueField_.value());
  rgbToHsv(byteOf(color_.red), byteOf(color_.green), byteOf(color_.blue), hue_, saturation_, value_);
  setHsvFields();
  setIndicator();
  // A rebuild converts 240 x 240 = 57,600 pixels, so it is left out at each step of a held arrow;
  // spinEnded does it once.
  if (!spinning_) buildField();
  attachEdits(kHueId, kValueId, true);
}

void ColorPicker::hsvChanged() {
  attachEdits(kRedId, kBlueId, false);
  // Hue, saturation and value are taken from the numbers and not derived back from the resulting
  // colour. With hue 120, saturation 50 and value 0 the colour is black, yet hue_ and saturation_
  // keep what was entered, ready for when the value is raised.
  hue_ = hueOfNumber(hueField_.value());
  // The divisor is floating point; whole-number division would turn 50 into 0 instead of 0.5.
  saturation_ = saturationField_.value() / 100.0;
  value_ = valueField_.value();
  uint8_t red, green, blue;
  hsvToRgb(hue_, saturation_, value_, red, green, blue);
  color_.red = red;
  color_.green = green;
  color_.blue = blue;
  setRgbFields();
  setIndicator();
  if (!spinning_) buildField();
  attachEdits(kRedId, kBlueId, true);
}

bool ColorPicker::command(uint32_t commandId) {
  // The ids of the OK and Cancel buttons double as the results of the modal run, and pick accepts
  // only 1.
  if (commandId != 1 && commandId != 2) return false;
  dismiss(commandId);
  return true;
}

bool ColorPicker::systemCommand(uint32_t commandId) {
  if (commandId != SC_CLOSE) return false;
  // Hiding alone would leave the modal run going and the owner disabled.
  dismiss(2);
  return true;
}
