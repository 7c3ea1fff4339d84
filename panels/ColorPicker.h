#pragma once
// The program's modal colour dialog: one colour shown as a point of a hue x
// value field drawn at the colour's saturation, as hue, saturation and value
// numbers, as red, green and blue numbers, and as a sample. A click in the
// field or a typed or spun number changes the colour, and every other
// display follows. Alpha passes through unchanged.
//
// Every caller uses it one way: construct it on its stack with the owner,
// then pick (setColor, the focus, the modal run, color() only after a
// result of 1), then destroy it.
//
// Threads: made, run and destroyed on the main thread.
#include <cstdint>
#include <memory>

#include "imagestore/Bitmap.h"
#include "imagestore/PixelColor.h"
#include "platform/base/IPoint.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/IStaticText.h"
#include "plugins/WinCalls.h"

class ColorPicker;

// OK and Cancel end the run with 1 and 2; so does Close of the system menu
// with 2.
class ColorPickerCommandHandler : public ICommandHandler {
public:
  explicit ColorPickerCommandHandler(ColorPicker* picker) : picker_(picker) {}

protected:
  bool command(ICommandEvent& event) override;
  bool systemCommand(ICommandEvent& event) override;

private:
  ColorPicker* picker_;
};

// A changed number: red, green or blue, or hue, saturation or value.
class ColorPickerEditHandler : public IEditHandler {
public:
  explicit ColorPickerEditHandler(ColorPicker* picker) : picker_(picker) {}

protected:
  bool edit(IControlEvent& event) override;

private:
  ColorPicker* picker_;
};

class ColorPickerPaintHandler : public IPaintHandler {
public:
  explicit ColorPickerPaintHandler(ColorPicker* picker) : picker_(picker) {}

protected:
  bool paintWindow(IPaintEvent& event) override;

private:
  ColorPicker* picker_;
};

// Clicks in the field, and the field's pointer.
class ColorPickerMouseHandler : public IMouseHandler {
public:
  explicit ColorPickerMouseHandler(ColorPicker* picker) : picker_(picker) {}

protected:
  bool mouseClicked(IMouseClickEvent& event) override;
  bool mousePointerChange(IMousePointerEvent& event) override;

private:
  ColorPicker* picker_;
};

// A held spin arrow suspends the rebuilding of the field until it is let go.
class ColorPickerSpinHandler : public ISpinHandler {
public:
  explicit ColorPickerSpinHandler(ColorPicker* picker) : picker_(picker) {}

protected:
  bool arrowUp(IControlEvent& event) override;
  bool arrowDown(IControlEvent& event) override;
  bool spinEnded(IControlEvent& event) override;

private:
  bool startSpin(IControlEvent& event);
  ColorPicker* picker_;
};

class ColorPicker : public IFrameWindow {
public:
  static constexpr uint32_t kFrameId = 4884;
  static constexpr uint32_t kRedId = 4885;
  static constexpr uint32_t kGreenId = 4886;
  static constexpr uint32_t kBlueId = 4887;
  static constexpr uint32_t kHueId = 4888;
  static constexpr uint32_t kSaturationId = 4889;
  static constexpr uint32_t kValueId = 4890;
  static constexpr uint32_t kFieldId = 4891;
  static constexpr uint32_t kSampleId = 4893;
  static constexpr uint32_t kIndicatorBitmapId = 6284;
  static constexpr uint32_t kFieldPointerId = 6400;
  // The field bitmap: a 6-pixel grey border around the 240 x 240 field.
  static constexpr int32_t kFieldSize = 252;
  static constexpr int32_t kBorder = 6;
  static constexpr int32_t kIndicatorSize = 13;

  // Built, black, placed at the middle of the desktop, not shown. Raises
  // what the resource library and the bitmap raise.
  explicit ColorPicker(IWindow* owner);
  ~ColorPicker() override;

  // Shows `color` and runs the picker modally; after OK `color` holds the
  // choice (its alpha unchanged) and the answer is true, else `color` is
  // left alone.
  bool pick(PixelColor& color);

  // Makes `color` current and brings every display in line with it.
  ColorPicker& setColor(const PixelColor& color);
  const PixelColor& color() const { return color_; }

  // The conversions between numbers, field positions and hue (radians),
  // saturation (0 to 1) and value (0 to 255). A turn of hue is 359 units.
  static int32_t hueNumber(double hue);
  static int32_t saturationNumber(double saturation);
  static int32_t valueNumber(double value);
  static double hueOfNumber(int32_t number);
  // The indicator's lower-left corner for a hue and value.
  static IPoint indicatorFor(double hue, double value);
  // The hue and value a pixel of the inner field shows.
  static double hueAtColumn(int32_t x);
  static double valueAtRow(int32_t y);

  // The field bitmap again at the current saturation, the field canvas
  // invalidated, the sample drawn.
  void buildField();
  // The current colour into the sample canvas, at once.
  void drawSample();

  // What the handlers call.
  bool paintWindow(IPaintEvent& event);
  bool mouseClicked(IMouseClickEvent& event);
  bool pointerChange(IMousePointerEvent& event);
  bool edit(IControlEvent& event);
  bool command(uint32_t commandId);
  bool systemCommand(uint32_t commandId);
  void rgbChanged();
  void hsvChanged();
  void setSpinning(bool spinning) { spinning_ = spinning; }
  static bool isNumberField(uint32_t id) { return id >= kRedId && id <= kValueId; }

  // For tests and the screen: the field bitmap and the indicator.
  const ColorBitmap& fieldBitmap() const { return *fieldBitmap_; }
  IPoint indicator() const { return IPoint(indicatorX_, indicatorY_); }
  double saturation() const { return saturation_; }
  bool isSpinning() const { return spinning_; }

private:
  INumericSpinButton* numberField(uint32_t id);
  void buildFieldBitmap();
  void setIndicator();
  void setRgbFields();
  void setHsvFields();
  void attachEdits(uint32_t firstId, uint32_t lastId, bool attach);

  PixelColor color_;
  ICanvas client_;
  IStaticText hueLabel_, saturationLabel_, valueLabel_, redLabel_, greenLabel_, blueLabel_;
  INumericSpinButton hueField_, saturationField_, valueField_, redField_, greenField_, blueField_;
  ICanvas field_;
  ICanvas sample_;
  IPushButton ok_;
  IPushButton cancel_;
  ColorPickerCommandHandler commandHandler_;
  ColorPickerEditHandler editHandler_;
  ColorPickerPaintHandler paintHandler_;
  ColorPickerMouseHandler mouseHandler_;
  ColorPickerSpinHandler spinHandler_;
  double hue_ = 0.0;
  double value_ = 0.0;
  double saturation_ = 1.0;
  std::unique_ptr<ColorBitmap> fieldBitmap_;
  HPOINTER fieldPointer_ = nullptr;
  int32_t indicatorX_ = 0;
  int32_t indicatorY_ = 0;
  bool spinning_ = false;
};
