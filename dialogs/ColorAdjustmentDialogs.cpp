/*
 * Implements the shared dialog template and the value maps, pixel passes and jobs of its five
 * users. ask constructs a T on the stack; the base constructor builds controls and previews, then
 * T's constructor calls open, which attaches the handlers and moves the arm to the middle. From
 * then on a slider, text or arrow event sets value_, brings the other control into line with the
 * handlers that would answer back disabled, and calls updatePreview. That runs T::Pass over
 * source_ into working_, which the paint handler draws. After OK, ask turns value_ into a job
 * through T::jobFor.
 */
#include "dialogs/ColorAdjustmentDialogs.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "dialogs/NumberText.h"
#include "imagestore/PixelAdjust.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IGraphicContext.h"

namespace {
// Children at (x, y) from the client's lower-left corner, width and height.
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IColor kCheckerWhite(255, 255, 255);
constexpr IColor kCheckerGrey(128, 128, 128);
constexpr IColor kBorderDark(131, 131, 131);
constexpr IColor kBorderLight(236, 236, 236);
}  // namespace

// ---------------------------------------------------------------- shared

template <class T, class Spin, class Value>
struct AdjustmentDialog<T, Spin, Value>::Handlers {
  // All five handlers take the same T and call its inherited members, which is why they are built
  // in open and not in the base constructor, where the T part does not exist yet.
  explicit Handlers(T* dialog)
      : command(dialog), slider(dialog), paint(dialog), spin(dialog), edit(dialog) {}
  CommandHandler<T> command;
  SliderMonitor<T> slider;
  PaintHandler<T> paint;
  SpinHandler<T> spin;
  EditHandler<T> edit;
};

template <class T, class Spin, class Value>
AdjustmentDialog<T, Spin, Value>::AdjustmentDialog(IWindow* owner, Picture* picture)
    : IFrameWindow(T::kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      preview_(kPreviewId, &client_, &client_, placedRect(30, 50, kPreviewArea, kPreviewArea)),
      slider_(kSliderId, &client_, &client_, placedRect(10, 320, 260, 40), 201),
      spin_(kSpinId, &client_, &client_, placedRect(270, 330, 50, 20), Spin::defaultStyle | Spin::rightAlign),
      ok_(kOkId, &client_, &client_, placedRect(70, 10, 80, 30), IWindow::visible | IPushButton::defaultButton),
      cancel_(kCancelId, &client_, &client_, placedRect(170, 10, 80, 30)),
      picture_(picture),
      value_(std::is_same_v<Value, double> ? Value(1.0) : Value(0)) {
  setProgramFont(client_);
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  if constexpr (std::is_same_v<Value, double>) {
    // 0.50 to 2.00 by hundredths, counted in whole steps so that no
    // rounding adds a 152nd text.
    for (int32_t hundredths = 50; hundredths <= 200; ++hundredths)
      spin_.addAsLast(numbertext::fixed(hundredths / 100.0, 2));
  } else {
    spin_.setRange(T::kLowest, T::kHighest);
  }
  // The three bitmaps share one size, so updatePreview can use the same x and y in each of them.
  const ISize size = previewSize(picture_->size());
  source_ = std::make_unique<ColorBitmap>(size);
  working_ = std::make_unique<ColorBitmap>(size);
  alpha_ = std::make_unique<GrayScaleBitmap>(size, 0);
  picture_->makeColorPreview(*source_);
  picture_->makeAlphaPreview(*alpha_);
  // Works before T is whole because Pass needs only the value and the table. It must follow the
  // filling of source_ and alpha_, which it reads.
  if constexpr (std::is_same_v<Value, double>) updatePreview(1.0);
  const int32_t w = size.width(), h = size.height();
  // Centres the preview in its area and adds one pixel on each side for the border. A 520 x 260
  // picture has a 260 x 130 preview, so the canvas becomes 262 x 132 at (30, 115).
  preview_.moveSizeTo(placedRect((kClientWidth - w) / 2, (kPreviewArea - h) / 2 + 50, w + 2, h + 2));
}

template <class T, class Spin, class Value>
void AdjustmentDialog<T, Spin, Value>::open(T* self) {
  // handlers_ is set before the arm moves, since handleSliderChange disables and enables the edit
  // handler through it.
  handlers_ = std::make_unique<Handlers>(self);
  handlers_->spin.handleEventsFor(&spin_);
  handlers_->edit.handleEventsFor(&spin_);
  handlers_->command.handleEventsFor(this);
  handlers_->slider.handleEventsFor(&slider_);
  handlers_->paint.handleEventsFor(&preview_);
  // Reported like a user's move: the value, the spin button and the
  // preview take the neutral value from it.
  slider_.moveArmToPixel(kMiddle);
  ok_.setText(userResourceLibrary().loadString(kOkId));
  cancel_.setText(userResourceLibrary().loadString(kCancelId));
  ok_.setFocus();
  setClient(&client_);
}

template <class T, class Spin, class Value>
AdjustmentDialog<T, Spin, Value>::~AdjustmentDialog() {
  alpha_.reset();
  working_.reset();
  source_.reset();
  // Null when open did not get as far as building the handlers; this destructor still runs then,
  // because the base part was complete.
  if (!handlers_) return;
  handlers_->spin.stopHandlingEventsFor(&spin_);
  handlers_->edit.stopHandlingEventsFor(&spin_);
  handlers_->command.stopHandlingEventsFor(this);
  handlers_->slider.stopHandlingEventsFor(&slider_);
  handlers_->paint.stopHandlingEventsFor(&preview_);
  handlers_.reset();
}

template <class T, class Spin, class Value>
ISize AdjustmentDialog<T, Spin, Value>::previewSize(const ISize& pictureSize) {
  const int32_t W = pictureSize.width(), H = pictureSize.height();
  // An empty picture gets a 1 x 1 preview, which also keeps the divisions below away from a zero
  // scale.
  if (W <= 0 || H <= 0) return ISize(1, 1);
  // Picture pixels per preview pixel; a scale below 1 enlarges. For 520 x 260, sx is 2 and sy is
  // 1, so s is 2 and the result 260 x 130. For 5200 x 10, s is 20 and the height 0.5 truncates to
  // 0, which the last line raises to 1.
  const double sx = W / double(kPreviewArea), sy = H / double(kPreviewArea);
  const double s = std::max(sx, sy);
  // The side that sets the scale is 260 exactly: W / (W / 260) may come
  // out a hair below it. The other side of a very thin picture keeps one
  // pixel.
  const int32_t w = sx == s ? kPreviewArea : static_cast<int32_t>(W / s);
  const int32_t h = sy == s ? kPreviewArea : static_cast<int32_t>(H / s);
  return ISize(std::max(w, 1), std::max(h, 1));
}

template <class T, class Spin, class Value>
std::unique_ptr<SheetJob> AdjustmentDialog<T, Spin, Value>::ask(IWindow* owner, Picture* picture) {
  T dialog(owner, picture);
  if (dialog.showModally() != 1) return nullptr;
  return T::jobFor(picture, dialog.value());
}

template <class T, class Spin, class Value>
bool AdjustmentDialog<T, Spin, Value>::handleCommandEvent(ICommandEvent& event) {
  switch (event.commandId()) {
    case kOkId: dismiss(1); return true;
    case kCancelId: dismiss(2); return true;
    default: return false;
  }
}

template <class T, class Spin, class Value>
bool AdjustmentDialog<T, Spin, Value>::handleSliderChange(IControlEvent& event) {
  if (event.controlWindow() != &slider_) return false;
  // spinTo changes the text, and handleSpinEdit would answer by moving the arm back. In the hue
  // dialog position 101 is 1 degree, but positionOf(1) is 100, so the arm could not rest at 101.
  // For gamma, value_ would also shrink to its two-decimal text.
  handlers_->edit.disable();
  value_ = T::valueAt(slider_.armPixelOffset());
  if constexpr (std::is_same_v<Value, double>) spin_.spinTo(numbertext::fixed(value_, 2));
  else spin_.spinTo(value_);
  updatePreview(value_);
  handlers_->edit.enable();
  return true;
}

template <class T, class Spin, class Value>
bool AdjustmentDialog<T, Spin, Value>::handleSpinEdit(IControlEvent& event) {
  if (event.controlWindow() != &spin_) return false;
  if constexpr (std::is_same_v<Value, double>) {
    handlers_->slider.disable();
    const double g = numbertext::readDecimal(spin_.text());
    // Text outside the range, such as 3.00, leaves the arm, the value and the preview as they
    // were; OK then returns the last accepted value.
    if (g >= T::kLowest && g <= T::kHighest) {
      slider_.moveArmToPixel(T::positionOf(g));
      value_ = g;
      updatePreview(value_);
    }
    handlers_->slider.enable();
  } else {
    const int32_t typed = numbertext::readInteger(spin_.text());
    if (typed >= T::kLowest && typed <= T::kHighest) {
      // Disabled so that the arm's move does not overwrite the typed value. One degree of hue puts
      // the arm at 100, and handleSliderChange would read that back as 0.
      handlers_->slider.disable();
      value_ = typed;
      slider_.moveArmToPixel(T::positionOf(value_));
      updatePreview(value_);
      handlers_->slider.enable();
    }
  }
  return true;
}

template <class T, class Spin, class Value>
bool AdjustmentDialog<T, Spin, Value>::handleSpinArrow(IControlEvent& event) {
  if (event.controlWindow() != &spin_) return false;
  // Both handlers are silenced: the slider's would store the value of the arm's position, the edit
  // handler would process the same change a second time.
  handlers_->slider.disable();
  handlers_->edit.disable();
  if constexpr (std::is_same_v<Value, double>) value_ = numbertext::readDecimal(spin_.text());
  else value_ = spin_.value();
  // Without a range test here, the integer maps rely on the range given to the spin button in the
  // constructor, since a value below the lowest would wrap in the unsigned position. The gamma map
  // clamps.
  slider_.moveArmToPixel(T::positionOf(value_));
  updatePreview(value_);
  handlers_->edit.enable();
  handlers_->slider.enable();
  return true;
}

template <class T, class Spin, class Value>
void AdjustmentDialog<T, Spin, Value>::updatePreview(Value value) {
  const typename T::Pass pass(value, table_);
  // Each pass starts from source_, so changes do not add up: 20 followed by 30 shows 30, not 50.
  // Rows are reached through each bitmap's own stride, as the alpha rows hold one byte a pixel and
  // the colour rows three.
  const int32_t w = working_->width(), h = working_->height();
  for (int32_t y = 0; y < h; ++y) {
    const unsigned char* alpha = alpha_->bits() + std::size_t(y) * alpha_->stride();
    const unsigned char* from = source_->bits() + std::size_t(y) * source_->stride();
    unsigned char* to = working_->bits() + std::size_t(y) * working_->stride();
    for (int32_t x = 0; x < w; ++x, from += 3, to += 3) {
      // Only alpha 0 shows the checkerboard; every other alpha shows the adjusted colour in full,
      // without blending. Pixel (8, 0) is grey, (8, 8) white again.
      if (alpha[x] == 0) {
        // 8 x 8 cells, white at the lower-left corner.
        const IColor c = ((x / 8) % 2) ^ ((y / 8) % 2) ? kCheckerGrey : kCheckerWhite;
        to[0] = c.blueMix();
        to[1] = c.greenMix();
        to[2] = c.redMix();
        continue;
      }
      // The bytes lie blue, green, red, while Pass wants red on top: bytes 30, 20, 10 become
      // 0x0A141E. The stores below undo this, each cast keeping the low eight bits.
      const uint32_t word = pass(uint32_t(from[2]) << 16 | uint32_t(from[1]) << 8 | from[0]);
      to[0] = static_cast<unsigned char>(word);
      to[1] = static_cast<unsigned char>(word >> 8);
      to[2] = static_cast<unsigned char>(word >> 16);
    }
  }
  preview_.refresh();
  preview_.flushPaint();
}

template <class T, class Spin, class Value>
bool AdjustmentDialog<T, Spin, Value>::handlePaintEvent(IPaintEvent& event) {
  if (event.window() != &preview_) return false;
  IGraphicContext context(event.presSpaceHandle());
  const int32_t w = working_->width(), h = working_->height();
  // Corners are inclusive, hence w - 1 and h - 1. The offset of 1 leaves the outermost pixels to
  // the border: a preview 260 wide fills columns 1 to 260, with border lines at 0 and 261.
  working_->setDrawArea(IPoint(0, 0), IPoint(w - 1, h - 1), IPoint(1, 1));
  working_->drawOn(context, ROP_SRCCOPY);
  // A sunken border: dark at the left and top, light at the right and bottom.
  const int32_t W = w + 2, H = h + 2;
  context.setPenColor(kBorderDark);
  context.drawLine(IPoint(0, 0), IPoint(0, H - 1));
  context.drawLine(IPoint(0, H - 1), IPoint(W - 1, H - 1));
  context.setPenColor(kBorderLight);
  context.drawLine(IPoint(W - 1, H - 1), IPoint(W - 1, 0));
  context.drawLine(IPoint(W - 1, 0), IPoint(0, 0));
  return true;
}

// The template's members are defined in this source file, so each dialog class needs its own
// instantiation here to link.
template class AdjustmentDialog<SaturationChangeDialog, INumericSpinButton, int32_t>;
template class AdjustmentDialog<BrightnessChangeDialog, INumericSpinButton, int32_t>;
template class AdjustmentDialog<ContrastChangeDialog, INumericSpinButton, int32_t>;
template class AdjustmentDialog<HueChangeDialog, INumericSpinButton, int32_t>;
template class AdjustmentDialog<GammaDialog, ITextSpinButton, double>;

// ---------------------------------------------------------------- the five

uint32_t SaturationChangeDialog::Pass::operator()(uint32_t word) const {
  return pixeladjust::saturation(word, percent_);
}

std::unique_ptr<SheetJob> SaturationChangeDialog::jobFor(Picture* picture, int32_t percent) {
  return std::make_unique<SaturationJob>(picture, percent);
}

uint32_t BrightnessChangeDialog::Pass::operator()(uint32_t word) const {
  return pixeladjust::brightness(word, percent_);
}

std::unique_ptr<SheetJob> BrightnessChangeDialog::jobFor(Picture* picture, int32_t percent) {
  return std::make_unique<BrightnessJob>(picture, percent);
}

uint32_t ContrastChangeDialog::Pass::operator()(uint32_t word) const { return pixeladjust::contrast(word, amount_); }

std::unique_ptr<SheetJob> ContrastChangeDialog::jobFor(Picture* picture, int32_t amount) {
  return std::make_unique<ContrastJob>(picture, amount);
}

// Only the preview works in radians, 180 degrees being kPi; jobFor passes whole degrees on to
// HueJob.
HueChangeDialog::Pass::Pass(int32_t degrees, LookupTable&) : radians_(degrees * kPi / 180) {}

uint32_t HueChangeDialog::Pass::operator()(uint32_t word) const { return pixeladjust::hue(word, radians_); }

std::unique_ptr<SheetJob> HueChangeDialog::jobFor(Picture* picture, int32_t degrees) {
  return std::make_unique<HueJob>(picture, degrees);
}

// Equal distances from the middle give reciprocal exponents: position 150 is 1.5 and position 50
// is 1 / 1.5, about 0.667.
double GammaDialog::valueAt(uint32_t position) {
  const int32_t d = static_cast<int32_t>(position) - 100;
  if (d == 0) return 1.0;
  return d > 0 ? 1.0 + d / 100.0 : 1.0 / (1.0 - d / 100.0);
}

uint32_t GammaDialog::positionOf(double exponent) {
  if (exponent == 1.0) return 100;
  // Inverts the two branches of valueAt: 1.5 gives 150 and 0.5 gives 200 - 200 = 0. The cast drops
  // a fraction, so 0.75 gives 66.67 and lands on 66.
  const double position = exponent > 1.0 ? 100.0 * exponent : 200.0 - 100.0 / exponent;
  // Held to the shaft for a value outside 0.5 to 2.0.
  return static_cast<uint32_t>(std::clamp(position, 0.0, 200.0));
}

// Refills the dialog's one table and keeps a reference to it, so building another pass on that
// table changes what an earlier one computes.
GammaDialog::Pass::Pass(double exponent, LookupTable& table) : table_(table) { table.setGamma(exponent); }

uint32_t GammaDialog::Pass::operator()(uint32_t word) const { return pixeladjust::lookup(word, table_.entries()); }

std::unique_ptr<SheetJob> GammaDialog::jobFor(Picture* picture, double exponent) {
  return std::make_unique<GammaJob>(picture, exponent);
}
