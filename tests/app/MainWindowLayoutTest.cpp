#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "platform/base/IException.h"
#include "platform/testing/UiTest.h"
#include "tests/app/PaneDoubles.h"
#include "tests/app/ProgramFolder.h"

namespace {

constexpr uint32_t kToggleToolBarFrame = 7810;
constexpr uint32_t kToggleSideFrame = 7811;

class MainWindowLayoutTest : public UiTest {
protected:
  void TearDown() override {
    window.reset();
    UiTest::TearDown();
  }
  MainWindow& build() {
    window = std::make_unique<MainWindow>(&model, panes, std::vector<ToolMaker>{});
    window->show();
    processEvents();
    return *window;
  }
  int32_t stored(const char* key) { return folder.settings().integerWithKey(key); }
  long journalCount(const std::string& entry) const {
    return std::count(panes.journal.begin(), panes.journal.end(), entry);
  }

  ProgramFolder folder;
  AppModel model;
  PanesDouble panes;
  std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowLayoutTest, MovingTheMainFrameChangesOnlyTheCornerAndSizingOnlyTheSize) {
  MainWindow& window = build();
  const ISize size = window.mainWindowRect().size();
  window.moveTo(IPoint(50, 60));
  processEvents();
  EXPECT_EQ(window.mainWindowRect(), IRectangle(IPoint(50, 60), size));
  window.sizeTo(ISize(700, 500));
  processEvents();
  EXPECT_EQ(window.mainWindowRect(), IRectangle(IPoint(50, 60), ISize(700, 500)));
  // The panes follow the client.
  EXPECT_EQ(panes.split->window().size(), window.clientCanvas().size());
  this->window.reset();
  EXPECT_EQ(stored("MainWindowPositionX"), 50);
  EXPECT_EQ(stored("MainWindowPositionY"), 60);
  EXPECT_EQ(stored("MainWindowWidth"), 700);
  EXPECT_EQ(stored("MainWindowHeight"), 500);
}

TEST_F(MainWindowLayoutTest, OnlyAClientCanvasWithAChildCountsItsResizeAsHandled) {
  MainWindow& window = build();
  const ISize size(640, 480);
  IResizeEvent client(&window.clientCanvas(), ISize(), size);
  EXPECT_TRUE(window.windowResize(client));
  EXPECT_EQ(panes.split->window().size(), size);
  ICanvas empty(MainWindow::kClientId, &window.workArea(), &window.workArea());
  IResizeEvent childless(&empty, ISize(), size);
  EXPECT_FALSE(window.windowResize(childless));
  IResizeEvent frame(&window, ISize(), ISize(900, 700));
  EXPECT_FALSE(window.windowResize(frame));
  IResizeEvent area(&window.workArea(), ISize(), size);
  EXPECT_FALSE(window.windowResize(area));
}

TEST_F(MainWindowLayoutTest, TheSideWindowMovesOutToItsOwnFrameAndBackToWhereItWas) {
  MainWindow& window = build();
  IWindow& side = panes.side->window();
  panes.journal.clear();
  window.sendCommand(kToggleSideFrame);
  processEvents();
  IFrameWindow* frame = window.sideFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->id(), MainWindow::kSideFrameId);
  EXPECT_EQ(frame->parent(), nullptr);
  EXPECT_EQ(frame->owner(), &window);
  EXPECT_TRUE(frame->isVisible());
  // The first time: at (100, 100), the client 350 x 500.
  EXPECT_EQ(frame->position(), IPoint(100, 100));
  ASSERT_NE(frame->client(), nullptr);
  EXPECT_EQ(frame->client()->id(), MainWindow::kClientId);
  EXPECT_EQ(frame->client()->size(), ISize(350, 500));
  EXPECT_EQ(side.parent(), frame->client());
  EXPECT_EQ(side.owner(), frame->client());
  EXPECT_EQ(side.rect(), IRectangle(ISize(350, 500)));
  EXPECT_EQ(panes.journal, (Journal{"side window undocked", "split window undocked"}));
  EXPECT_EQ(window.sideFrameIn(), 0);
  EXPECT_EQ(stored("SideFrameIn"), 0);
  EXPECT_EQ(window.sideFrameRect(), frame->rect());

  // The frame's moves and sizes are followed; the side window fills it.
  frame->moveTo(IPoint(220, 180));
  processEvents();
  EXPECT_EQ(window.sideFrameRect().bottomLeft(), IPoint(220, 180));
  frame->sizeTo(ISize(300, 450));
  processEvents();
  EXPECT_EQ(window.sideFrameRect(), IRectangle(220, 180, 520, 630));
  EXPECT_EQ(side.size(), frame->client()->size());

  panes.journal.clear();
  window.sendCommand(kToggleSideFrame);
  processEvents();
  EXPECT_EQ(window.sideFrame(), nullptr);
  EXPECT_EQ(side.parent(), &panes.split->window());
  EXPECT_EQ(side.owner(), &panes.split->window());
  EXPECT_EQ(side.siblingAbove(), &window.workArea());
  EXPECT_EQ(panes.journal, (Journal{"side window docked", "split window docked"}));
  EXPECT_EQ(window.sideFrameIn(), 1);
  EXPECT_EQ(stored("SideFrameIn"), 1);
  EXPECT_EQ(stored("SideFramePositionX"), 220);
  EXPECT_EQ(stored("SideFramePositionY"), 180);
  EXPECT_EQ(stored("SideFrameWidth"), 300);
  EXPECT_EQ(stored("SideFrameHeight"), 450);

  // Out again, it goes where it was last.
  window.sendCommand(kToggleSideFrame);
  ASSERT_NE(window.sideFrame(), nullptr);
  EXPECT_EQ(window.sideFrame()->rect(), IRectangle(220, 180, 520, 630));
}

// The settings cannot be written: the side window still docks, its keys
// held in memory, and nothing is raised then or at the exit.
TEST_F(MainWindowLayoutTest, UnwritableSettingsLeaveTheSideWindowDocking) {
  MainWindow& window = build();
  window.toggleSideFrame();
  ASSERT_NE(window.sideFrame(), nullptr);
  const std::string file = folder.settingsFile();
  ASSERT_EQ(std::remove(file.c_str()), 0);
  ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
  EXPECT_NO_THROW(window.toggleSideFrame());
  EXPECT_EQ(window.sideFrame(), nullptr);
  EXPECT_EQ(window.sideFrameIn(), 1);
  EXPECT_EQ(panes.side->window().parent(), &panes.split->window());
  this->window.reset();
  EXPECT_FALSE(AppModel::takeDestructionFailure());
  EXPECT_TRUE(IProfile::heldInMemory(IString(file.c_str())));
  EXPECT_EQ(rmdir(file.c_str()), 0) << "the folder is left empty";
  IProfile::forgetHeldFilesForTesting();
}

TEST_F(MainWindowLayoutTest, TheToolBarFrameIsMadeOnceAndReused) {
  MainWindow& window = build();
  IWindow& bar = panes.toolBar->window();
  ASSERT_TRUE(window.isAnExtension(&bar));
  EXPECT_EQ(window.toolBarStatus(), 1);
  EXPECT_EQ(window.toolBarFrame(), nullptr);

  window.sendCommand(kToggleToolBarFrame);
  ASSERT_NE(window.toolBarFrame(), nullptr);
  IWindow& frame = window.toolBarFrame()->window();
  EXPECT_FALSE(window.isAnExtension(&bar));
  EXPECT_EQ(bar.parent(), &frame);
  EXPECT_EQ(bar.size(), ToolBarDouble::kOwnSize);
  EXPECT_TRUE(frame.isVisible());
  EXPECT_EQ(window.toolBarStatus(), 0);

  window.sendCommand(kToggleToolBarFrame);
  EXPECT_TRUE(window.isAnExtension(&bar));
  EXPECT_EQ(bar.parent(), &window);
  EXPECT_EQ(bar.owner(), &window);
  EXPECT_EQ(bar.size().width(), ToolBarDouble::kOwnSize.width());
  EXPECT_FALSE(frame.isVisible());
  EXPECT_EQ(window.toolBarStatus(), 1);
  EXPECT_EQ(&window.toolBarFrame()->window(), &frame);
  window.sendCommand(kToggleToolBarFrame);
  EXPECT_EQ(&window.toolBarFrame()->window(), &frame);
  EXPECT_EQ(journalCount("make tool bar frame"), 1);
}

// With "ToolBarStatus" 0 the tool bar starts in its frame, shown with the
// main window.
TEST_F(MainWindowLayoutTest, AToolBarStatusOfZeroStartsTheToolBarInItsFrame) {
  folder.settings().addOrReplaceElementWithKey("ToolBarStatus", 0);
  MainWindow& window = build();
  ASSERT_NE(window.toolBarFrame(), nullptr);
  EXPECT_FALSE(window.isAnExtension(&panes.toolBar->window()));
  EXPECT_EQ(panes.toolBar->window().parent(), &window.toolBarFrame()->window());
  EXPECT_TRUE(window.toolBarFrame()->window().isVisible());
  window.sendCommand(kToggleToolBarFrame);
  EXPECT_TRUE(window.isAnExtension(&panes.toolBar->window()));
  EXPECT_EQ(journalCount("make tool bar frame"), 1);
}

}  // namespace
