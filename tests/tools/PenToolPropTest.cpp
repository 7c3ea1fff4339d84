// The pen tools' panels, opened offscreen from their tools: what each shows
// and hides, the controls writing into the tool's fields, and those values
// in the next stroke of a document window.
#include "tools/PenToolProp.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/IResourceLibrary.h"
#include "platform/ui/IFrameWindow.h"
#include "tests/app/FrameFixture.h"
#include "tests/tools/ToolFixture.h"
#include "tools/AirBrushTool.h"
#include "tools/BlendTool.h"
#include "tools/DuplicateTool.h"
#include "tools/EraserTool.h"
#include "tools/LineDrawTool.h"
#include "tools/PencilTool.h"
#include "tools/SmudgeTool.h"

namespace {

// Every control of a pen panel.
const uint32_t kControls[] = {4777, 4778, 4779, 4780, 4774, 4775, 4776, 4771, 4772, 4773, 4768, 4769};

class PenToolPropTest : public ToolFixture {
protected:
  void SetUp() override {
    ToolFixture::SetUp();
    owner_ = std::make_unique<IFrameWindow>(IString("Main"), 4096, nullptr);
  }
  void TearDown() override {
    owner_.reset();
    ToolFixture::TearDown();
  }
  // The tool's panel, opened as the tool-bar button opens it.
  static PenToolProp& open(PenTool& tool, IWindow& owner) {
    tool.openToolProp(&owner, true);
    processEvents();
    auto* panel = dynamic_cast<PenToolProp*>(tool.prop);
    EXPECT_NE(panel, nullptr);
    return *panel;
  }

  std::unique_ptr<IFrameWindow> owner_;
};

TEST_F(PenToolPropTest, EachToolOpensItsPanelAtItsPlaceWithoutTheControlsItLacks) {
  struct Case {
    std::function<std::unique_ptr<PenTool>()> make;
    uint32_t panel;
    std::set<uint32_t> hidden;
    const char* screenshot;
  };
  const std::set<uint32_t> pressure{4777, 4778, 4779, 4780};
  const std::vector<Case> cases{
      {[] { return std::make_unique<BrushTool>(); }, 4736, {}, "brush-panel"},
      {[] { return std::make_unique<PencilTool>(); }, 4737, pressure, nullptr},
      {[] { return std::make_unique<AirBrushTool>(); }, 4738, {4779}, nullptr},
      {[] { return std::make_unique<LineDrawTool>(); }, 4739, pressure, nullptr},
      {[] { return std::make_unique<EraserTool>(); }, 4740, {}, nullptr},
      {[] { return std::make_unique<BlendTool>(); }, 4741, {}, "blend-panel"},
      {[] { return std::make_unique<SmudgeTool>(); }, 4742,
       {4777, 4778, 4779, 4780, 4774, 4775, 4776, 4768, 4769}, nullptr},
      {[] { return std::make_unique<DuplicateTool>(); }, 4743, {}, nullptr},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PenTool> tool = c.make();
    tool->propX = 340;
    tool->propY = 250;
    PenToolProp& panel = open(*tool, *owner_);
    EXPECT_EQ(panel.text(), userResourceLibrary().loadString(c.panel)) << c.panel;
    EXPECT_EQ(panel.position(), IPoint(340, 250)) << c.panel;
    EXPECT_EQ(panel.size(), ISize(300, 200)) << c.panel;
    EXPECT_TRUE(tool->isToolPropVisible()) << c.panel;
    for (uint32_t id : kControls) {
      ASSERT_NE(panel.control(id), nullptr) << id;
      EXPECT_EQ(panel.control(id)->isVisible(), !c.hidden.count(id)) << c.panel << " " << id;
    }
    // The fields as they stand.
    EXPECT_EQ(panel.intervalSlider.armPixelOffset(), uint32_t(tool->drawInterval)) << c.panel;
    EXPECT_EQ(panel.intervalValue.text(), IString(tool->drawInterval)) << c.panel;
    EXPECT_EQ(panel.transparencyValue.text(), "100") << c.panel;
    EXPECT_EQ(panel.pressNone.selectedIndex(), int32_t(tool->pressOption)) << c.panel;
    if (c.screenshot) grabToPng(panel, c.screenshot);
  }
}

TEST_F(PenToolPropTest, TheControlsWriteStraightIntoTheBrush) {
  BrushTool brush;
  brush.drawInterval = 0;
  brush.transparency = 70;
  brush.pressOption = PenTool::kPressOpacity;
  brush.drawType = 6;  // a mode the list does not offer
  PenToolProp& panel = open(brush, *owner_);
  EXPECT_EQ(panel.transparencySlider.armPixelOffset(), 70u);
  EXPECT_EQ(panel.transparencyValue.text(), "70");
  EXPECT_TRUE(panel.pressOpacity.isSelected());
  EXPECT_EQ(panel.drawTypeList.selection(), 0);
  EXPECT_EQ(panel.drawTypeList.count(), 7u);
  EXPECT_EQ(brush.drawType, 6);  // showing it changes nothing

  // Dragged to its right end and back to its left end: 0, which the
  // stroke takes as one pixel.
  drag(panel.intervalSlider, IPoint(4, 15), IPoint(159, 15));
  processEvents();
  EXPECT_EQ(brush.drawInterval, 100);
  EXPECT_EQ(panel.intervalValue.text(), "100");
  drag(panel.intervalSlider, IPoint(156, 15), IPoint(0, 15));
  processEvents();
  EXPECT_EQ(brush.drawInterval, 0);
  EXPECT_EQ(panel.intervalValue.text(), "0");
  panel.transparencySlider.moveArmToPixel(25);
  EXPECT_EQ(brush.transparency, 25);
  EXPECT_EQ(panel.transparencyValue.text(), "25");
  EXPECT_EQ(brush.drawInterval, 0);

  const uint8_t modes[] = {0, 4, 5, 7, 8, 9, 10};
  for (int32_t index = 6; index >= 0; --index) {
    panel.drawTypeList.select(index);
    EXPECT_EQ(brush.drawType, modes[index]) << index;
  }

  panel.pressSize.click();
  EXPECT_EQ(brush.pressOption, PenTool::kPressSize);
  panel.pressNone.click();
  EXPECT_EQ(brush.pressOption, PenTool::kPressNone);
  EXPECT_EQ(brush.transparency, 25);
}

TEST_F(PenToolPropTest, AStoredPressureOptionAboveTwoSelectsNoRadio) {
  AirBrushTool airBrush;
  airBrush.pressOption = 3;
  PenToolProp& panel = open(airBrush, *owner_);
  EXPECT_EQ(panel.pressNone.selectedIndex(), -1);
  // The air brush offers the first and third options.
  panel.pressOpacity.click();
  EXPECT_EQ(airBrush.pressOption, PenTool::kPressOpacity);
}

TEST_F(PenToolPropTest, TheBlendRadiusStaysFromZeroToTen) {
  BlendTool blend;
  blend.radius = 4;
  blend.openToolProp(owner_.get(), true);
  processEvents();
  auto* panel = dynamic_cast<BlendToolProp*>(blend.prop);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->radiusField.value(), 4);
  EXPECT_TRUE(panel->radiusField.isVisible());
  EXPECT_EQ(panel->radiusLabel.text(), userResourceLibrary().loadString(4874));

  panel->radiusField.spinTo(7);
  EXPECT_EQ(blend.radius, 7);
  panel->radiusField.spinTo(25);
  EXPECT_EQ(blend.radius, 10);
  panel->radiusField.spinTo(-3);
  EXPECT_EQ(blend.radius, 0);
  // Typed: a number beyond the range leaves the last one in it.
  panel->radiusField.setFocus();
  pressKey(panel->radiusField, IKeyboardEvent::backSpace);
  EXPECT_EQ(blend.radius, 0);
  typeText(panel->radiusField, "6");
  EXPECT_EQ(blend.radius, 6);
  typeText(panel->radiusField, "4");
  EXPECT_EQ(panel->radiusField.text(), "64");
  EXPECT_EQ(blend.radius, 6);
  // The sliders still reach the tool.
  panel->transparencySlider.moveArmToPixel(60);
  EXPECT_EQ(blend.transparency, 60);
}

TEST_F(PenToolPropTest, AClosedPanelIsBuiltAgainFromTheFields) {
  PencilTool pencil;
  PenToolProp& first = open(pencil, *owner_);
  first.transparencySlider.moveArmToPixel(30);
  first.sendSystemCommand(SC_CLOSE);
  EXPECT_EQ(pencil.prop, nullptr);
  pencil.transparency = 80;
  PenToolProp& second = open(pencil, *owner_);
  EXPECT_EQ(second.transparencySlider.armPixelOffset(), 80u);
  EXPECT_EQ(second.transparencyValue.text(), "80");
}

}  // namespace

namespace {

using PenToolPropInFrameTest = FrameTest;

TEST_F(PenToolPropInFrameTest, TheBrushPanelsValuesReachTheNextStroke) {
  Picture& picture = addPicture(ISize(120, 80));
  ImageFrame& frame = addFrame(picture);
  const PixelColor blank = sheetPixelAt(picture, 16, 40);
  // The main window makes the brush current; its panel opens from it.
  auto* brush = dynamic_cast<BrushTool*>(currentTool);
  ASSERT_NE(brush, nullptr);
  brush->brushIndex = 6;  // diameter 7, an 11-pixel mask
  brush->openToolProp(window.get(), true);
  processEvents();
  auto* panel = dynamic_cast<PenToolProp*>(brush->prop);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->owner(), window.get());
  panel->pressNone.click();
  panel->transparencySlider.moveArmToPixel(50);
  // A dab every mask width: gaps between the dabs.
  panel->intervalSlider.moveArmToPixel(100);
  model.setForeColor(PixelColor{40, 30, 220, 255});

  drag(frame.imageWindowObject(), IPoint(10, 40), IPoint(110, 40));
  processEvents();
  // Half strength over the clear sheet at a dab's centre; nothing between
  // two dabs.
  ASSERT_EQ(blank.alpha, 0u);
  const PixelColor dab = sheetPixelAt(picture, 21, 40);
  EXPECT_EQ(dab.red, 220u);
  EXPECT_NEAR(int(dab.alpha), 128, 2);
  EXPECT_EQ(sheetPixelAt(picture, 16, 40), blank);
  grabToPng(frame.imageWindowObject(), "brush-panel-stroke");
}

}  // namespace
