// The colour picker: its conversions headless, the dialog on the offscreen
// platform.
#include "panels/ColorPicker.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "imagestore/Vore.h"

namespace {
// Holds what rgbToHsv returns through its reference arguments. Hue is an angle in radians from 0
// to 2 * kPi, saturation runs from 0 to 1 and value from 0 to 255.
struct Hsv {
  double hue, saturation, value;
};

Hsv hsvOf(uint8_t red, uint8_t green, uint8_t blue) {
  Hsv hsv{};
  rgbToHsv(red, green, blue, hsv.hue, hsv.saturation, hsv.value);
  return hsv;
}

// The field bitmap's pixel as (red, green, blue).
IColor fieldPixel(const ColorPicker& picker, int32_t x, int32_t y) {
  // Pixels are three bytes each in the order blue, green, red, hence the reversed indices below.
  // Row 0 is the bottom row, so y counts upwards as window coordinates do, and rows are stepped by
  // the stride rather than by the width.
  const ColorBitmap& field = picker.fieldBitmap();
  const unsigned char* p = field.bits() + std::size_t(y) * field.stride() + 3 * std::size_t(x);
  return IColor(p[2], p[1], p[0]);
}

// The colour the field must have at a pixel when it is drawn at the given saturation: the column
// alone sets the hue and the row alone sets the value. Valid only inside the border, for 6 to 245
// on both axes.
IColor expectedPixel(int32_t x, int32_t y, double saturation) {
  uint8_t r, g, b;
  hsvToRgb(ColorPicker::hueAtColumn(x), saturation, ColorPicker::valueAtRow(y), r, g, b);
  return IColor(r, g, b);
}

// PixelColor stores blue first, so this helper lets the tests write colours as red, green, blue,
// alpha.
PixelColor rgba(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) { return PixelColor{blue, green, red, alpha}; }
}  // namespace

TEST(ColorPickerConversionTest, NumbersOfHueSaturationAndValue) {
  // A turn is 359 hue units in both directions.
  struct Case {
    double hue;
    int32_t number;
  };
  // Results are cut off, not rounded: half a turn is 179.5 units and gives 179, a sector of a
  // sixth of a turn is 59.8 and gives 59. The last case checks that a number turned into an angle
  // comes back as itself and does not drop to 179.
  for (const Case& c : {Case{0.0, 0}, Case{kPi, 179}, Case{2 * kPi, 359}, Case{kHueSector, 59},
                        Case{ColorPicker::hueOfNumber(180), 180}})
    EXPECT_EQ(ColorPicker::hueNumber(c.hue), c.number) << c.hue;
  EXPECT_DOUBLE_EQ(ColorPicker::hueOfNumber(180), 360 * kPi / 359);
  EXPECT_DOUBLE_EQ(ColorPicker::hueOfNumber(359), 2 * kPi);
  EXPECT_EQ(ColorPicker::saturationNumber(1.0), 100);
  // 99.9 percent shows as 99, so 100 appears only at full saturation.
  EXPECT_EQ(ColorPicker::saturationNumber(0.999), 99);
  EXPECT_EQ(ColorPicker::valueNumber(254.9), 254);

  // The numbers of a few colours, as the picker shows them.
  struct Colour {
    uint8_t r, g, b;
    int32_t hue, saturation, value;
  };
  // Traced for (10, 20, 40): the largest part is 40 and the spread 30, so saturation is 30 / 40 =
  // 75 and value 40. The hue is 220 degrees, or 220 * 359 / 360 = 219.4 units, which is cut to
  // 219. Greys have no hue and count as 0.
  for (const Colour& c : {Colour{255, 0, 0, 0, 100, 255}, Colour{0, 255, 0, 119, 100, 255},
                          Colour{0, 0, 255, 239, 100, 255}, Colour{128, 128, 128, 0, 0, 128},
                          Colour{255, 128, 0, 30, 100, 255}, Colour{10, 20, 40, 219, 75, 40}}) {
    const Hsv hsv = hsvOf(c.r, c.g, c.b);
    EXPECT_EQ(ColorPicker::hueNumber(hsv.hue), c.hue) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(ColorPicker::saturationNumber(hsv.saturation), c.saturation);
    EXPECT_EQ(ColorPicker::valueNumber(hsv.value), c.value);
  }
}

TEST(ColorPickerConversionTest, FieldPositionsAndTheIndicator) {
  // Inner field columns 6 to 245 run from hue 0 to a full turn, rows from
  // value 0 to 255.
  EXPECT_EQ(ColorPicker::hueAtColumn(6), 0.0);
  EXPECT_DOUBLE_EQ(ColorPicker::hueAtColumn(245), 2 * kPi);
  // 240 columns make 239 steps, so both ends are reached exactly. Column 125 is 119 steps from
  // column 6.
  EXPECT_DOUBLE_EQ(ColorPicker::hueAtColumn(125), 119 * kPi * 2 / 239);
  EXPECT_EQ(ColorPicker::valueAtRow(6), 0.0);
  EXPECT_DOUBLE_EQ(ColorPicker::valueAtRow(245), 255.0);
  EXPECT_DOUBLE_EQ(ColorPicker::valueAtRow(7), 255.0 / 239);

  struct Case {
    double hue, value;
    IPoint indicator;
  };
  // The indicator counts from the inner corner, 0 to 239 on both axes, and is cut off as well.
  // Value 128 gives 128 * 239 / 255 = 119.97, so 119; hue number 180 gives 180 * 239 / 359 =
  // 119.8, so 119.
  for (const Case& c : {Case{0, 255, IPoint(0, 239)}, Case{0, 0, IPoint(0, 0)},
                        Case{ColorPicker::hueOfNumber(180), 0, IPoint(119, 0)}, Case{0, 128, IPoint(0, 119)},
                        Case{2 * kPi, 254, IPoint(239, 238)}})
    EXPECT_EQ(ColorPicker::indicatorFor(c.hue, c.value), c.indicator) << c.hue << " " << c.value;
  // A field pixel's own hue and value lead back to the indicator at that
  // pixel, less the border, within one pixel of truncation.
  for (int32_t x : {6, 50, 125, 245})
    for (int32_t y : {6, 100, 245}) {
      const IPoint at = ColorPicker::indicatorFor(ColorPicker::hueAtColumn(x), ColorPicker::valueAtRow(y));
      EXPECT_LE(std::abs(at.x() - (x - 6)), 1) << x;
      EXPECT_LE(std::abs(at.y() - (y - 6)), 1) << y;
    }
}

// Reaches the dialog's controls by id through its client window, so the tests read and edit what a
// user would see rather than the picker's inner state.
class ColorPickerTest : public PanelsTest {
protected:
  template <class T>
  T& child(ColorPicker& picker, uint32_t id) {
    // The cast gives null for an unknown id and also for a control of another class, so both are
    // reported with the id.
    T* window = dynamic_cast<T*>(picker.client()->childWithId(id));
    EXPECT_NE(window, nullptr) << id;
    return *window;
  }
  INumericSpinButton& number(ColorPicker& picker, uint32_t id) { return child<INumericSpinButton>(picker, id); }
  // The six numbers: red, green, blue, hue, saturation, value.
  std::vector<int32_t> numbers(ColorPicker& picker) {
    std::vector<int32_t> all;
    // Relies on the six ids being consecutive in the order red, green, blue, hue, saturation,
    // value; the expected vectors in the tests use the same order.
    for (uint32_t id = ColorPicker::kRedId; id <= ColorPicker::kValueId; ++id) all.push_back(number(picker, id).value());
    return all;
  }
  IColor sampleShown(ColorPicker& picker) {
    // Pending paint events must run first, or the grab could still show the previous colour. The
    // point (30, 30) is the middle of the 60 by 60 sample.
    processEvents();
    return grab(*picker.client()->childWithId(ColorPicker::kSampleId)).at(30, 30);
  }
  void typeInto(ColorPicker& picker, uint32_t id, const char* text) {
    INumericSpinButton& field = number(picker, id);
    // Emptied first, so that the typed characters are the whole entry and do not mix with the
    // number already there.
    field.setText("");
    typeText(field, text);
    processEvents();
  }
};

TEST_F(ColorPickerTest, IsBuiltAsItsLayoutSays) {
  ColorPicker picker(owner.get());
  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(picker.id(), ColorPicker::kFrameId);
  EXPECT_EQ(picker.text(), IString("Color"));
  EXPECT_EQ(picker.owner(), owner.get());
  EXPECT_EQ(picker.parent(), nullptr);
  EXPECT_EQ(picker.size(), ISize(400, 370));
  const ISize desktop = IWindow::desktopSize();
  // Both axes are offset by 200. That is half the width of 400, while half the height of 370 would
  // be 185.
  EXPECT_EQ(picker.position(), IPoint(desktop.width() / 2 - 200, desktop.height() / 2 - 200));
  ASSERT_NE(picker.client(), nullptr);
  EXPECT_EQ(picker.client()->id(), 0x8008u);
  EXPECT_EQ(picker.client()->backgroundColor(), IColor(204, 204, 204));

  struct Control {
    uint32_t id;
    IRectangle rect;
    // Null for the two controls that show a picture; their text is not compared.
    const char* text;
  };
  for (const Control& c : {Control{6668, IRectangle(270, 234, 310, 250), "Hue"},
                           Control{6674, IRectangle(270, 124, 310, 140), "Blue"},
                           Control{1, IRectangle(310, 50, 382, 82), "OK"},
                           Control{2, IRectangle(310, 10, 382, 42), "Cancel"},
                           Control{ColorPicker::kFieldId, IRectangle(4, 4, 256, 256), nullptr},
                           Control{ColorPicker::kSampleId, IRectangle(10, 260, 70, 320), nullptr}}) {
    IWindow* w = picker.client()->childWithId(c.id);
    ASSERT_NE(w, nullptr) << c.id;
    EXPECT_EQ(w->rect(), c.rect) << c.id;
    if (c.text) {
      EXPECT_EQ(w->text(), IString(c.text)) << c.id;
    }
  }
  struct Field {
    uint32_t id;
    int32_t y, upper;
  };
  for (const Field& f : {Field{ColorPicker::kHueId, 234, 359}, Field{ColorPicker::kSaturationId, 214, 100},
                         Field{ColorPicker::kValueId, 194, 255}, Field{ColorPicker::kRedId, 164, 255},
                         Field{ColorPicker::kGreenId, 144, 255}, Field{ColorPicker::kBlueId, 124, 255}}) {
    INumericSpinButton& field = number(picker, f.id);
    EXPECT_EQ(field.rect(), IRectangle(310, f.y, 370, f.y + 16)) << f.id;
    EXPECT_EQ(field.lowerLimit(), 0) << f.id;
    EXPECT_EQ(field.upperLimit(), f.upper) << f.id;
    // Three characters hold the largest limit, 359, and still let a number beyond it be typed,
    // such as 400 or 999.
    EXPECT_EQ(field.limit(), 3u) << f.id;
    EXPECT_TRUE(field.isMaster()) << f.id;
  }
  // Black, the field at full saturation with its grey border.
  EXPECT_EQ(picker.color(), PixelColor{});
  EXPECT_EQ(picker.indicator(), IPoint(0, 0));
  EXPECT_EQ(fieldPixel(picker, 5, 100), IColor(204, 204, 204));
  EXPECT_EQ(fieldPixel(picker, 100, 246), IColor(204, 204, 204));
  // Column 6 is hue 0 and row 245 is value 255, so pure red here proves saturation 1, although
  // black itself has saturation 0.
  EXPECT_EQ(fieldPixel(picker, 6, 245), IColor(255, 0, 0));
  EXPECT_EQ(fieldPixel(picker, 100, 200), expectedPixel(100, 200, 1.0));
}

TEST_F(ColorPickerTest, SetColorBringsEveryDisplayInLine) {
  ColorPicker picker(owner.get());
  picker.setColor(rgba(255, 0, 0, 40));
  EXPECT_EQ(numbers(picker), (std::vector<int32_t>{255, 0, 0, 0, 100, 255}));
  // Hue 0 is the first column and value 255 the top row, 239 steps up.
  EXPECT_EQ(picker.indicator(), IPoint(0, 239));
  EXPECT_EQ(fieldPixel(picker, 125, 200), expectedPixel(125, 200, 1.0));
  EXPECT_EQ(sampleShown(picker), IColor(255, 0, 0));

  // A grey: a ramp from black at the bottom to white at the top, the same in
  // every column.
  picker.setColor(rgba(128, 128, 128, 40));
  EXPECT_EQ(numbers(picker), (std::vector<int32_t>{128, 128, 128, 0, 0, 128}));
  EXPECT_EQ(picker.indicator(), IPoint(0, 119));
  EXPECT_EQ(fieldPixel(picker, 6, 6), IColor(0, 0, 0));
  EXPECT_EQ(fieldPixel(picker, 245, 245), IColor(255, 255, 255));
  for (int32_t y : {6, 60, 125, 245}) {
    const IColor left = fieldPixel(picker, 6, y);
    EXPECT_EQ(left.redMix(), left.greenMix());
    for (int32_t x : {50, 150, 245}) EXPECT_EQ(fieldPixel(picker, x, y), left) << x << "," << y;
  }
  // The alpha has no control in the dialog; it must come back just as it was set.
  EXPECT_EQ(picker.color(), rgba(128, 128, 128, 40));
}

TEST_F(ColorPickerTest, AClickInTheFieldTakesThatPixel) {
  ColorPicker picker(owner.get());
  picker.show();
  picker.setColor(rgba(0, 0, 255, 77));
  IWindow& field = *picker.client()->childWithId(ColorPicker::kFieldId);
  // The grey border does not react.
  for (IPoint at : {IPoint(5, 100), IPoint(100, 246), IPoint(246, 100), IPoint(100, 5)}) {
    click(field, at);
    EXPECT_EQ(picker.color(), rgba(0, 0, 255, 77)) << at.x() << "," << at.y();
  }
  // Read before the click, so the expected colour does not depend on anything the click does to
  // the bitmap.
  const IColor pixel = fieldPixel(picker, 100, 200);
  click(field, IPoint(100, 200));
  EXPECT_EQ(picker.color(), rgba(pixel.redMix(), pixel.greenMix(), pixel.blueMix(), 77));
  // The clicked pixel less the border of 6 on each axis.
  EXPECT_EQ(picker.indicator(), IPoint(94, 194));
  // The expected numbers are derived from the pixel's 8-bit colour, not from the hue and value of
  // its position, which can differ slightly through rounding.
  const Hsv hsv = hsvOf(pixel.redMix(), pixel.greenMix(), pixel.blueMix());
  EXPECT_EQ(numbers(picker), (std::vector<int32_t>{pixel.redMix(), pixel.greenMix(), pixel.blueMix(),
                                                   ColorPicker::hueNumber(hsv.hue),
                                                   ColorPicker::saturationNumber(hsv.saturation),
                                                   ColorPicker::valueNumber(hsv.value)}));
  EXPECT_EQ(sampleShown(picker), pixel);
  // On screen the indicator's ring inverts the field around the pixel and
  // leaves its centre as it is.
  const Screenshot shown = grab(field);
  EXPECT_EQ(shown.at(100, 200), pixel);
  // The bitmap has no ring in it, so it supplies the plain colour to invert. The ring passes 5
  // pixels from the centre, and 20 pixels away the field is untouched.
  const IColor ring = fieldPixel(picker, 105, 200);
  EXPECT_EQ(shown.at(105, 200), IColor(255 - ring.redMix(), 255 - ring.greenMix(), 255 - ring.blueMix()));
  EXPECT_EQ(shown.at(120, 200), fieldPixel(picker, 120, 200));
  // Button 2 changes nothing.
  click(field, IPoint(6, 6), IMouseClickEvent::button2);
  // Had button 2 counted, the indicator would have gone to (0, 0).
  EXPECT_EQ(picker.indicator(), IPoint(94, 194));

  // (6, 6) is black; the field keeps its saturation until it is rebuilt.
  click(field, IPoint(6, 6));
  EXPECT_EQ(numbers(picker), (std::vector<int32_t>(6, 0)));
  EXPECT_EQ(picker.indicator(), IPoint(0, 0));
  EXPECT_EQ(picker.color().alpha, 77u);
  EXPECT_EQ(fieldPixel(picker, 100, 200), pixel);
  // An edit of the value field takes saturation 0 from its field.
  typeInto(picker, ColorPicker::kValueId, "200");
  // Two different hues giving the same colour in one row show that the field was rebuilt as a grey
  // ramp.
  EXPECT_EQ(fieldPixel(picker, 100, 200), fieldPixel(picker, 6, 200));
  EXPECT_EQ(picker.color(), rgba(200, 200, 200, 77));
  // 200 * 239 / 255 = 187.45, cut to 187.
  EXPECT_EQ(picker.indicator(), IPoint(0, 187));
}

TEST_F(ColorPickerTest, TypedNumbersCarryOverAndAreKeptInRange) {
  ColorPicker picker(owner.get());
  picker.show();
  picker.setColor(rgba(255, 0, 0, 9));
  typeInto(picker, ColorPicker::kHueId, "180");
  uint8_t r, g, b;
  // Hue number 180 is the angle 180 * 2 * kPi / 359, a little past half a turn.
  hsvToRgb(360 * kPi / 359, 1.0, 255, r, g, b);
  EXPECT_EQ(picker.color(), rgba(r, g, b, 9));
  EXPECT_EQ(picker.indicator(), IPoint(119, 239));
  EXPECT_EQ(numbers(picker), (std::vector<int32_t>{r, g, b, 180, 100, 255}));
  EXPECT_EQ(sampleShown(picker), IColor(r, g, b));
  typeInto(picker, ColorPicker::kHueId, "0");
  EXPECT_EQ(picker.indicator(), IPoint(0, 239));
  EXPECT_EQ(picker.color(), rgba(255, 0, 0, 9));

  // Out of range: the field shows its limit, and the limit is what counts.
  typeInto(picker, ColorPicker::kRedId, "999");
  EXPECT_EQ(number(picker, ColorPicker::kRedId).text(), IString("255"));
  typeInto(picker, ColorPicker::kGreenId, "-5");
  EXPECT_EQ(number(picker, ColorPicker::kGreenId).text(), IString("0"));
  typeInto(picker, ColorPicker::kHueId, "400");
  EXPECT_EQ(number(picker, ColorPicker::kHueId).text(), IString("359"));
  typeInto(picker, ColorPicker::kSaturationId, "150");
  EXPECT_EQ(number(picker, ColorPicker::kSaturationId).text(), IString("100"));
  // Hue 400 is held at 359, which stands for the full turn of 2 * kPi, and saturation 150 at 100,
  // which is 1.0.
  hsvToRgb(2 * kPi, 1.0, 255, r, g, b);
  EXPECT_EQ(picker.color(), rgba(r, g, b, 9));
  // Typed into green: the colour and hue, saturation and value follow.
  typeInto(picker, ColorPicker::kGreenId, "128");
  // A typed colour part replaces only that part; red and blue keep their values and are not
  // recomputed from the hue.
  EXPECT_EQ(picker.color(), rgba(r, 128, b, 9));
  const Hsv hsv = hsvOf(r, 128, b);
  EXPECT_EQ(number(picker, ColorPicker::kHueId).value(), ColorPicker::hueNumber(hsv.hue));
  EXPECT_EQ(picker.indicator(), ColorPicker::indicatorFor(hsv.hue, hsv.value));
  // The typed green also changes the saturation, so the whole field has to be redrawn at the new
  // one.
  EXPECT_EQ(fieldPixel(picker, 100, 200), expectedPixel(100, 200, hsv.saturation));
}

TEST_F(ColorPickerTest, AHeldArrowRebuildsTheFieldOnlyWhenLetGo) {
  ColorPicker picker(owner.get());
  picker.show();
  picker.setColor(rgba(255, 0, 0, 1));
  INumericSpinButton& saturation = number(picker, ColorPicker::kSaturationId);
  // Two steps of a held arrow; the numbers follow each.
  saturation.spinDown();
  // spinDown alone sends no release, so the picker stays in its spinning state between the steps.
  saturation.spinDown();
  EXPECT_TRUE(picker.isSpinning());
  uint8_t r, g, b;
  hsvToRgb(0, 0.98, 255, r, g, b);
  // From 100 down to 98, so saturation 0.98. At hue 0 and full value red stays 255, while green
  // and blue rise together.
  EXPECT_EQ(numbers(picker), (std::vector<int32_t>{255, g, b, 0, 98, 255}));
  // The bitmap still has the old saturation of 1.0: numbers follow at once, the field waits.
  EXPECT_NE(fieldPixel(picker, 100, 200), expectedPixel(100, 200, 0.98));
  // An arrow key's press and release: one more step, then the end of the spin.
  pressKey(saturation, IKeyboardEvent::down);
  processEvents();
  EXPECT_FALSE(picker.isSpinning());
  EXPECT_EQ(saturation.value(), 97);
  // The release brings the field up to the last value, 97, skipping the steps in between.
  EXPECT_EQ(fieldPixel(picker, 100, 200), expectedPixel(100, 200, 0.97));
  hsvToRgb(0, 0.97, 255, r, g, b);
  EXPECT_EQ(picker.color(), rgba(255, g, b, 1));
  EXPECT_EQ(sampleShown(picker), IColor(255, g, b));
}

TEST_F(ColorPickerTest, OkGivesTheColourAndCancelOrCloseLeaveIt) {
  {
    ColorPicker picker(owner.get());
    PixelColor colour = rgba(10, 20, 30, 123);
    // Queued before pick is called, because pick returns only when the dialog has ended. The
    // lambda therefore runs while the dialog is open and must itself press a button, or the test
    // would never get on.
    runWhenIdle([&] {
      EXPECT_TRUE(picker.isModal());
      grabToPng(picker, "color-picker");
      typeInto(picker, ColorPicker::kRedId, "999");
      EXPECT_EQ(number(picker, ColorPicker::kRedId).text(), IString("255"));
      child<IPushButton>(picker, 1).click();
    });
    EXPECT_TRUE(picker.pick(colour));
    // Red 999 is held at 255 before OK takes it; the other parts and the alpha of the caller's
    // colour come through unchanged.
    EXPECT_EQ(colour, rgba(255, 20, 30, 123));
    EXPECT_EQ(picker.color(), colour);
    EXPECT_FALSE(picker.isVisible());
  }
  // Once with the Cancel button, once with the system's close command; both must end in the same
  // way.
  for (bool close : {false, true}) {
    ColorPicker picker(owner.get());
    PixelColor colour = rgba(10, 20, 30, 123);
    runWhenIdle([&] {
      typeInto(picker, ColorPicker::kGreenId, "99");
      if (close) picker.sendSystemCommand(SC_CLOSE);
      else child<IPushButton>(picker, 2).click();
    });
    EXPECT_FALSE(picker.pick(colour)) << close;
    // Closing the window reports the id of the Cancel button, 2, just as pressing it does.
    EXPECT_EQ(picker.result(), 2u) << close;
    // Green was edited to 99 in the dialog, but the caller's colour is written only on OK.
    EXPECT_EQ(colour, rgba(10, 20, 30, 123)) << close;
    EXPECT_FALSE(picker.isModal()) << close;
    EXPECT_FALSE(picker.isVisible()) << close;
    // The owner must accept input again after the modal run, whichever way it ended.
    EXPECT_TRUE(owner->isEnabled()) << close;
  }
}
