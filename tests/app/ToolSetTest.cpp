/*
 * Checks which tool a MainWindow makes current, how selecting another moves the activation, and
 * how the tools are deleted, also when making one fails. The window gets a list of makers and
 * calls them itself. The logged tools write their activations, deactivations and deletion to the
 * fixture's log, so comparing one list of strings shows both what happened and in which order.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "platform/base/IException.h"
#include "platform/testing/UiTest.h"
#include "tests/app/ProgramFolder.h"
#include "tests/picture/FakeTool.h"

namespace {

// Every fake tool of a test tells the log when it is activated,
// deactivated or deleted.
struct LoggedTool : FakeTool {
  LoggedTool(uint32_t toolId, std::vector<std::string>& log) : FakeTool(toolId), log_(log) {}
  // This body runs before FakeTool is destroyed, so id can still be read.
  ~LoggedTool() override { log_.push_back("delete " + std::to_string(id)); }
  void activate() override {
    FakeTool::activate();
    log_.push_back("activate " + std::to_string(id));
  }
  void deactivate() override {
    FakeTool::deactivate();
    log_.push_back("deactivate " + std::to_string(id));
  }
  std::vector<std::string>& log_;
};

class ToolSetTest : public UiTest {
protected:
  // Gives back a function and makes no tool yet. It captures this, so it must not be called once
  // the fixture is gone.
  ToolMaker maker(uint32_t toolId) {
    return [this, toolId] { return std::make_unique<LoggedTool>(toolId, log); };
  }
  LoggedTool& at(MainWindow& window, uint32_t index) { return static_cast<LoggedTool&>(*window.toolAt(index)); }

  ProgramFolder folder;
  AppModel model;
  std::vector<std::string> log;
};

TEST_F(ToolSetTest, BrushToolIsCurrentAfterConstructionAndSelectionSwapsActivation) {
  {
    // 6145 stands second, so being current cannot come from being first in the list.
    MainWindow window(&model, {maker(6147), maker(6145), maker(6157)});
    ASSERT_EQ(window.toolCount(), 3u);
    EXPECT_EQ(window.toolAt(0)->id, 6147u);
    EXPECT_EQ(window.toolAt(3), nullptr);
    EXPECT_EQ(window.toolAt(64), nullptr);
    EXPECT_EQ(window.findTool(6157), window.toolAt(2));
    EXPECT_EQ(window.findTool(6169), nullptr);
    EXPECT_EQ(currentTool, window.toolAt(1));
    EXPECT_EQ(at(window, 1).activated, 1);
    EXPECT_EQ(log, std::vector<std::string>{"activate 6145"});

    log.clear();
    window.selectTool(6169);  // no tool has it
    window.selectTool(6145);  // already current
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(currentTool, window.toolAt(1));

    window.selectTool(6157);
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate 6145", "activate 6157"}));
    EXPECT_EQ(currentTool, window.toolAt(2));
    // Emptied so that only the window's end is logged below, where 6157 goes without a
    // deactivation.
    log.clear();
  }
  // The tools go in list order and none stays current.
  EXPECT_EQ(log, (std::vector<std::string>{"delete 6147", "delete 6145", "delete 6157"}));
  EXPECT_EQ(currentTool, nullptr);
}

TEST_F(ToolSetTest, WithoutABrushToolNoneIsCurrent) {
  MainWindow window(&model, {maker(6157)});
  EXPECT_EQ(currentTool, nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(ToolSetTest, AFailingToolDeletesTheToolsMadeSoFar) {
  ToolMaker failing = [] () -> std::unique_ptr<Tool> { throw IAccessError("no pointer"); };
  try {
    // The third maker throws, so the fourth is never called and 6157 does not appear in the log.
    // No activation of 6145 appears either: the failure comes before a tool is made current.
    MainWindow window(&model, {maker(6145), maker(6147), failing, maker(6157)});
    FAIL() << "the constructor passed";
  } catch (IAccessError& e) {
    ASSERT_GE(e.locationCount(), 1u);
    EXPECT_STREQ(e.locationAtIndex(e.locationCount() - 1).functionName, "MainWindow::MainWindow(AppModel*)");
  }
  EXPECT_EQ(log, (std::vector<std::string>{"delete 6145", "delete 6147"}));
  EXPECT_EQ(theMainWindow, nullptr);
  EXPECT_EQ(currentTool, nullptr);
}

}  // namespace
