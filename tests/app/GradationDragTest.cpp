// The gradient and shape tools in a document window: a drag by injected
// mouse input renders on the tool's thread and shows in the window, and
// the rubber band drawn twice leaves the window as it was.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/ui/GuiThread.h"
#include "tests/app/FrameFixture.h"
#include "tools/GradationTool.h"

namespace {

bool near(const IColor& shown, int red, int green, int blue) {
  return std::abs(shown.redMix() - red) <= 2 && std::abs(shown.greenMix() - green) <= 2 &&
         std::abs(shown.blueMix() - blue) <= 2;
}

using GradationDragTest = FrameTest;

TEST_F(GradationDragTest, ADraggedGradientIsRenderedAndShownWithNoBandLeft) {
  Picture& picture = addPicture(ISize(120, 80));
  ImageFrame& frame = addFrame(picture);
  frame.activate();
  window->selectTool(HorizontalGrad::kId);
  auto* tool = dynamic_cast<HorizontalGrad*>(currentTool);
  ASSERT_NE(tool, nullptr);
  tool->fillOutRange = 1;
  model.setForeColor(PixelColor{0, 0, 255, 255});
  model.setBackColor(PixelColor{255, 0, 0, 255});
  Window& image = frame.imageWindowObject();
  drag(image, IPoint(20, 40), IPoint(100, 40));
  picture.waitForJobs();
  serveUntil([&] { return !tool->isRendering(); });
  processEvents();
  EXPECT_TRUE(picture.canUndo());
  EXPECT_EQ(IPoint(tool->x0, tool->x1), IPoint(20, 100));

  const Screenshot shot = readPng(grabToPng(image, "linear-gradient-drag").c_str());
  EXPECT_TRUE(near(shot.at(10, 10), 255, 0, 0));
  EXPECT_TRUE(near(shot.at(110, 70), 0, 0, 255));
  const IColor middle = shot.at(60, 40);
  EXPECT_TRUE(near(middle, 127, 0, 127));
  // No trace of the band on its row: each column is of one colour.
  EXPECT_EQ(shot.at(60, 40), shot.at(60, 20));
}

TEST_F(GradationDragTest, TheBandsDrawnTwiceLeaveTheWindowAsItWas) {
  Picture& picture = addPicture(ISize(120, 80));
  ImageFrame& frame = addFrame(picture);
  frame.activate();
  ASSERT_EQ(window->activeImageFrame(), &frame);
  Window& image = frame.imageWindowObject();
  processEvents();
  const Screenshot before = grab(image);
  HorizontalGrad line;
  RectGrad box;
  CircleArea ellipse;
  for (GradationTool* tool : {static_cast<GradationTool*>(&line), static_cast<GradationTool*>(&box),
                              static_cast<GradationTool*>(&ellipse)}) {
    FixedLocation start{}, end{};
    start.x = 10 << 16;
    start.y = 10 << 16;
    end.x = 100 << 16;
    end.y = 60 << 16;
    tool->rubberBand(picture, start, end, 0);
    EXPECT_NE(grab(image), before);
    tool->rubberBand(picture, start, end, 0);
    EXPECT_EQ(grab(image), before);
  }
}

}  // namespace
