#include "tools/ColorPickTool.h"

#include <gtest/gtest.h>

#include "platform/ui/IFrameWindow.h"
#include "tests/tools/ToolFixture.h"
#include "tools/ToolProp.h"

namespace {

using ColorPickToolTest = ToolFixture;

TEST_F(ColorPickToolTest, PicksTheVisibleColourOverWhite) {
  ColorPickTool picker;
  EXPECT_EQ(theColorPickTool, &picker);
  auto p = blankPicture(8, 8);
  p->setCurrentPixel(IPoint(2, 3), rgba(255, 0, 0, 128));
  p->setCurrentPixel(IPoint(5, 5), rgba(0, 0, 255, 255));
  p->setModified(false);
  model().setForeColor(rgba(1, 2, 3, 255));
  EXPECT_EQ(picker.buttonDown(at(2.7, 3.2), *p), 0);
  const PixelColor picked = model().foreColor();
  // Half-transparent red over white: between red and white.
  EXPECT_GE(picked.red, 254u);
  EXPECT_EQ(picked.green, picked.blue);
  EXPECT_GT(picked.green, 100u);
  EXPECT_LT(picked.green, 160u);
  // A drag picks at every move.
  EXPECT_EQ(picker.mouseMove(at(5, 5), *p), 0);
  PixelColor visible;
  p->getVisiblePixel(IPoint(5, 5), visible);
  EXPECT_EQ(model().foreColor(), visible);
  EXPECT_EQ(visible.red, 0u);
  EXPECT_FALSE(p->isModified());
}

// Outside the picture, which a drag with the button held reaches, and in
// selection-mask mode, nothing is read and the colour stays.
TEST_F(ColorPickToolTest, NothingOutsideThePictureOrInMaskMode) {
  ColorPickTool picker;
  const PixelColor kept = rgba(1, 2, 3, 255);
  struct Case {
    const char* name;
    bool maskMode;
    double x, y;
  };
  const Case cases[] = {
      {"left", false, -0.5, 3},   {"below", false, 3, -1},     {"right", false, 8, 3},
      {"above", false, 3, 8},     {"far away", false, 30000, -30000}, {"mask mode", true, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = blankPicture(8, 8, c.maskMode);
    p->setCurrentPixel(IPoint(3, 3), rgba(0, 200, 0, 255));
    model().setForeColor(kept);
    EXPECT_EQ(picker.buttonDown(at(c.x, c.y), *p), 0);
    EXPECT_EQ(picker.mouseMove(at(c.x, c.y), *p), 0);
    EXPECT_EQ(model().foreColor(), kept);
  }
}

// A plain panel: the title of its resource and no controls.
TEST_F(ColorPickToolTest, ThePanelHasATitleAndNoControls) {
  IFrameWindow owner(IString("Main"), 4096, nullptr);
  ColorPickTool tool;
  EXPECT_EQ(tool.sheetType(), kRasterSheet);
  tool.openToolProp(&owner, true);
  ASSERT_NE(tool.prop, nullptr);
  EXPECT_EQ(tool.prop->text(), IString("Color Pick"));
  EXPECT_TRUE(tool.prop->client->children().empty());
  EXPECT_TRUE(tool.isToolPropVisible());
}

}  // namespace
