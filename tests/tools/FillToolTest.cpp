// The fill tool on real pictures: the worker's order of work and of
// notifications, undo, the release that arrives while a fill starts, and a
// picture destroyed during a fill. Its panel, opened offscreen.
#include "tools/FillTool.h"

#include <algorithm>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "imagestore/PixelPainter.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IFrameWindow.h"
#include "tests/tools/ThreadRecorder.h"
#include "tests/tools/ToolFixture.h"

namespace {

class FillToolTest : public ToolFixture {
protected:
  // A press, a drag and the release, as the picture hands them on.
  static void pressDragRelease(Picture& picture) {
    EXPECT_EQ(picture.toolButtonDown(at(2, 1)), 0);
    EXPECT_EQ(picture.toolMouseMove(at(4, 3)), 0);
    EXPECT_EQ(picture.toolButtonUp(at(4, 3)), 0);
  }
  static bool allPixels(const Picture& picture, const PixelColor& colour) {
    // Stops at the first pixel that differs.
    for (int32_t y = 0; y < picture.size().height(); ++y)
      for (int32_t x = 0; x < picture.size().width(); ++x)
        if (!(sheetPixelAt(picture, x, y) == colour)) return false;
    return true;
  }
  // Waits for the fill, picture and tool.
  static void finish(Picture& picture, const FillTool& tool) {
    // Two waits are needed: the picture's jobs can be over while the tool still counts as filling,
    // so events are served until the tool's own state has cleared too.
    picture.waitForJobs();
    serveUntil([&] { return !tool.isFilling(); });
  }
};

// Needs no picture or fixture, as fillArea works on any PixelPainter. On an area of 3 by 2 the top
// row is y = 1, so the order starts at (2, 1) and ends at (0, 0). Mode and strength must arrive
// unchanged.
TEST(FillAreaTest, EveryPixelOnceFromTheTopRowDownAndFromTheRight) {
  struct Painter : PixelPainter {
    int32_t paintPixel(const IPoint& point, const PixelColor& color, uint8_t mode, uint32_t strength) override {
      points.push_back(point);
      EXPECT_EQ(color, (PixelColor{1, 2, 3, 255}));
      EXPECT_EQ(mode, 9);
      EXPECT_EQ(strength, 255u);
      return 1;
    }
    ISize paintSize() const override { return ISize(3, 2); }
    std::vector<IPoint> points;
  } painter;
  FillTool::fillArea(painter, PixelColor{1, 2, 3, 255}, 9, 255);
  EXPECT_EQ(painter.points, (std::vector<IPoint>{IPoint(2, 1), IPoint(1, 1), IPoint(0, 1), IPoint(2, 0),
                                                 IPoint(1, 0), IPoint(0, 0)}));
}

TEST_F(FillToolTest, TheReleaseFillsThePictureOnTheWorkerAsOneUndoStep) {
  auto picture = blankPicture(7, 5);
  const PixelColor blank = sheetPixelAt(*picture, 0, 0);
  ThreadRecorder recorder;
  recorder.handleNotificationsFor(*picture);
  model().setForeColor(PixelColor{10, 20, 30, 99});
  FillTool tool;
  CurrentTool current(tool);
  pressDragRelease(*picture);
  finish(*picture, tool);

  // Disable has to come before the painting and enable after the refresh.
  EXPECT_EQ(recorder.fromWorker(), (std::vector<std::string>{"NotifyDisable", "NotifyRefresh", "NotifyEnable"}));
  // Full strength whatever the colour's own alpha.
  EXPECT_TRUE(allPixels(*picture, PixelColor{10, 20, 30, 255}));
  EXPECT_EQ(tool.target, picture.get());
  EXPECT_TRUE(picture->isModified());

  // A single undo must restore all 35 pixels and leave nothing more to undo; a fill stored pixel
  // by pixel would fail here.
  picture->undo();
  EXPECT_TRUE(allPixels(*picture, blank)) << sheetPixelAt(*picture, 3, 3).alpha << " " << blank.alpha;
  EXPECT_FALSE(picture->canUndo());
  // The recorder is declared after the picture and so is destroyed first. Without this call the
  // picture's closing notification would go to an object already gone.
  recorder.stopHandlingNotificationsFor(*picture);
}

TEST_F(FillToolTest, TheNextFillComposesWithTheDrawType) {
  auto picture = blankPicture(4, 3);
  FillTool tool;
  CurrentTool current(tool);
  // PixelColor lists blue first: this is blue 10, green 20, red 30, which the checks at the end
  // rely on.
  model().setForeColor(PixelColor{10, 20, 30, 255});
  pressDragRelease(*picture);
  finish(*picture, tool);
  // The red component alone, over what the first fill left.
  tool.drawType = 8;
  model().setForeColor(PixelColor{200, 150, 220, 255});
  pressDragRelease(*picture);
  finish(*picture, tool);
  const PixelColor after = sheetPixelAt(*picture, 1, 1);
  // Asks just that red has changed, without fixing the composed value; green and blue must keep
  // the first fill's 20 and 10.
  EXPECT_NE(after.red, 30u);
  EXPECT_EQ(after.green, 20u);
  EXPECT_EQ(after.blue, 10u);
  EXPECT_EQ(after.alpha, 255u);
  EXPECT_TRUE(allPixels(*picture, after));
}

TEST_F(FillToolTest, InSelectionMaskModeTheReleaseDoesNothing) {
  auto picture = blankPicture(5, 5, true);
  ThreadRecorder recorder;
  recorder.handleNotificationsFor(*picture);
  FillTool tool;
  CurrentTool current(tool);
  // No finish follows, since no fill may have started.
  pressDragRelease(*picture);
  EXPECT_FALSE(tool.isFilling());
  EXPECT_EQ(tool.target, nullptr);
  EXPECT_TRUE(recorder.fromWorker().empty());
  recorder.stopHandlingNotificationsFor(*picture);
}

TEST_F(FillToolTest, AReleaseWhileTheFillStartsIsIgnored) {
  auto picture = blankPicture(6, 4);
  ThreadRecorder recorder;
  // The worker holds in its first step until the second release is over.
  std::promise<void> secondReleaseDone;
  // Shared because the hook is a std::function, which needs a copyable callable; a plain
  // std::future in the capture could not be copied.
  std::shared_future<void> released = secondReleaseDone.get_future().share();
  recorder.hook = [released](const std::string& id) {
    if (id == "NotifyDisable") released.wait();
  };
  recorder.handleNotificationsFor(*picture);
  model().setForeColor(PixelColor{0, 0, 255, 255});
  FillTool tool;
  CurrentTool current(tool);
  pressDragRelease(*picture);
  ASSERT_TRUE(tool.isFilling());
  // The worker is held in its first notification, so this release surely falls within the fill.
  // Had it started another, the recorder would list the three notifications twice.
  EXPECT_EQ(picture->toolButtonUp(at(1, 1)), 0);
  EXPECT_TRUE(tool.isFilling());
  // Must come before finish, or the worker would wait for the promise while this thread waits for
  // the worker.
  secondReleaseDone.set_value();
  finish(*picture, tool);

  EXPECT_EQ(recorder.fromWorker(), (std::vector<std::string>{"NotifyDisable", "NotifyRefresh", "NotifyEnable"}));
  EXPECT_TRUE(allPixels(*picture, PixelColor{0, 0, 255, 255}));
  recorder.stopHandlingNotificationsFor(*picture);
}

TEST_F(FillToolTest, DestroyingThePictureDuringAFillWaitsForTheWorker) {
  // 540,000 pixels, to give the worker enough to do that it is likely still painting when the
  // picture is destroyed.
  auto picture = blankPicture(900, 600);
  ThreadRecorder recorder;
  std::promise<void> started;
  recorder.hook = [&started](const std::string& id) {
    // A promise can be set once, so this hook relies on a single NotifyDisable.
    if (id == "NotifyDisable") started.set_value();
  };
  recorder.handleNotificationsFor(*picture);
  FillTool tool;
  CurrentTool current(tool);
  pressDragRelease(*picture);
  // Without this wait the picture could be destroyed before the worker had begun, and the test
  // would show nothing.
  started.get_future().wait();
  picture.reset();

  // The picture goes only once the worker has ended.
  const std::vector<std::string> seen = recorder.seen();
  // Both iterators point into the same copied list, so comparing them compares the order of the
  // events. The suffix marks what came from the worker thread.
  const auto enabled = std::find(seen.begin(), seen.end(), "NotifyEnable (worker)");
  const auto closed = std::find(seen.begin(), seen.end(), "NotifyClosePicture");
  ASSERT_NE(enabled, seen.end());
  ASSERT_NE(closed, seen.end());
  EXPECT_LT(enabled, closed);
  EXPECT_EQ(*(enabled - 1), "NotifyRefresh (worker)");
}

TEST_F(FillToolTest, ThePanelChoosesTheDrawType) {
  IFrameWindow owner(IString("Main"), 4096, nullptr);
  FillTool tool;
  tool.drawType = 9;
  tool.propX = 310;
  tool.propY = 280;
  tool.openToolProp(&owner, true);
  processEvents();
  auto* panel = dynamic_cast<FillToolProp*>(tool.prop);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->position(), IPoint(310, 280));
  // Places in the list are not draw type numbers: type 9 stands at place 5, and place 3 means type
  // 7.
  EXPECT_EQ(panel->drawTypeList.selection(), 5);
  EXPECT_TRUE(panel->drawTypeList.label.isVisible());
  panel->drawTypeList.select(3);
  EXPECT_EQ(tool.drawType, 7);
  grabToPng(*panel, "fill-panel");
}

}  // namespace
