// The gradient and shape tools' panel, opened offscreen: the controls each
// tool's panel shows, their places and texts, and the fields they set.
#include "tools/GradationProp.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/IFrameWindow.h"
#include "tests/tools/ToolFixture.h"
#include "tools/GradationTool.h"

namespace {

using GradationPropTest = ToolFixture;

TEST_F(GradationPropTest, EachToolsPanelShowsOnlyItsOwnControls) {
  IFrameWindow owner(IString("Main"), 4096, nullptr);
  struct Case {
    // A factory rather than a tool, so that each tool is made when its case runs and is gone
    // before the next one.
    std::function<std::unique_ptr<GradationTool>()> make;
    const char* title;
    // AntiAlias, FillOutRange, Fill, OutLine, OutLineWidth.
    std::vector<bool> shown;
    const char* screenshot;
  };
  const Case cases[] = {
      {[] { return std::make_unique<HorizontalGrad>(); }, "Linear Gradient", {true, true, false, false, false},
       nullptr},
      {[] { return std::make_unique<RectGrad>(); }, "Rectangle Gradient", {false, true, false, true, true}, nullptr},
      {[] { return std::make_unique<CircleGrad>(); }, "Circle Gradient", {true, true, false, true, true},
       "circle-gradient-panel"},
      {[] { return std::make_unique<RectArea>(); }, "Rectangle", {false, false, true, true, true}, nullptr},
      {[] { return std::make_unique<CircleArea>(); }, "Ellipse", {true, false, true, true, true}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto tool = c.make();
    tool->openToolProp(&owner, true);
    processEvents();
    // Gives null if the tool opened a panel of another class, which the assertion then reports.
    auto* panel = dynamic_cast<GradationProp*>(tool->prop);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(), IString(c.title));
    // The order must match the columns of the table above, as the two lists are compared place by
    // place.
    const std::vector<bool> shown{panel->antiAliasBox.isVisible(), panel->fillOutRangeBox.isVisible(),
                                  panel->fillBox.isVisible(), panel->outLineBox.isVisible(),
                                  panel->outLineWidthField.isVisible()};
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(panel->drawTypeList.isVisible());
    EXPECT_TRUE(panel->drawTypeList.label.isVisible());
    if (c.screenshot) grabToPng(*panel, c.screenshot);
  }
}

TEST_F(GradationPropTest, ControlsShowTheToolsFieldsAndWriteThemBack) {
  // Declared before the tool, so it is destroyed after it and outlives the panel it owns.
  IFrameWindow owner(IString("Main"), 4096, nullptr);
  CircleArea tool;
  tool.antiAlias = 0;
  tool.fill = 1;
  tool.outLine = 0;
  tool.outLineWidth = 5;
  tool.drawType = 6;  // not in the list
  tool.openToolProp(&owner, true);
  auto& panel = static_cast<GradationProp&>(*tool.prop);
  EXPECT_FALSE(panel.antiAliasBox.isSelected());
  EXPECT_TRUE(panel.fillBox.isSelected());
  EXPECT_FALSE(panel.outLineBox.isSelected());
  EXPECT_EQ(panel.outLineWidthField.value(), 5);
  EXPECT_EQ(panel.outLineWidthField.lowerLimit(), 1);
  EXPECT_EQ(panel.outLineWidthField.upperLimit(), 100);
  // A draw type missing from the list shows as the first entry, but opening the panel must not
  // write that entry back: the tool keeps its 6.
  EXPECT_EQ(panel.drawTypeList.selection(), 0);
  EXPECT_EQ(tool.drawType, 6);
  EXPECT_EQ(panel.antiAliasBox.rect(), IRectangle(10, 100, 170, 120));
  // The two boxes can share one place because each tool in the test above shows exactly one of
  // them.
  EXPECT_EQ(panel.fillBox.rect(), panel.fillOutRangeBox.rect());
  EXPECT_EQ(panel.outLineWidthField.rect(), IRectangle(180, 40, 290, 60));
  EXPECT_EQ(panel.outLineBox.text(), IString("Outline"));
  EXPECT_EQ(panel.antiAliasBox.text(), IString("Anti-alias"));

  // Each click flips its box: anti-alias goes from 0 to 1, fill from 1 to 0 and outline from 0 to
  // 1.
  panel.antiAliasBox.click();
  panel.fillBox.click();
  panel.outLineBox.click();
  panel.outLineWidthField.spinTo(12);
  panel.drawTypeList.select(3);
  EXPECT_EQ(tool.antiAlias, 1);
  EXPECT_EQ(tool.fill, 0);
  EXPECT_EQ(tool.outLine, 1);
  EXPECT_EQ(tool.outLineWidth, 12);
  EXPECT_EQ(tool.drawType, 7);
  // Beyond the range the field keeps the last width within it.
  panel.outLineWidthField.spinTo(500);
  // 500 ends at the upper limit, 100, and not at the 12 set before.
  EXPECT_EQ(tool.outLineWidth, 100);

  // Closing deletes the panel; the next is built afresh from the fields.
  delete tool.prop;
  EXPECT_EQ(tool.prop, nullptr);
  tool.openToolProp(&owner, false);
  // The outline started at 0 and was switched on through the first panel, so a selected box shows
  // that the new panel reads the tool's present fields.
  EXPECT_TRUE(static_cast<GradationProp&>(*tool.prop).outLineBox.isSelected());
}

}  // namespace
