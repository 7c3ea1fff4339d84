/*
 * Takes a tool's property panel through its life: no panel after construction, then opening,
 * hiding, showing again, moving, closing, and deletion along with the tool. The tests look at the
 * tool's own fields (prop, propX, propY) next to the panel window, because the place has to
 * outlive the window: a move is stored in the tool, and a panel opened later starts from there.
 * The owner frame is made anew for each test.
 */
#include "tools/Tool.h"

#include <memory>

#include <gtest/gtest.h>

#include "platform/base/IException.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IFrameWindow.h"
#include "tests/picture/FakeTool.h"
#include "tools/ToolProp.h"

namespace {

class ToolTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    owner_ = std::make_unique<IFrameWindow>(IString("Main"), 4096, nullptr);
  }
  void TearDown() override {
    // The frame goes first, in the reverse order of SetUp, while what the base class set up still
    // stands.
    owner_.reset();
    UiTest::TearDown();
  }
  // What a button-2 click on the tool's tool-bar button asks for.
  static void toggle(Tool& tool, IWindow& owner) { tool.openToolProp(&owner, !tool.isToolPropVisible()); }

  std::unique_ptr<IFrameWindow> owner_;
};

TEST_F(ToolTest, ConstructionLoadsThePointerAndPlacesThePanelAtTheStart) {
  FakeTool tool(6157);
  EXPECT_EQ(tool.id, 6157u);
  EXPECT_NE(tool.pointer, nullptr);
  EXPECT_EQ(tool.prop, nullptr);
  EXPECT_EQ(tool.propX, 300);
  EXPECT_EQ(tool.propY, 300);
  EXPECT_FALSE(tool.isToolPropVisible());
  tool.showToolProp(true);  // without a panel: nothing
  EXPECT_EQ(tool.prop, nullptr);

  EXPECT_THROW(FakeTool(6145, 6499), IAccessError);
}

TEST_F(ToolTest, SecondRequestHidesThePanelAndThirdShowsItAtTheSamePlace) {
  FakeTool tool;
  toggle(tool, *owner_);
  ToolProp* panel = tool.prop;
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(tool.isToolPropVisible());
  EXPECT_EQ(panel->position(), IPoint(300, 300));
  EXPECT_EQ(panel->owner(), owner_.get());
  ASSERT_NE(panel->client, nullptr);
  EXPECT_EQ(panel->client->id(), ToolProp::kClientId);
  EXPECT_EQ(panel->client->backgroundColor(), IColor(204, 204, 204));
  EXPECT_EQ(panel->tool, &tool);

  // Hiding keeps the window: prop is still the same pointer, and the third request shows that
  // window instead of making another.
  toggle(tool, *owner_);
  EXPECT_EQ(tool.prop, panel);
  EXPECT_FALSE(tool.isToolPropVisible());

  toggle(tool, *owner_);
  EXPECT_EQ(tool.prop, panel);
  EXPECT_TRUE(tool.isToolPropVisible());
  EXPECT_EQ(panel->position(), IPoint(300, 300));
}

TEST_F(ToolTest, ClosedPanelReopensWhereItWasLastMoved) {
  FakeTool tool;
  tool.openToolProp(owner_.get(), true);
  tool.prop->moveTo(IPoint(420, 160));
  // The queue is run before propX and propY are read, so a move reported through an event has
  // arrived by then.
  processEvents();
  EXPECT_EQ(tool.propX, 420);
  EXPECT_EQ(tool.propY, 160);

  // The handle is taken while the panel exists. After the close prop is null, and looking up the
  // handle shows that the window is gone without touching its object.
  IWindowHandle closed = tool.prop->handle();
  tool.prop->sendSystemCommand(SC_CLOSE);
  EXPECT_EQ(tool.prop, nullptr);
  EXPECT_EQ(IWindow::windowWithHandle(closed), nullptr);

  tool.openToolProp(owner_.get(), true);
  ASSERT_NE(tool.prop, nullptr);
  EXPECT_EQ(tool.prop->position(), IPoint(420, 160));

  // A new run of the program starts at the default place again.
  FakeTool restarted;
  restarted.openToolProp(owner_.get(), true);
  EXPECT_EQ(restarted.prop->position(), IPoint(300, 300));
}

TEST_F(ToolTest, DeletingTheToolDeletesItsOpenPanel) {
  auto tool = std::make_unique<FakeTool>();
  tool->openToolProp(owner_.get(), true);
  IWindowHandle panel = tool->prop->handle();
  tool.reset();
  EXPECT_EQ(IWindow::windowWithHandle(panel), nullptr);
}

}  // namespace
