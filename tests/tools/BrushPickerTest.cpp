// The brush picker: its layout, the type buttons and the slider keeping the
// index valid for its type, the preview, and OK and Cancel.
#include "tools/BrushPicker.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/ToolFixture.h"

namespace {

// Gives each test a visible owner window for the picker. It is created after the base fixture's
// set-up and destroyed before the base's tear-down, so it exists only while that environment does.
class BrushPickerTest : public ToolFixture {
protected:
  void SetUp() override {
    ToolFixture::SetUp();
    owner_ = std::make_unique<IFrameWindow>("Main", 1, nullptr);
    owner_->moveSizeTo(IRectangle(100, 80, 901, 681));
    owner_->show();
  }
  void TearDown() override {
    owner_.reset();
    ToolFixture::TearDown();
  }

  std::unique_ptr<IFrameWindow> owner_;
};

bool noneSelected(BrushPicker& picker) {
  return !picker.hardButton().isSelected() && !picker.softButton().isSelected() &&
         !picker.bitmapButton().isSelected();
}

TEST_F(BrushPickerTest, OpensCentredWithTheGivenBrushAndNoTypeChosen) {
  BrushPicker picker(owner_.get());
  EXPECT_EQ(picker.text(), "Choose Brush");
  EXPECT_EQ(picker.size(), ISize(300, 280));
  const ISize desktop = IWindow::desktopSize();
  // Half of the 300 x 280 size is taken from the desktop's middle, so the picker is centred on the
  // desktop and not on its owner, which sits elsewhere.
  EXPECT_EQ(picker.position(), IPoint(desktop.width() / 2 - 150, desktop.height() / 2 - 140));
  EXPECT_EQ(picker.preview().rect(), placedRect(120, 110, 120, 120));
  EXPECT_EQ(picker.slider().rect(), placedRect(120, 50, 150, 50));
  EXPECT_EQ(picker.hardButton().text(), "Hard");
  EXPECT_EQ(picker.softButton().text(), "Soft");
  EXPECT_EQ(picker.bitmapButton().text(), "Bitmap");

  picker.setBrush(softRound, 60);
  // Round types have 99 ticks, offsets 0 to 98, and the arm's offset is the brush index itself.
  EXPECT_EQ(picker.slider().numberOfTicks(), 99u);
  EXPECT_EQ(picker.slider().armTickOffset(), 60u);
  EXPECT_EQ(picker.brushType(), softRound);
  EXPECT_EQ(picker.brushIndex(), 60u);
  // setBrush stores the type without selecting its radio button; only a click selects one.
  EXPECT_TRUE(noneSelected(picker));
}

TEST_F(BrushPickerTest, TheTypeButtonsKeepTheIndexInsideTheTypesRange) {
  BrushPicker picker(owner_.get());
  picker.setBrush(softRound, 60);
  struct Step {
    IRadioButton& (BrushPicker::*button)();
    BrushType type;
    uint32_t index;
    // The steps build on each other: the bitmap click cuts 60 to 31, and the round types then
    // start from 31, so the earlier 60 does not come back.
    uint32_t ticks;
  };
  // The bitmap set cuts the index to 31; the round types keep it.
  const Step steps[] = {{&BrushPicker::bitmapButton, bitmapSet1, 31, 32},
                        {&BrushPicker::hardButton, hardRound, 31, 99},
                        {&BrushPicker::softButton, softRound, 31, 99}};
  for (const Step& s : steps) {
    (picker.*s.button)().click();
    EXPECT_EQ(picker.brushType(), s.type);
    EXPECT_EQ(picker.brushIndex(), s.index);
    EXPECT_EQ(picker.slider().numberOfTicks(), s.ticks);
    EXPECT_EQ(picker.slider().armTickOffset(), s.index);
  }
  // The slider is the index; the largest round one is 98 (diameter 99).
  picker.slider().moveArmToTick(200);
  // Tick 200 is held at the last one, 98. The brush set itself accepts round index 99, but the
  // slider cannot reach it.
  EXPECT_EQ(picker.brushIndex(), 98u);
  picker.slider().moveArmToTick(7);
  EXPECT_EQ(picker.brushIndex(), 7u);
  EXPECT_EQ(picker.brushType(), softRound);

  // A bitmap brush handed in gets the bitmap slider; one beyond it its end.
  picker.setBrush(bitmapSet1, 40);
  EXPECT_EQ(picker.slider().numberOfTicks(), 32u);
  EXPECT_EQ(picker.brushIndex(), 31u);
  picker.setBrush(bitmapSet2, 5);
  EXPECT_EQ(picker.slider().numberOfTicks(), 32u);
  EXPECT_EQ(picker.brushIndex(), 5u);
}

TEST_F(BrushPickerTest, ThePreviewShowsTheMaskInvertedAndNothingForTheSecondBitmapSet) {
  BrushPicker picker(owner_.get());
  picker.setBrush(hardRound, 40);  // diameter 41, a 45-pixel mask
  picker.show();
  processEvents();
  // The mask is centred in the 120-pixel preview, so (60, 60) is full coverage, shown black. The
  // radius is about 20, which puts a point 22 pixels away outside the circle.
  Screenshot shot = grab(picker.preview());
  EXPECT_EQ(shot.at(60, 60), IColor(0, 0, 0));
  EXPECT_EQ(shot.at(60, 60 + 22), IColor(255, 255, 255)) << "outside the circle";
  EXPECT_EQ(shot.at(5, 5), IColor(255, 255, 255));
  grabToPng(picker, "brush-picker");

  // A mask without pixels does no harm: the preview is plain white.
  MessageBoxResponder boxes(1);
  picker.setBrush(bitmapSet2, 3);
  // The repaint is forced here, as the grab below must show the new brush and not the earlier
  // circle.
  picker.preview().refresh().flushPaint();
  shot = grab(picker.preview());
  EXPECT_EQ(shot.count(IColor(255, 255, 255), IRectangle(0, 0, 120, 120)), 120 * 120);
  // The set answers null for this brush, and the preview must cope without raising a message box.
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(BrushPickerTest, OkKeepsTheChoiceAndNeitherEndTouchesTheBrushSet) {
  // A brush unlike the one chosen below, so that any write from the picker to the set would show.
  brushes().setCurrentBrush(hardRound, 4, false);
  struct Case {
    const char* name;
    std::function<void(BrushPicker&)> end;
    uint32_t result;
  };
  const std::vector<Case> cases = {
      {"OK", [](BrushPicker& p) { p.okButton().click(); }, 1},
      {"Enter", [](BrushPicker&) { pressKeyInModalWindow(IKeyboardEvent::newLine); }, 1},
      {"Cancel", [](BrushPicker& p) { p.cancelButton().click(); }, 2},
      {"Escape", [](BrushPicker&) { pressKeyInModalWindow(IKeyboardEvent::esc); }, 2},
      {"the close box", [](BrushPicker& p) { p.sendSystemCommand(SC_CLOSE); }, 2},
  };
  for (const Case& c : cases) {
    BrushPicker picker(owner_.get());
    picker.setBrush(softRound, 60);
    // Queued before showModally, which does not return until the picker is ended; the choice and
    // the ending therefore run inside the modal loop. The captured references stay valid because
    // picker and c outlive that call.
    runWhenIdle([&] {
      picker.bitmapButton().click();
      picker.slider().moveArmToTick(9);
      c.end(picker);
    });
    // The result is 1 for OK and 2 for Cancel. The picker keeps the new choice, bitmapSet1 and 9,
    // after a cancel as well, so a caller must look at the result before using it.
    EXPECT_EQ(picker.showModally(), c.result) << c.name;
    EXPECT_EQ(picker.brushType(), bitmapSet1) << c.name;
    EXPECT_EQ(picker.brushIndex(), 9u) << c.name;
    EXPECT_EQ(brushes().currentType(), hardRound) << c.name;
    EXPECT_EQ(brushes().currentIndex(), 4u) << c.name;
  }
}

}  // namespace
