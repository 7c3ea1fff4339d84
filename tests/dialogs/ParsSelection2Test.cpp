// The perspective dialog: the view composed from the preview source, the
// numbers handed to the job, and the dialog's fields, keys and origin.
#include "dialogs/ParsSelection2.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "picture/PictureJobs.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/UiTest.h"

namespace {
// Checks a perspective dialog at two levels. The lower one builds a PerspectiveSource from a
// picture with a floating selection, has composeView draw it for given PerspectiveValues and
// compares pixels with the source or with the checkerboard around it. The upper one opens
// ParsSelection2 on the same picture, drives its fields and buttons, and reads back values(), the
// handler trace or a screenshot. Modal runs need their clicks queued with runWhenIdle first,
// because the modal call does not return until one of them closes the dialog.
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080;

class ParsSelection2Test : public DialogTest {
protected:
  // 60 x 40 with its left half, 30 x 40, floating: the source shows it
  // unscaled at (105, 100) to (134, 139), centred on the frame.
  void SetUp() override {
    DialogTest::SetUp();
    picture_ = picture(60, 40, true);
    source_ = std::make_unique<PerspectiveSource>(*picture_);
  }
  void TearDown() override {
    source_.reset();
    picture_.reset();
    DialogTest::TearDown();
  }
  ColorBitmap view(const PerspectiveValues& values, IPoint* centre = nullptr) {
    ColorBitmap v(ISize(ParsSelection2::kViewSide, ParsSelection2::kViewSide));
    const IPoint c = ParsSelection2::composeView(*source_, values, v);
    if (centre) *centre = c;
    return v;
  }
  // Squares of 8 pixels: bit 3 of x ^ y picks the colour, so (8, 0) gives 1 and grey, (8, 8) gives
  // 0 and white. A selection pixel that happened to have the expected square's colour would also
  // pass as checker.
  static bool isChecker(const ColorBitmap& v, int32_t x, int32_t y) {
    return wordAt(v, x, y) == (((x ^ y) >> 3) & 1 ? kGrey : kWhite);
  }
  // Each channel within one step: the sampling is bilinear.
  static bool near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 1) return false;
    return true;
  }
  std::unique_ptr<Picture> picture_;
  std::unique_ptr<PerspectiveSource> source_;
};
}  // namespace

TEST_F(ParsSelection2Test, TheSourceIsTheSelectionCentredInTheFrame) {
  EXPECT_EQ(source_->scale, 1.0);
  // Added to a frame position, the origin gives the picture position: 105 - 105 = 0 and 100 - 100
  // = 0, the selection's first column and row.
  EXPECT_EQ(source_->origin, IPoint(-105, -100));
  EXPECT_EQ(source_->pictureSize, ISize(60, 40));
  auto covered = [&](int32_t x, int32_t y) { return source_->mask.getPixelAt(IPoint(x << 16, y << 16)); };
  EXPECT_EQ(covered(105, 100), 255u);
  EXPECT_EQ(covered(134, 139), 255u);
  EXPECT_EQ(covered(135, 120), 0u);
}

TEST_F(ParsSelection2Test, TheNeutralValuesShowTheSelectionUnchanged) {
  IPoint centre;
  const ColorBitmap v = view(PerspectiveValues(), &centre);
  // Mode 0: the selection's centre (15, 20), at (120, 120) in the frame.
  EXPECT_EQ(centre, IPoint(155, 155));
  for (int32_t dy = 0; dy < v.height(); ++dy) {
    for (int32_t dx = 0; dx < v.width(); ++dx) {
      // The view has a margin of 35 around the frame, so the frame's 120 is the view's 155 and the
      // selection's first column, 105, is drawn at 140.
      const int32_t k = dx - 35, r = dy - 35;
      const bool covered = k >= 105 && k <= 134 && r >= 100 && r <= 139;
      if (covered) {
        ASSERT_TRUE(near(wordAt(v, dx, dy), wordAt(source_->color, k, r))) << dx << ", " << dy;
      } else {
        ASSERT_TRUE(isChecker(v, dx, dy)) << dx << ", " << dy;
      }
    }
  }
  EXPECT_EQ(wordAt(v, 0, 0), kWhite);
  EXPECT_EQ(wordAt(v, 8, 0), kGrey);
  EXPECT_EQ(wordAt(v, 8, 8), kWhite);
}

TEST_F(ParsSelection2Test, AQuarterTurnAndStrongTiltsStayFiniteWithTheCheckerboardOutside) {
  PerspectiveValues turned;
  turned.angle3 = 90;
  const ColorBitmap quarter = view(turned);
  // 30 x 40 about (155, 155) becomes 40 x 30.
  EXPECT_FALSE(isChecker(quarter, 155 - 18, 155)) << "wider now";
  EXPECT_TRUE(isChecker(quarter, 155, 155 + 18)) << "lower now";
  EXPECT_FALSE(isChecker(quarter, 155, 155));

  // Seen edge-on the selection is a line at most; turned over, all of it
  // shows again. The divisor is 0 or nearly 0 on most of the view.
  struct Case {
    double degrees;
    // Bounds on the pixels that differ from the checkerboard: 40 is one line along the longer
    // side, 1200 the whole 30 x 40 selection.
    int most, least;
  } cases[] = {{89.0, 40, 0}, {90.0, 40, 0}, {-90.0, 40, 0}, {180.0, 1200, 1200}};
  for (const Case& c : cases) {
    for (int axis = 0; axis < 2; ++axis) {
      SCOPED_TRACE(std::to_string(c.degrees) + " about axis " + std::to_string(axis));
      PerspectiveValues tilted;
      (axis == 0 ? tilted.angle1 : tilted.angle2) = c.degrees;
      const ColorBitmap v = view(tilted);
      int covered = 0;
      for (int32_t y = 0; y < v.height(); ++y)
        for (int32_t x = 0; x < v.width(); ++x) covered += !isChecker(v, x, y);
      EXPECT_LE(covered, c.most);
      EXPECT_GE(covered, c.least);
    }
  }
  // Close up, part of the plane lies behind the eye: still finite.
  PerspectiveValues close;
  close.angle1 = 89;
  close.distance = 1.0;
  view(close);
}

TEST_F(ParsSelection2Test, AnOriginOutsideThePictureOrFarShiftsShowOnlyTheCheckerboard) {
  PerspectiveValues far;
  // The 32-bit limits, less the frame's corner, lie beyond 32 bits.
  far.origin = {10, IPoint(2147483647, -2147483647 - 1), IPoint()};
  far.shiftX = 60;
  far.scaleX = far.scaleY = 10.0;
  far.angle3 = 1;
  IPoint centre;
  const ColorBitmap v = view(far, &centre);
  // Taking the corner's -105 from 2147483647 in 32 bits would wrap to a negative x. Only size and
  // sign are checked, not the exact centre.
  EXPECT_GT(centre.x(), 1 << 20);
  EXPECT_LT(centre.y(), -(1 << 20));
  for (int32_t y = 0; y < v.height(); y += 7)
    for (int32_t x = 0; x < v.width(); x += 7) ASSERT_TRUE(isChecker(v, x, y)) << x << ", " << y;
}

TEST(PerspectiveValues, TheJobTakesTheScaleAndShiftDoubledInItsOrder) {
  PerspectiveValues values;
  values.distance = 4.0;
  values.scaleX = 1.5;
  values.scaleY = 2.5;
  values.shiftX = 10;
  values.shiftY = -6;
  values.angle1 = 30;
  values.angle2 = -45;
  values.angle3 = 90;
  // Scales and shifts come first, doubled: 1.5 to 3.0, 2.5 to 5.0, 10 to 20, -6 to -12. The angles
  // and the distance follow unchanged; the 0.0 and 2.0 are not among the values set above.
  EXPECT_EQ(values.jobParameters(), (std::array<double, 10>{3.0, 5.0, 20.0, -12.0, 0.0, 30.0, -45.0, 90.0, 4.0, 2.0}));
}

TEST_F(ParsSelection2Test, OpensWithTheInitialValuesAndThePicturesOrigin) {
  picture_->setPerspective(11, IPoint(3, 4), IPoint(50000, 60000));
  ParsSelection2 dialog(ParsSelection2::kFrameId, owner_.get(), *picture_);
  EXPECT_EQ(dialog.text(), "Perspective");
  EXPECT_EQ(dialog.size(), ISize(480, 410));
  EXPECT_EQ(dialog.distanceField().text(), "5.00");
  // The button counts in hundredths: 100 is a scale of 1.0, 250 one of 2.5.
  EXPECT_EQ(dialog.scaleXButton().value(), 100);
  EXPECT_EQ(dialog.shiftXButton().lowerLimit(), -60);
  EXPECT_EQ(dialog.shiftYButton().upperLimit(), 40);
  EXPECT_EQ(dialog.angleButton(2).upperLimit(), 180);
  EXPECT_EQ(dialog.values().origin, (PerspectiveOrigin{11, IPoint(3, 4), IPoint(50000, 60000)}));
  EXPECT_EQ(dialog.previewCanvas().rect(), IRectangle(10, 80, 320, 390));
}

TEST_F(ParsSelection2Test, TheDistanceIsHeldAtOnceAndShownHeldWhenTheFieldIsLeft) {
  ParsSelection2 dialog(ParsSelection2::kFrameId, owner_.get(), *picture_);
  dialog.show();
  // Each text goes through two stages. setText changes the value at once, held to 1 to 20, with an
  // empty text counting as 1; the text itself is rewritten with two decimals only when the focus
  // leaves. 7.125 is shown as 7.12, yet the value keeps its third decimal.
  struct Case {
    const char* typed;
    double distance;
    const char* shown;
  } cases[] = {{"0.5", 1.0, "1.00"}, {"25", 20.0, "20.00"}, {"", 1.0, "1.00"}, {"7.125", 7.125, "7.12"},
               {"1.5", 1.5, "1.50"}};
  for (const Case& c : cases) {
    dialog.distanceField().setFocus();
    processEvents();
    dialog.distanceField().setText(c.typed);
    EXPECT_EQ(dialog.values().distance, c.distance) << c.typed;
    EXPECT_EQ(dialog.distanceField().text(), IString(c.typed));
    // Moving the focus to another control is what triggers the rewriting, and the focus events
    // must be processed before the text is read.
    dialog.scaleXButton().setFocus();
    processEvents();
    EXPECT_EQ(dialog.distanceField().text(), IString(c.shown)) << c.typed;
    EXPECT_EQ(dialog.values().distance, c.distance) << c.typed;
  }
  // A letter or a minus sign is swallowed.
  dialog.distanceField().setFocus();
  processEvents();
  dialog.distanceField().selectAll();
  typeText(dialog.distanceField(), "a-2.x5");
  EXPECT_EQ(dialog.distanceField().text(), "2.5");
  EXPECT_EQ(dialog.values().distance, 2.5);
}

TEST_F(ParsSelection2Test, LinkedScalesFollowEachOtherAndTheOtherValuesAreTaken) {
  HandlerRecorder recorder;
  ParsSelection2 dialog(ParsSelection2::kFrameId, owner_.get(), *picture_);
  dialog.linkBox().select();
  // Drops whatever was recorded while the dialog was built and linked, so that the trace holds
  // just what the spin causes.
  recorder.clear();
  dialog.scaleXButton().spinTo(250);
  EXPECT_EQ(dialog.scaleYButton().value(), 250);
  EXPECT_EQ(dialog.values().scaleX, 2.5);
  EXPECT_EQ(dialog.values().scaleY, 2.5);
  // The partner was set with the edit handler away from it.
  ASSERT_EQ(recorder.entries().size(), 2u);
  // Detach has to come before attach: a handler still on the Y button would see the linked update
  // as an edit of its own.
  EXPECT_EQ(recorder.entries()[0].event, HandlerTraceEvent::detached);
  EXPECT_EQ(recorder.entries()[0].windowId, ParsSelection2::kScaleYId);
  EXPECT_EQ(recorder.entries()[1].event, HandlerTraceEvent::attached);
  dialog.linkBox().deselect();
  dialog.scaleYButton().spinTo(50);
  EXPECT_EQ(dialog.values().scaleX, 2.5);
  EXPECT_EQ(dialog.values().scaleY, 0.5);
  dialog.shiftXButton().spinTo(-12);
  dialog.shiftYButton().spinTo(7);
  for (int i = 0; i < 3; ++i) dialog.angleButton(i).spinTo(10 * (i + 1));
  const PerspectiveValues& v = dialog.values();
  const std::array<double, 5> taken{v.shiftX, v.shiftY, v.angle1, v.angle2, v.angle3};
  EXPECT_EQ(taken, (std::array<double, 5>{-12, 7, 10, 20, 30}));
}

TEST_F(ParsSelection2Test, ThePreviewCanvasShowsTheViewAndTheOriginMark) {
  ParsSelection2 dialog(ParsSelection2::kFrameId, owner_.get(), *picture_);
  dialog.show();
  dialog.angleButton(2).spinTo(30);
  dialog.angleButton(0).spinTo(40);
  processEvents();
  grabToPng(dialog, "perspective-dialog");
  const Screenshot shot = grab(dialog.previewCanvas());
  ASSERT_EQ(shot.width(), 310);
  EXPECT_EQ(shot.at(0, 0), IColor(255, 255, 255));
  EXPECT_EQ(shot.at(8, 0), IColor(128, 128, 128));
  // The mark at the centre (155, 155): exclusive-or white over the view.
  const uint32_t under = wordAt(dialog.view(), 152, 155);
  // Exclusive-or with 255 equals 255 minus the channel: 128 becomes 127. dialog.view() holds the
  // view without the mark, so it supplies the expected colours; red needs no masking as long as
  // the top byte is 0.
  EXPECT_EQ(shot.at(152, 155), IColor(255 - (under >> 16), 255 - ((under >> 8) & 255), 255 - (under & 255)));
}

TEST_F(ParsSelection2Test, TheOriginDialogChangesTheOriginOnlyAfterItsOk) {
  picture_->setPerspective(9, IPoint(), IPoint());
  ParsSelection2 dialog(ParsSelection2::kFrameId, owner_.get(), *picture_);
  dialog.show();
  // Has to exist before the origin dialog opens, as that dialog is found through the attach it
  // records.
  HandlerRecorder recorder;
  auto openOrigin = [&](uint32_t radio, uint32_t button) {
    runWhenIdle([&, radio, button] {
      auto* origin = dynamic_cast<SetOrgPointDialog*>(recorder.attachedWindow(SetOrgPointDialog::kFrameId));
      ASSERT_NE(origin, nullptr);
      origin->radioButton(radio).click();
      static_cast<IPushButton*>(origin->client()->childWithId(button))->click();
    });
    static_cast<IPushButton*>(dialog.client()->childWithId(ParsSelection2::kOriginId))->click();
  };
  // The same radio button, mode 1, is chosen both times, so only the closing button decides
  // whether mode 9 survives.
  openOrigin(4839, SetOrgPointDialog::kCancelId);
  EXPECT_EQ(dialog.values().origin.mode, 9);
  openOrigin(4839, SetOrgPointDialog::kOkId);
  EXPECT_EQ(dialog.values().origin.mode, 1);
  EXPECT_EQ(picture_->perspectiveMode(), 9) << "the dialog never writes the picture";
}

TEST_F(ParsSelection2Test, AskGivesTheJobAndTheOriginAfterOkOnly) {
  picture_->setPerspective(11, IPoint(3, 4), IPoint(50000, 60000));
  HandlerRecorder recorder;
  auto press = [&](uint32_t button) {
    runWhenIdle([&, button] {
      auto* frame = dynamic_cast<ParsSelection2*>(recorder.attachedWindow(ParsSelection2::kFrameId));
      ASSERT_NE(frame, nullptr);
      frame->resampleBox().select();
      static_cast<IPushButton*>(frame->client()->childWithId(button))->click();
    });
  };
  // Differs from the picture's origin in every part, so an origin left alone and one written can
  // be told apart.
  const PerspectiveOrigin untouched{7, IPoint(1, 1), IPoint(2, 2)};
  PerspectiveOrigin origin = untouched;
  press(ParsSelection2::kCancelId);
  EXPECT_EQ(ParsSelection2::ask(owner_.get(), picture_.get(), origin), nullptr);
  EXPECT_EQ(origin, untouched);
  press(ParsSelection2::kOkId);
  EXPECT_NE(ParsSelection2::ask(owner_.get(), picture_.get(), origin), nullptr);
  EXPECT_EQ(origin, (PerspectiveOrigin{11, IPoint(3, 4), IPoint(50000, 60000)}));

  ParsSelection2 dialog(ParsSelection2::kFrameId, owner_.get(), *picture_);
  runWhenIdle([&] {
    dialog.resampleBox().select();
    static_cast<IPushButton*>(dialog.client()->childWithId(ParsSelection2::kOkId))->click();
  });
  EXPECT_EQ(dialog.showModally(), 1u);
  EXPECT_EQ(dialog.resampleOption(), 1);
}

TEST_F(ParsSelection2Test, UnderALocaleWithADecimalCommaNumbersKeepTheirPoint) {
  // A German locale of our own, compiled where the system has none.
  TempDir locales;
  const std::string made = "localedef -i de_DE -f UTF-8 " + locales.path() + "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(made.c_str()) != 0) GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here";
  // Back to the locale before, whatever fails.
  struct Restore {
    // With nullptr setlocale only queries. The text is copied because a later setlocale may
    // overwrite it.
    std::string before = std::setlocale(LC_ALL, nullptr);
    // Runs before locales is destroyed, being declared later, so the temporary locale is no longer
    // in use when its directory goes.
    ~Restore() {
      std::setlocale(LC_ALL, before.c_str());
      unsetenv("LOCPATH");
    }
  } restore;
  // glibc looks for locales under LOCPATH, so this must precede the setlocale call.
  setenv("LOCPATH", locales.path().c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  {
    ParsSelection2 dialog(ParsSelection2::kFrameId, owner_.get(), *picture_);
    EXPECT_EQ(dialog.distanceField().text(), "5.00");
    // A parser that follows the locale would stop at the point and read 1.
    dialog.distanceField().setText("1.5");
    EXPECT_EQ(dialog.values().distance, 1.5);
    // Ratios are kept in thousandths: 12345 is shown as 12.345 and 1.5 is read as 1500.
    SetOrgPointDialog origin(owner_.get(), ISize(10, 10), {11, IPoint(), IPoint(12345, 500)});
    EXPECT_EQ(origin.ratioXField().text(), "12.345");
    origin.ratioYField().setText("1.5");
    EXPECT_EQ(origin.origin().ratio.y(), 1500);
  }
}
