// Bubble help on the offscreen desktop.
#include "panels/BubbleHelp.h"

#include <gtest/gtest.h>

#include "PanelsFixture.h"

namespace {
const IColor black(IColor::black);
const IColor yellow(255, 255, 0);

// Black pixels along the edge of the bubble's minimum size, and yellow ones
// just inside it.
int32_t framePixels(const Screenshot& shot, const ISize& size) {
  int32_t n = 0;
  for (int32_t x = 0; x < size.width(); ++x) n += (shot.at(x, 0) == black) + (shot.at(x, size.height() - 1) == black);
  for (int32_t y = 1; y + 1 < size.height(); ++y) n += (shot.at(0, y) == black) + (shot.at(size.width() - 1, y) == black);
  return n;
}
}  // namespace

using BubbleHelpTest = PanelsTest;

TEST_F(BubbleHelpTest, IsAYellowTextOnTheDesktopSizedToItsText) {
  // String 6664 of the library: "Untitled".
  BubbleHelp bubble(6664, owner.get());
  EXPECT_EQ(bubble.id(), 6664u);
  EXPECT_EQ(bubble.text(), IString("Untitled"));
  EXPECT_EQ(bubble.parent(), nullptr);
  EXPECT_EQ(bubble.owner(), owner.get());
  EXPECT_FALSE(bubble.isVisible());
  EXPECT_EQ(bubble.size(), bubble.minimumSize());
  EXPECT_GT(bubble.size().width(), 10);
  EXPECT_EQ(bubble.backgroundColor(), yellow);
}

TEST_F(BubbleHelpTest, ShowDrawsTheFrameEachTimeAndARepaintLosesIt) {
  BubbleHelp bubble(6664, owner.get());
  bubble.moveTo(IPoint(300, 240));
  bubble.show();
  processEvents();
  EXPECT_TRUE(bubble.isVisible());
  EXPECT_FALSE(bubble.hasFocus());
  EXPECT_EQ(bubble.position(), IPoint(300, 240));
  const ISize size = bubble.minimumSize();
  const int32_t edge = 2 * size.width() + 2 * (size.height() - 2);
  Screenshot shown = grab(bubble);
  grabToPng(bubble, "bubble-help");
  EXPECT_EQ(framePixels(shown, size), edge);
  EXPECT_EQ(shown.at(1, 1), yellow);
  // Showing a visible bubble draws the frame again.
  bubble.show();
  processEvents();
  EXPECT_EQ(framePixels(grab(bubble), size), edge);

  // A repaint shows text and background alone.
  bubble.refresh();
  processEvents();
  EXPECT_EQ(framePixels(grab(bubble), size), 0);

  // Hidden and shown again: the frame is back.
  bubble.hide();
  processEvents();
  EXPECT_FALSE(bubble.isVisible());
  bubble.show();
  processEvents();
  EXPECT_EQ(framePixels(grab(bubble), size), edge);
}

TEST_F(BubbleHelpTest, AMissingStringIsRefused) {
  EXPECT_THROW(BubbleHelp(65000, owner.get()), IAccessError);
}

TEST(BubbleHelpHoverTime, CountsAcrossTheCounterWrap) {
  struct Case {
    uint32_t now, start, expected;
  };
  const Case cases[] = {
      {1300, 1000, 300},
      {1000, 1000, 0},
      // Wrapped below the start: the modular distance less one.
      {5, 0xFFFFFFF0u, 20},
      {0, 0xFFFFFFFFu, 0},
      {300, 0xFFFFFF00u, 555},
  };
  for (const Case& c : cases) EXPECT_EQ(BubbleHelp::hoverTime(c.now, c.start), c.expected) << c.now << " " << c.start;
}
