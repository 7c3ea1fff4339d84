#include "tools/HandTool.h"

#include <vector>

#include <gtest/gtest.h>

#include "tests/picture/Recorder.h"
#include "platform/ui/IFrameWindow.h"
#include "tests/tools/ToolFixture.h"
#include "tools/ToolProp.h"

namespace {

using HandToolTest = ToolFixture;

std::vector<uintptr_t> scrolls(const Recorder& recorder) {
  std::vector<uintptr_t> out;
  for (const auto& [id, data] : recorder.events)
    if (id == NotifyScroll) out.push_back(data);
  return out;
}

// Each move scrolls by the desktop distance since the last one, whatever
// the location says; a move to the same place sends nothing.
TEST_F(HandToolTest, ADragScrollsByThePointersDesktopMoves) {
  HandTool hand;
  EXPECT_EQ(theHandTool, &hand);
  auto p = blankPicture(32, 32);
  Recorder recorder;
  recorder.handleNotificationsFor(*p);
  movePointerTo(IPoint(100, 100));
  EXPECT_EQ(hand.buttonDown(at(5, 5), *p), 0);
  for (const IPoint& pointer : {IPoint(110, 95), IPoint(110, 95), IPoint(90, 120)}) {
    movePointerTo(pointer);
    EXPECT_EQ(hand.mouseMove(at(5, 5), *p), 0);
  }
  EXPECT_EQ(hand.buttonUp(at(5, 5), *p), 0);
  // The sum, (-10, 20), is the whole drag.
  EXPECT_EQ(scrolls(recorder), (std::vector<uintptr_t>{scrollEventData(10, -5), scrollEventData(-20, 25)}));
  EXPECT_FALSE(p->isDirty());

  // Beyond 16 bits a distance would wrap in the notification.
  recorder.events.clear();
  hand.lastPointer = IPoint(90 - 40000, 120 + 50000);
  hand.mouseMove(at(5, 5), *p);
  EXPECT_EQ(scrolls(recorder), std::vector<uintptr_t>{scrollEventData(32767, -32767)});
  recorder.stopHandlingNotificationsFor(*p);
}

// A plain panel: the title of its resource and no controls.
TEST_F(HandToolTest, ThePanelHasATitleAndNoControls) {
  IFrameWindow owner(IString("Main"), 4096, nullptr);
  HandTool tool;
  EXPECT_EQ(tool.sheetType(), kAnySheet);
  tool.openToolProp(&owner, true);
  ASSERT_NE(tool.prop, nullptr);
  EXPECT_EQ(tool.prop->text(), IString("Hand"));
  EXPECT_TRUE(tool.prop->client->children().empty());
  EXPECT_TRUE(tool.isToolPropVisible());
}

}  // namespace
