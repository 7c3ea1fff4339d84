// The path property dialog on the offscreen platform: OK and Cancel, the
// enabling rules, the colour swatches and the picker, the brush preview,
// the interval slider, the layout and the handlers.
#include "paths/PathProp.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "imagestore/GrayScaleBitmap.h"
#include "tests/paths/PathPropFixture.h"
#include "tools/BrushContainer.h"
#include "tools/BrushPicker.h"

namespace {

// Works the path dialog through its buttons, boxes, slider and pickers and checks what it shows
// and what it returns. The dialog gets the path but leaves it alone: accepted choices gather in
// the dialog, and values() gives them out after OK or the stored ones after Cancel. Tests that
// need a modal run nest their steps, with run() driving the dialog and answer() or answerPicker()
// driving the picker opened from it. Tests of swatches and previews instead show the dialog, let
// the events run and then read pixels from a grab.
constexpr PixelColor kStroke{1, 2, 3, 255}, kFill{4, 5, 6, 255}, kSecond{7, 8, 9, 255};

// The centre pixel of a canvas as the screen shows it.
IColor middleOf(IWindow& canvas) {
  // Grabs at once without processing events, so the caller has to do that first after a change.
  const Screenshot shot = grab(canvas);
  return shot.at(shot.width() / 2, shot.height() / 2);
}

class PathPropDialogTest : public PathPropTest {
protected:
  void SetUp() override {
    // The base comes first because it creates the path. The three colours all differ, so a swatch
    // or picker wired to the wrong one is noticed.
    PathPropTest::SetUp();
    path->strokeColor = kStroke;
    path->fillColor = kFill;
    path->gradientColor = kSecond;
  }
  std::unique_ptr<PathProp> open() { return std::make_unique<PathProp>(IWindow::desktopWindow(), owner.get(), path); }
  static std::vector<int32_t> drawingValues(const Path& p) {
    // The order matters: the expected lists below are written in it. The colours are left out and
    // compared on their own.
    return {p.strokeOn, p.brushType, p.brushIndex, p.drawInterval, p.fillOn, p.fillKind, p.twoColor, p.visible};
  }
};

TEST_F(PathPropDialogTest, OkWritesEveryValueAndCancelNothing) {
  path->fillOn = 1;
  // No step below touches the visible flag, so its 0 must come through OK unchanged.
  path->visible = 0;
  const std::vector<int32_t> before = drawingValues(*path);
  const PixelColor stroke{100, 110, 120, 130}, fill{140, 150, 160, 170}, second{180, 190, 200, 210};
  for (const uint32_t end : {PathProp::kOkId, PathProp::kCancelId}) {
    SCOPED_TRACE(end);
    auto dialog = open();
    std::vector<PixelColor> shown;
    std::pair<BrushType, uint32_t> shownBrush;
    // The order of the steps counts. The second colour's button is enabled by the two-colour box,
    // and that box by the gradient box, so both are clicked before the third picker is opened.
    const uint32_t result = run(*dialog, [&] {
      answer<BrushPicker>(
          BrushPicker::kFrameId,
          [&](BrushPicker& picker) {
            // Noted before the picker is given another brush, to prove that it opened on the
            // path's own.
            shownBrush = {picker.brushType(), picker.brushIndex()};
            picker.setBrush(softRound, 30);
            return true;
          },
          [&] { dialog->brushButton().click(); });
      answerPicker(stroke, [&] { dialog->strokeColorButton().click(); });
      shown.push_back(offered);
      answerPicker(fill, [&] { dialog->fillColorButton().click(); });
      shown.push_back(offered);
      dialog->gradientBox().click();
      dialog->twoColorBox().click();
      answerPicker(second, [&] { dialog->secondColorButton().click(); });
      shown.push_back(offered);
      dialog->intervalSlider().moveArmToTick(37);
      // Switched off after their colours were chosen: OK still writes them.
      dialog->strokeBox().click();
      dialog->fillBox().click();
      (end == PathProp::kOkId ? dialog->okButton() : dialog->cancelButton()).click();
    });
    // The button's id is also the result of the modal run.
    EXPECT_EQ(result, end);
    EXPECT_EQ(shown, (std::vector<PixelColor>{kStroke, kFill, kSecond}));
    EXPECT_EQ(shownBrush, std::make_pair(hardRound, 8u));
    // The dialog itself never writes into the path.
    EXPECT_EQ(drawingValues(*path), before);
    EXPECT_EQ(path->fillColor, kFill);
    const Path& values = dialog->values();
    if (end == PathProp::kOkId) {
      // In the order of drawingValues: stroke clicked off, soft round brush 30, interval 37, fill
      // clicked off, gradient and two colours clicked on, and visible still 0.
      EXPECT_EQ(drawingValues(values), (std::vector<int32_t>{0, softRound, 30, 37, 0, 1, 1, 0}));
      EXPECT_EQ(values.strokeColor, stroke);
      EXPECT_EQ(values.fillColor, fill);
      EXPECT_EQ(values.gradientColor, second);
    } else {
      // Every picker was answered with OK, yet Cancel of the dialog itself discards all of it.
      EXPECT_EQ(drawingValues(values), before);
      EXPECT_EQ(values.strokeColor, kStroke);
      EXPECT_EQ(values.fillColor, kFill);
      EXPECT_EQ(values.gradientColor, kSecond);
    }
  }
}

TEST_F(PathPropDialogTest, EachSwitchEnablesOnlyTheControlsDirectlyBelowIt) {
  struct Case {
    int32_t strokeOn, fillOn, fillKind, twoColor;
    uint32_t clicked;  // 0: none
    // Selected: stroke, fill, gradient, two colours.
    const char* selected;
    // Enabled: brush, stroke colour, fill colour, gradient, two colours,
    // second colour.
    const char* enabled;
  };
  // A box rules only the controls directly below it: stroke the brush and the stroke colour, fill
  // the fill colour and the gradient box, gradient the two-colour box, and that one the second
  // colour. In the second row the fill is off but the gradient and two-colour boxes are selected,
  // so the last two controls stay enabled: "000011".
  const Case cases[] = {
      {1, 0, 0, 0, 0, "1000", "110000"},
      {0, 0, 1, 1, 0, "0011", "000011"},
      {0, 0, 1, 1, PathProp::kFillBoxId, "0111", "001111"},
      {1, 1, 1, 1, PathProp::kFillBoxId, "1011", "110011"},
      {1, 1, 1, 1, PathProp::kGradientBoxId, "1101", "111101"},
      {1, 1, 1, 0, PathProp::kTwoColorBoxId, "1111", "111111"},
      {1, 1, 1, 1, PathProp::kTwoColorBoxId, "1110", "111110"},
      {1, 1, 0, 0, PathProp::kStrokeBoxId, "0100", "001100"},
      {0, 1, 0, 0, PathProp::kStrokeBoxId, "1100", "111100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.strokeOn << c.fillOn << c.fillKind << c.twoColor << " " << c.clicked);
    path->strokeOn = c.strokeOn;
    path->fillOn = c.fillOn;
    path->fillKind = c.fillKind;
    path->twoColor = c.twoColor;
    auto dialog = open();
    // The recorder finds the box by its window id. The cast is unchecked, so the table may name
    // nothing but check boxes here.
    if (c.clicked) static_cast<ICheckBox*>(recorder.attachedWindow(c.clicked))->click();
    std::string selected, enabled;
    // The boxes and the controls are listed in the order of the digits in the table; changing one
    // order means changing the other.
    for (ICheckBox* box : {&dialog->strokeBox(), &dialog->fillBox(), &dialog->gradientBox(), &dialog->twoColorBox()})
      selected += box->isSelected() ? '1' : '0';
    for (IWindow* control : std::initializer_list<IWindow*>{
             &dialog->brushButton(), &dialog->strokeColorButton(), &dialog->fillColorButton(), &dialog->gradientBox(),
             &dialog->twoColorBox(), &dialog->secondColorButton()})
      enabled += control->isEnabled() ? '1' : '0';
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(enabled, c.enabled);
  }
}

TEST_F(PathPropDialogTest, SwatchesShowTheLowBytesAndFollowOnlyAnAcceptedChoice) {
  // A 16-bit picture's colour: each component's low byte shows.
  path->strokeColor = PixelColor{0x1234, 0x5678, 0x9ABC, 0xFFFF};
  path->fillOn = 1;
  auto dialog = open();
  dialog->show();
  processEvents();
  EXPECT_EQ(middleOf(dialog->strokeSwatch()), IColor(0xBC, 0x78, 0x34));
  // The fill and second swatches sit on the other page, which has to be turned up and painted
  // before it can be grabbed.
  dialog->notebook().turnToPage(1);
  processEvents();
  EXPECT_EQ(middleOf(dialog->fillSwatch()), IColor(6, 5, 4));
  EXPECT_EQ(middleOf(dialog->secondSwatch()), IColor(9, 8, 7));

  // Calls the dialog's method directly, without the button, and answers the picker with Cancel:
  // neither the colour nor the swatch may change.
  answerPicker(std::nullopt, [&] { dialog->chooseColor(PathProp::kFillColorButtonId); });
  EXPECT_EQ(dialog->fillColor(), kFill);
  processEvents();
  EXPECT_EQ(middleOf(dialog->fillSwatch()), IColor(6, 5, 4));

  const PixelColor chosen{10, 20, 30, 40};
  answerPicker(chosen, [&] { dialog->fillColorButton().click(); });
  EXPECT_EQ(dialog->fillColor(), chosen);
  processEvents();
  EXPECT_EQ(middleOf(dialog->fillSwatch()), IColor(30, 20, 10));
  // A choice for the fill must leave the two other colours as they were.
  EXPECT_EQ(dialog->gradientColor(), kSecond);
  EXPECT_EQ(dialog->strokeColor(), path->strokeColor);
  // Another id chooses nothing.
  dialog->chooseColor(PathProp::kBrushButtonId);
}

// The preview's middle row against the mask's: each pixel inverted, white
// beyond the mask.
void expectPreviewOf(IWindow& preview, BrushType type, uint32_t index) {
  const GrayScaleBitmap& mask = *theBrushContainer->getBrush(type, index, 255, false);
  const Screenshot shot = grab(preview);
  const int32_t w = mask.width(), h = mask.height();
  // Both sizes are halved separately and rounded down, just as the preview must do it. A mask 41
  // wide in a preview 100 wide starts at 50 - 20 = 30.
  const int32_t left = shot.width() / 2 - w / 2, bottom = shot.height() / 2 - h / 2;
  // Rows are stepped by the stride, which need not equal the width.
  const unsigned char* row = mask.bits() + std::size_t(h / 2) * mask.stride();
  for (int32_t x = 0; x < w; ++x) {
    // The mask holds strength, the preview shows ink: 255 becomes black and 0 becomes white.
    const uint8_t shown = uint8_t(255 - row[x]);
    EXPECT_EQ(shot.at(left + x, bottom + h / 2), IColor(shown, shown, shown)) << x;
  }
  // The pixels just outside the mask on both sides. The preview must therefore be wider than the
  // mask, or these reads fall outside it.
  EXPECT_EQ(shot.at(left - 1, bottom + h / 2), IColor(255, 255, 255));
  EXPECT_EQ(shot.at(left + w, bottom + h / 2), IColor(255, 255, 255));
  EXPECT_EQ(shot.at(left + w / 2, bottom + h / 2), IColor(0, 0, 0)) << "full strength in the middle";
}

TEST_F(PathPropDialogTest, BrushPreviewShowsTheMaskInvertedAndFollowsOnlyAnAcceptedBrush) {
  path->brushIndex = 40;
  auto dialog = open();
  dialog->show();
  processEvents();
  expectPreviewOf(dialog->brushPreview(), hardRound, 40);

  answer<BrushPicker>(
      BrushPicker::kFrameId,
      [](BrushPicker& picker) {
        // The picker is given another brush and then cancelled, so the dialog must not take over
        // the picker's state before it knows the result.
        picker.setBrush(softRound, 3);
        return false;
      },
      [&] { dialog->chooseBrush(); });
  EXPECT_EQ(dialog->brushType(), hardRound);
  EXPECT_EQ(dialog->brushIndex(), 40u);

  answer<BrushPicker>(
      BrushPicker::kFrameId,
      [](BrushPicker& picker) {
        picker.setBrush(hardRound, 80);
        return true;
      },
      [&] { dialog->brushButton().click(); });
  EXPECT_EQ(dialog->brushType(), hardRound);
  EXPECT_EQ(dialog->brushIndex(), 80u);
  processEvents();
  expectPreviewOf(dialog->brushPreview(), hardRound, 80);
  EXPECT_EQ(path->brushIndex, 40) << "the path keeps its brush until OK";

  // The second bitmap set has no masks: an empty preview.
  path->brushType = bitmapSet2;
  path->brushIndex = 0;
  // A second dialog is needed, since the first took its brush when it was opened and doesn't
  // follow the path.
  auto empty = open();
  empty->show();
  processEvents();
  const Screenshot blank = grab(empty->brushPreview());
  // White pixels equal to the whole area means that nothing at all was drawn.
  EXPECT_EQ(blank.count(IColor(255, 255, 255), IRectangle(0, 0, blank.width(), blank.height())),
            blank.width() * blank.height());
}

TEST_F(PathPropDialogTest, SliderShowsTheNearestTickAndKeepsAStoredIntervalUntilMoved) {
  struct Case {
    int32_t stored;
    uint32_t tick;
  };
  // The slider has ticks 0 to 99. A stored 150 puts the arm on the last one, but the text still
  // says 150 and OK returns 150, because opening the dialog doesn't count as moving the arm.
  for (const Case c : {Case{0, 0}, Case{50, 50}, Case{150, 99}}) {
    SCOPED_TRACE(c.stored);
    path->drawInterval = c.stored;
    auto dialog = open();
    EXPECT_EQ(dialog->intervalSlider().numberOfTicks(), 100u);
    EXPECT_EQ(dialog->intervalSlider().armTickOffset(), c.tick);
    EXPECT_EQ(dialog->intervalValue().text(), IString(c.stored));
    EXPECT_EQ(run(*dialog, [&] { dialog->okButton().click(); }), 1u);
    EXPECT_EQ(dialog->values().drawInterval, c.stored);
  }
  // The first tick means 1: the interval never becomes 0.
  auto dialog = open();
  // Here the first number is the interval expected after the move and the second the tick. Tick 0
  // gives 1, while 42 and 99 stand for themselves.
  for (const Case c : {Case{1, 0}, Case{42, 42}, Case{99, 99}}) {
    dialog->intervalSlider().moveArmToTick(c.tick);
    EXPECT_EQ(dialog->drawInterval(), c.stored);
    EXPECT_EQ(dialog->intervalValue().text(), IString(c.stored));
  }
}

TEST_F(PathPropDialogTest, ResizingKeepsOkAndCancelCentredBelowTheNotebook) {
  auto dialog = open();
  EXPECT_EQ(dialog->client().size(), ISize(420, 400));
  const IRectangle frame = dialog->rect();
  const ISize desktop = IWindow::desktopSize();
  // The frame, not the client area, is centred on the desktop.
  EXPECT_EQ(frame.minX(), desktop.width() / 2 - frame.width() / 2);
  EXPECT_EQ(frame.minY(), desktop.height() / 2 - frame.height() / 2);
  dialog->show();
  // The first size is the one the dialog opens with, the second is odd in both directions and the
  // third is smaller. At a width of 601 the middle is rounded down to 300, which puts OK at 195
  // and Cancel at 305.
  for (const ISize size : {ISize(420, 400), ISize(601, 333), ISize(300, 250)}) {
    SCOPED_TRACE(size.width());
    dialog->sizeTo(dialog->frameRectFor(IRectangle(size)).size());
    processEvents();
    const ISize client = dialog->client().size();
    EXPECT_EQ(client, size);
    EXPECT_EQ(dialog->okButton().rect(), placedRect(client.width() / 2 - 105, 10, 100, 30));
    EXPECT_EQ(dialog->cancelButton().rect(), placedRect(client.width() / 2 + 5, 10, 100, 30));
    // The buttons reach from 10 to 40, so the notebook starting at 50 leaves a gap of 10 and takes
    // all the rest.
    EXPECT_EQ(dialog->notebook().rect(), IRectangle(0, 50, client.width(), client.height()));
  }
}

TEST_F(PathPropDialogTest, BothPagesOnScreenAndEveryHandlerDetachedAtTheEnd) {
  path->fillOn = 1;
  path->fillKind = 1;
  {
    // Closed in by a block, so that the dialog and its pages are gone before the recorder is
    // checked for handlers still attached.
    auto dialog = open();
    dialog->show();
    processEvents();
    EXPECT_EQ(dialog->notebook().pageCount(), 2u);
    grabToPng(*dialog, "path-prop-stroke");
    dialog->notebook().turnToPage(1);
    processEvents();
    grabToPng(*dialog, "path-prop-fill");
    EXPECT_EQ(dialog->strokeBox().text(), IString("Stroke"));
    EXPECT_EQ(dialog->secondColorButton().text(), IString("Second color..."));
  }
  EXPECT_TRUE(everyHandlerDetached(recorder));
}

TEST_F(PathPropDialogTest, AFailedPaintIsShownWithThePaintHandlersName) {
  auto dialog = open();
  dialog->show();
  // Paints once without trouble, so that the report below comes from the refresh alone.
  processEvents();
  const std::vector<std::string> shown = reportedWhileFailing("GpiDrawBits", [&] {
    // The refresh only asks for a paint; the events must be processed inside this function too,
    // while the drawing call is still made to fail.
    dialog->brushPreview().refresh();
    processEvents();
  });
  // Stops the test here if nothing was reported, since front() of an empty vector is undefined.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "PathPropPaintHandler::paintWindow(IPaintEvent&)");
}

}  // namespace
