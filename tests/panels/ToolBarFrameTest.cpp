// The tool bar's own frame: its place from the settings, its fit around
// the tool bar, and its place written at the end.
#include "panels/ToolBarFrame.h"

#include <optional>

#include "ToolBarFixture.h"
#include "imagestore/Sheet.h"

namespace {
// Follows the tool bar's frame from construction to destruction, first bare and then as part of
// the main window. A frame takes its place from two settings keys when it is built and has written
// both by the time it is gone, so each test ends the frame's life before reading the settings.
// Between those points the toggle command floats or docks the bar, and sheet changes resize it and
// the frame together.
constexpr uint32_t kToggleToolBarFrame = 7810;

using ToolBarFrameTest = ToolBarTest;

// Goes through the frame's own outer-to-client conversion, so border and title sizes stay out of
// the expected values.
ISize clientSize(const ToolBarFrame& frame) { return frame.clientRectFor(frame.rect()).size(); }
}  // namespace

TEST_F(ToolBarFrameTest, ItStartsWhereBothKeysSayAndWritesBothWhenItGoes) {
  struct Case {
    std::optional<int32_t> x, y;
    IPoint expected;
  };
  // One key alone counts as no position: x 300 without y starts at (0, 40), and that default then
  // replaces the lone 300.
  const Case cases[] = {
      {{}, {}, IPoint(0, 40)},
      {300, {}, IPoint(0, 40)},
      {{}, 200, IPoint(0, 40)},
      {300, 200, IPoint(300, 200)},
  };
  for (const Case& c : cases) {
    {
      IProfile settings = folder.settings();
      // The frame of the previous case wrote both keys, which would otherwise fill in the
      // coordinate this case leaves out.
      for (const char* key : {"ToolBarPositionX", "ToolBarPositionY"})
        if (settings.containsKeyName(key)) settings.deleteElementWithKey(key);
      if (c.x) settings.addOrReplaceElementWithKey("ToolBarPositionX", *c.x);
      if (c.y) settings.addOrReplaceElementWithKey("ToolBarPositionY", *c.y);
    }
    {
      ToolBarFrame frame(nullptr);
      EXPECT_EQ(frame.id(), ToolBarFrame::kFrameId);
      EXPECT_EQ(frame.text(), IString());
      EXPECT_FALSE(frame.isVisible());
      EXPECT_EQ(frame.toolBar(), nullptr);
      EXPECT_EQ(frame.storedPosition(), c.expected) << c.expected.x();
    }
    // Never moved: the place it started from.
    const IProfile settings = folder.settings();
    EXPECT_EQ(settings.integerWithKey("ToolBarPositionX"), c.expected.x());
    EXPECT_EQ(settings.integerWithKey("ToolBarPositionY"), c.expected.y());
  }
}

TEST_F(ToolBarFrameTest, TheFloatingFrameFitsTheToolBarAfterEveryRebuild) {
  build();
  Picture& picture = newPicture();
  // Taken before the toggle, so the comparisons below show that floating leaves the bar's wanted
  // size alone.
  const ISize raster = bar().ownSize();
  window->sendCommand(kToggleToolBarFrame);
  auto* frame = dynamic_cast<ToolBarFrame*>(window->toolBarFrame());
  ASSERT_NE(frame, nullptr);
  // Owned but without a parent: a top-level window that stays in front of the main one without
  // being clipped to it.
  EXPECT_EQ(frame->owner(), window.get());
  EXPECT_EQ(frame->parent(), nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(staysAbove(*frame, *window));
  EXPECT_EQ(frame->position(), IPoint(0, 40));
  EXPECT_EQ(bar().parent(), &frame->clientCanvas());
  EXPECT_EQ(bar().owner(), &frame->clientCanvas());
  EXPECT_EQ(bar().rect(), IRectangle(raster));
  EXPECT_EQ(clientSize(*frame), raster);

  picture.newSheet(nullptr, kPathSheet);
  processEvents();
  // The bar without buttons is 112 high; two rows of 24 for the path tools make 160.
  EXPECT_EQ(bar().ownSize(), ISize(48, 160));
  EXPECT_EQ(bar().rect(), IRectangle(ISize(48, 160)));
  EXPECT_EQ(frame->clientCanvas().rect(), IRectangle(ISize(48, 160)));
  EXPECT_EQ(clientSize(*frame), ISize(48, 160));
  // The arrow tool's button, pressed, at the top.
  EXPECT_EQ(grab(bar()).at(2, 157), IColor(176, 176, 176));
  // 157 less the grid's bottom 112 and the button's bottom 24 is 21, a background point of the
  // cell.
  EXPECT_EQ(grab(*frame).at(2, 157), IColor(176, 176, 176));
  EXPECT_EQ(bar().buttonAt(0)->rect(), IRectangle(0, 24, 24, 48));
  EXPECT_EQ(bar().buttonGrid().rect(), IRectangle(0, 112, 48, 160));
  grabToPng(*frame, "ToolBarFloatingPath");

  // Back on the raster sheet the buttons all fit again.
  picture.selectSheet(picture.getSheetAtIndex(0));
  processEvents();
  EXPECT_EQ(bar().ownSize(), raster);
  EXPECT_EQ(clientSize(*frame), raster);
  EXPECT_EQ(bar().rect(), IRectangle(raster));
}

TEST_F(ToolBarFrameTest, ItsPlaceIsKeptWhileDockedWrittenAtExitAndUsedAtTheNextStart) {
  build();
  window->sendCommand(kToggleToolBarFrame);
  auto* frame = dynamic_cast<ToolBarFrame*>(window->toolBarFrame());
  ASSERT_NE(frame, nullptr);
  frame->moveTo(IPoint(300, 250));
  processEvents();
  EXPECT_EQ(frame->storedPosition(), IPoint(300, 250));
  // Docked and out again: the same frame at the same place.
  window->sendCommand(kToggleToolBarFrame);
  window->sendCommand(kToggleToolBarFrame);
  EXPECT_EQ(window->toolBarFrame(), frame);
  EXPECT_EQ(frame->position(), IPoint(300, 250));

  // The frame pointer must not be used from here until it is fetched again from the rebuilt
  // window.
  window.reset();
  {
    const IProfile settings = folder.settings();
    EXPECT_EQ(settings.integerWithKey("ToolBarPositionX"), 300);
    EXPECT_EQ(settings.integerWithKey("ToolBarPositionY"), 250);
    // With this status the next start shows the frame without a toggle command.
    EXPECT_EQ(settings.integerWithKey("ToolBarStatus"), 0);
  }
  build();
  frame = dynamic_cast<ToolBarFrame*>(window->toolBarFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->position(), IPoint(300, 250));
  EXPECT_EQ(bar().parent(), &frame->clientCanvas());
  // No picture is open after the rebuild, so the bar has no button rows.
  EXPECT_EQ(clientSize(*frame), ISize(48, 112));
}
