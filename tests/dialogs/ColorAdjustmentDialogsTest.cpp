// The five colour-adjustment dialogs: their slider maps, the preview's
// size and per-pixel adjustments, the jobs their values become, and the
// dialogs on the offscreen platform.
#include "dialogs/ColorAdjustmentDialogs.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "imagestore/LookupTable.h"
#include "imagestore/PixelAdjust.h"
#include "imagestore/Vore.h"
#include "picture/PictureJobs.h"
#include "platform/gfx/Gpi.h"

namespace {
// Checks the colour adjustments from the inside out: first the static maps between slider position
// and value, then the per-pixel passes, then the sheet jobs, and last the dialogs that join them.
// A slider or spin-button change becomes a value, the value recolours the working preview, and OK
// turns it into a job for the picture. Expected results come from hand-worked pixels or from the
// same operation run on a copy of the sheet. Pixels are compared as words with red in bits 16 to
// 23, green in 8 to 15 and blue in 0 to 7; components are not masked, so each must stay within
// 255.
constexpr uint32_t word(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// Adds nothing to DialogTest; TEST_F takes the suite's name from the class, and owner_ comes from
// the base.
class ColorAdjustmentDialogsTest : public DialogTest {};
}  // namespace

// Position 100 is neutral in all three maps. Per cent is position - 100. Hue spreads 360 degrees
// over 200 steps, 1.8 each, so position 1 is -178.2, cut to -178. Gamma is position / 100 from the
// middle up and the reciprocal of 2 - position / 100 below it, so position 50 gives 1 / 1.5.
TEST(AdjustmentScales, PositionsAndValuesMapBothWays) {
  struct Case {
    const char* dialog;
    uint32_t position;
    double value;
    // The function wrapper converts each result to double, so whole-number maps and the gamma map
    // fit one table.
    std::function<double(uint32_t)> valueAt;
  };
  const Case cases[] = {
      {"percent", 0, -100, &PercentScale::valueAt},
      {"percent", 100, 0, &PercentScale::valueAt},
      {"percent", 137, 37, &PercentScale::valueAt},
      {"percent", 200, 100, &PercentScale::valueAt},
      {"hue", 0, -180, &HueChangeDialog::valueAt},
      {"hue", 1, -178, &HueChangeDialog::valueAt},
      {"hue", 100, 0, &HueChangeDialog::valueAt},
      {"hue", 150, 90, &HueChangeDialog::valueAt},
      {"hue", 199, 178, &HueChangeDialog::valueAt},
      {"hue", 200, 180, &HueChangeDialog::valueAt},
      {"gamma", 0, 0.5, &GammaDialog::valueAt},
      {"gamma", 50, 1 / 1.5, &GammaDialog::valueAt},
      {"gamma", 100, 1.0, &GammaDialog::valueAt},
      {"gamma", 150, 1.5, &GammaDialog::valueAt},
      {"gamma", 200, 2.0, &GammaDialog::valueAt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " at " + std::to_string(c.position));
    EXPECT_DOUBLE_EQ(c.valueAt(c.position), c.value);
  }
  // Back to positions: the integer ones truncate toward zero.
  EXPECT_EQ(PercentScale::positionOf(-100), 0u);
  EXPECT_EQ(PercentScale::positionOf(-40), 60u);
  EXPECT_EQ(PercentScale::positionOf(100), 200u);
  EXPECT_EQ(HueChangeDialog::positionOf(90), 150u);
  // -1 / 1.8 is -0.56, which becomes 0 before 100 is added. Truncating the finished position,
  // 99.44, would give 99 instead.
  EXPECT_EQ(HueChangeDialog::positionOf(-1), 100u);
  EXPECT_EQ(HueChangeDialog::positionOf(-179), 1u);
  EXPECT_EQ(HueChangeDialog::positionOf(180), 200u);
  EXPECT_EQ(GammaDialog::positionOf(0.5), 0u);
  // 2 - 1 / 0.75 is 0.667, cut to position 66. Position 66 maps back to about 0.746, so the round
  // trip is not exact.
  EXPECT_EQ(GammaDialog::positionOf(0.75), 66u);
  EXPECT_EQ(GammaDialog::positionOf(1.0), 100u);
  EXPECT_EQ(GammaDialog::positionOf(1.5), 150u);
  EXPECT_EQ(GammaDialog::positionOf(2.0), 200u);
}

TEST(AdjustmentScales, PreviewFitsTheLargerSideInto260) {
  struct Case {
    ISize picture, preview;
  } cases[] = {
      {ISize(520, 260), ISize(260, 130)},  // wide, shrunk
      {ISize(100, 400), ISize(65, 260)},   // tall
      {ISize(130, 65), ISize(260, 130)},   // small, enlarged
      {ISize(300, 100), ISize(260, 86)},   // the scale side stays 260 whatever the rounding
      {ISize(260, 260), ISize(260, 260)},
      {ISize(32767, 1), ISize(260, 1)},    // a thin picture keeps a row
  };
  // The larger side becomes 260 and the other is scaled by the same factor and truncated: 300 x
  // 100 gives 100 * 260 / 300 = 86.7, so 86. For 32767 x 1 the short side would come to 0 and is
  // raised to 1.
  for (const Case& c : cases) {
    EXPECT_EQ(HueChangeDialog::previewSize(c.picture), c.preview)
        << c.picture.width() << " x " << c.picture.height();
  }
}

TEST(AdjustmentPreviews, EachPassAdjustsAPixelByItsFormula) {
  // The gamma passes fill their tables when built.
  LookupTable table, squared, root;
  struct Case {
    const char* what;
    std::function<uint32_t(uint32_t)> pass;
    uint32_t from, to;
  };
  // The whole list is built before the first pass runs, so the two gamma passes get a table each.
  // With a shared one, building the pass for 0.5 could overwrite the entries meant for 2.0.
  const Case cases[] = {
      {"saturation -100 gives the grey of the largest component",
       SaturationChangeDialog::Pass(-100, table), word(200, 100, 50), word(200, 200, 200)},
      {"saturation 100 saturates fully", SaturationChangeDialog::Pass(100, table), word(200, 100, 50),
       word(200, 66, 0)},
      {"grey keeps its colour at any saturation", SaturationChangeDialog::Pass(70, table), word(90, 90, 90),
       word(90, 90, 90)},
      {"brightness 100 raises the value to 255", BrightnessChangeDialog::Pass(100, table), word(100, 50, 0),
       word(255, 127, 0)},
      {"brightness -100 makes black", BrightnessChangeDialog::Pass(-100, table), word(100, 50, 30), word(0, 0, 0)},
      {"contrast 100 above the middle", ContrastChangeDialog::Pass(100, table), word(130, 130, 130),
       word(255, 255, 255)},
      {"contrast 100 at the middle", ContrastChangeDialog::Pass(100, table), word(127, 127, 127), word(0, 0, 0)},
      {"contrast -100 flattens to the middle", ContrastChangeDialog::Pass(-100, table), word(20, 20, 20),
       word(127, 127, 127)},
      {"contrast 50 takes 200 past 255", ContrastChangeDialog::Pass(50, table), word(200, 200, 200),
       word(255, 255, 255)},
      {"contrast -50 lifts 0 to about 74.69", ContrastChangeDialog::Pass(-50, table), word(0, 0, 0),
       word(74, 74, 74)},
      {"contrast -50 lowers 255 to about 180.31", ContrastChangeDialog::Pass(-50, table), word(255, 255, 255),
       word(180, 180, 180)},
      {"hue 120 turns red to green", HueChangeDialog::Pass(120, table), word(255, 0, 0), word(0, 255, 0)},
      {"hue -120 turns red to blue", HueChangeDialog::Pass(-120, table), word(255, 0, 0), word(0, 0, 255)},
      {"gamma 2 maps 128 to 64", GammaDialog::Pass(2.0, squared), word(128, 0, 255), word(64, 0, 255)},
      {"gamma 0.5 maps 64 to 127", GammaDialog::Pass(0.5, root), word(64, 0, 255), word(127, 0, 255)},
  };
  // Results are truncated, not rounded. Full saturation keeps the largest component, takes the
  // smallest to 0 and the middle one in proportion: (100 - 50) / (200 - 50) * 200 = 66.7, so 66.
  // Full brightness scales 100 to 255 and so 50 to 127.5, giving 127. Contrast -50 keeps about
  // 0.414 of the distance from 127.5: 0 becomes 127.5 - 52.8 = 74.7. Gamma 2 gives 255 * (128 /
  // 255)^2 = 64.3, gamma 0.5 gives 255 * sqrt(64 / 255) = 127.7.
  for (const Case& c : cases) EXPECT_EQ(c.pass(c.from), c.to) << c.what;

  // Hue 180 and -180 agree; hue 0 and gamma 1 change nothing.
  for (uint32_t w : {word(200, 100, 50), word(12, 240, 99), word(255, 255, 255)}) {
    EXPECT_EQ(HueChangeDialog::Pass(180, table)(w), HueChangeDialog::Pass(-180, table)(w));
    EXPECT_EQ(HueChangeDialog::Pass(0, table)(w), w);
    EXPECT_EQ(GammaDialog::Pass(1.0, table)(w), w);
  }
}

TEST_F(ColorAdjustmentDialogsTest, EachValueBecomesTheJobOfItsDialog) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<SheetJob>(Picture*)> job;
    std::function<void(Sheet&)> reference;
  };
  // Each job is paired with the direct sheet call it must equal. The hue job takes degrees while
  // changeHue takes radians, hence the conversion in its reference.
  const Case cases[] = {
      {"saturation", [](Picture* p) { return SaturationChangeDialog::jobFor(p, -40); },
       [](Sheet& s) { s.changeSaturation(-40); }},
      {"brightness", [](Picture* p) { return BrightnessChangeDialog::jobFor(p, 30); },
       [](Sheet& s) { s.changeBrightness(30); }},
      {"contrast", [](Picture* p) { return ContrastChangeDialog::jobFor(p, 60); },
       [](Sheet& s) { s.changeContrast(60); }},
      {"hue in degrees", [](Picture* p) { return HueChangeDialog::jobFor(p, 90); },
       [](Sheet& s) { s.changeHue(90 * kPi / 180); }},
      {"gamma", [](Picture* p) { return GammaDialog::jobFor(p, 0.75); },
       [](Sheet& s) {
         LookupTable t;
         t.setGamma(0.75);
         s.applyLookupTable(t);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = picture(6, 4);
    Sheet expected(*p->currentSheet());
    c.reference(expected);
    // Without this guard a job that did nothing would pass whenever the reference changed nothing
    // either.
    ASSERT_NE(pixelWords(expected), pixelWords(*p->currentSheet()));
    // release() gives up the unique_ptr's ownership before run, so the job is not deleted from
    // here.
    c.job(p.get()).release()->run();
    EXPECT_EQ(pixelWords(*p->currentSheet()), pixelWords(expected));
  }
}

TEST_F(ColorAdjustmentDialogsTest, OpensCentredWithTheNeutralValueAndItsLayout) {
  auto p = picture(520, 260);
  SaturationChangeDialog dialog(owner_.get(), p.get());
  EXPECT_EQ(dialog.text(), "Saturation");
  EXPECT_EQ(dialog.size(), ISize(320, 370));
  // The halves are taken separately in integers: 100 + 400 - 160 = 340 across and 80 + 300 - 185 =
  // 195 up.
  EXPECT_EQ(dialog.position(), IPoint(100 + 801 / 2 - 320 / 2, 80 + 601 / 2 - 370 / 2));
  // 262 x 132, the 260 x 130 preview with a border of one pixel on each side.
  EXPECT_EQ(dialog.previewCanvas().rect(), IRectangle(30, 115, 292, 247));
  EXPECT_EQ(dialog.slider().armPixelOffset(), 100u);
  EXPECT_EQ(dialog.spinButton().value(), 0);
  EXPECT_EQ(dialog.value(), 0);
  // The neutral preview is the source preview.
  ColorBitmap source(ISize(260, 130));
  p->makeColorPreview(source);
  // Samples one corner, an inner pixel and the opposite corner, the last valid one of 260 x 130.
  for (auto [x, y] : {std::pair{0, 0}, {100, 60}, {259, 129}})
    EXPECT_EQ(wordAt(dialog.workingPreview(), x, y), wordAt(source, x, y));

  GammaDialog gamma(owner_.get(), p.get());
  EXPECT_EQ(gamma.text(), "Gamma");
  // 0.50 to 2.00 in steps of 0.01 makes 151 entries.
  EXPECT_EQ(gamma.spinButton().count(), 151u);
  EXPECT_EQ(gamma.spinButton().text(), "1.00");
  EXPECT_EQ(gamma.value(), 1.0);
}

TEST_F(ColorAdjustmentDialogsTest, SliderAndSpinButtonKeepInStepWithThePreview) {
  auto p = picture(40, 20, true);
  HueChangeDialog hue(owner_.get(), p.get());
  const uint32_t before = wordAt(hue.workingPreview(), 5, 5);
  hue.slider().moveArmToPixel(150);
  EXPECT_EQ(hue.value(), 90);
  EXPECT_EQ(hue.spinButton().value(), 90);
  EXPECT_NE(wordAt(hue.workingPreview(), 5, 5), before);
  hue.spinButton().setText("-45");
  EXPECT_EQ(hue.value(), -45);
  EXPECT_EQ(hue.slider().armPixelOffset(), 75u);
  hue.spinButton().spinUp();
  EXPECT_EQ(hue.value(), -44);
  // -44 / 1.8 is -24.4, cut to -24, so the arm stands at 76. That position would read back as -43;
  // the value staying at -44 shows that moving the arm from the spin button does not feed back
  // into it.
  EXPECT_EQ(hue.slider().armPixelOffset(), 76u);

  SaturationChangeDialog saturation(owner_.get(), p.get());
  saturation.spinButton().setText("150");
  EXPECT_EQ(saturation.value(), 0) << "out of range";
  EXPECT_EQ(saturation.slider().armPixelOffset(), 100u);
  saturation.spinButton().setText("-40");
  EXPECT_EQ(saturation.value(), -40);
  EXPECT_EQ(saturation.slider().armPixelOffset(), 60u);
  // Typed after -40, so that the fall to 0 can be told from a refused text, which would leave the
  // old value.
  saturation.spinButton().setText("no number");
  EXPECT_EQ(saturation.value(), 0) << "no digits read as 0";

  GammaDialog gamma(owner_.get(), p.get());
  gamma.spinButton().setText("0.75");
  EXPECT_EQ(gamma.value(), 0.75);
  EXPECT_EQ(gamma.slider().armPixelOffset(), 66u);
  // Here a text without digits is refused like one out of range, and 0.75 stays, unlike the
  // saturation field above, which goes to 0.
  for (const char* refused : {"3", "none", "0.49"}) {
    gamma.spinButton().setText(refused);
    EXPECT_EQ(gamma.value(), 0.75) << refused;
    EXPECT_EQ(gamma.slider().armPixelOffset(), 66u) << refused;
  }
  gamma.slider().moveArmToPixel(50);
  // 1 / 1.5 is shown rounded to two decimals, where truncation would give 0.66.
  EXPECT_EQ(gamma.spinButton().text(), "0.67");
  gamma.slider().moveArmToPixel(0);
  EXPECT_EQ(gamma.spinButton().text(), "0.50");
  EXPECT_EQ(gamma.value(), 0.5);
}

TEST_F(ColorAdjustmentDialogsTest, OutsideTheSelectionThePreviewShowsTheCheckerboard) {
  // 40 x 20 is enlarged to 260 x 130; the right half lies outside the
  // selection.
  auto p = picture(40, 20, true);
  BrightnessChangeDialog dialog(owner_.get(), p.get());
  // Position 0 is -100, which makes the selected part black and so distinct from both checkerboard
  // colours.
  dialog.slider().moveArmToPixel(0);
  const ColorBitmap& shown = dialog.workingPreview();
  EXPECT_EQ(wordAt(shown, 10, 10), word(0, 0, 0)) << "brightness -100 inside";
  // Cells are 8 pixels wide and high. A cell is white when its column and row add up to an even
  // number, otherwise grey: x = 208 is column 26, x = 200 column 25.
  EXPECT_EQ(wordAt(shown, 208, 0), word(255, 255, 255)) << "cell (26, 0)";
  EXPECT_EQ(wordAt(shown, 200, 0), word(128, 128, 128)) << "cell (25, 0)";
  EXPECT_EQ(wordAt(shown, 200, 8), word(255, 255, 255)) << "cell (25, 1)";
  // The canvas shows it inside the sunken border.
  Screenshot shot = grab(dialog.previewCanvas());
  // Canvas coordinates are one more than preview coordinates because of the border: (11, 11) is
  // preview pixel (10, 10) and (201, 1) is (200, 0). Columns 0 and 261 are the border itself, dark
  // on the left and light on the right.
  EXPECT_EQ(shot.at(11, 11), IColor(0, 0, 0));
  EXPECT_EQ(shot.at(0, 50), IColor(131, 131, 131));
  EXPECT_EQ(shot.at(261, 50), IColor(236, 236, 236));
  EXPECT_EQ(shot.at(201, 1), IColor(128, 128, 128));
}

TEST_F(ColorAdjustmentDialogsTest, OkGivesTheChangedValueAsAJobAndCancelNothing) {
  auto p = picture(30, 30, true);
  HandlerRecorder recorder;
  runWhenIdle([&] {
    auto* frame = dynamic_cast<HueChangeDialog*>(recorder.attachedWindow(HueChangeDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    grabToPng(*frame, "hue-dialog-before");
    frame->slider().moveArmToPixel(150);
    grabToPng(*frame, "hue-dialog");
    static_cast<IPushButton*>(frame->client()->childWithId(1))->click();
  });
  std::unique_ptr<SheetJob> job = HueChangeDialog::ask(owner_.get(), p.get());
  ASSERT_NE(job, nullptr);
  // Copied before the job runs, since it stands for the sheet that must stay as it was.
  Sheet expected(*p->currentSheet());
  job.release()->run();
  // The job turned the floating selection, not the sheet under it.
  EXPECT_EQ(pixelWords(*p->currentSheet()), pixelWords(expected));
  EXPECT_EQ(p->undoHistory()->undoCount(), 1);

  runWhenIdle([&] {
    auto* frame = dynamic_cast<GammaDialog*>(recorder.attachedWindow(GammaDialog::kFrameId));
    ASSERT_NE(frame, nullptr);
    // The value is changed before cancelling, so a null result shows that even a moved slider is
    // dropped.
    frame->slider().moveArmToPixel(10);
    static_cast<IPushButton*>(frame->client()->childWithId(2))->click();
  });
  EXPECT_EQ(GammaDialog::ask(owner_.get(), p.get()), nullptr);
}

TEST_F(ColorAdjustmentDialogsTest, AFailedPaintIsShownWithThePaintHandlersName) {
  auto p = picture(10, 10);
  ContrastChangeDialog dialog(owner_.get(), p.get());
  // The repaint has to happen inside the closure, because GpiDrawBits is made to fail only while
  // it runs.
  const std::vector<std::string> shown =
      reportedWhileFailing("GpiDrawBits", [&] { dialog.slider().moveArmToPixel(120); });
  // front() on an empty vector is undefined, so the test has to stop here if nothing was reported.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "PaintHandler<ContrastChangeDialog>::paintWindow(IPaintEvent&)");
  EXPECT_EQ(dialog.value(), 20) << "the value was taken before the paint failed";
}
