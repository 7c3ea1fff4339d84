// The split window: its layout rule, collapse and expand, resizing, the
// bar's drag and grip, and its painting, on the offscreen platform.
#include "panels/SplitWindow.h"

#include <memory>

#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "platform/ui/ICanvas.h"

namespace {
constexpr int32_t kWidth = 600;
constexpr int32_t kHeight = 300;
constexpr IColor kLeftColor(255, 0, 0);
constexpr IColor kRightColor(0, 0, 255);

class SplitWindowTest : public PanelsTest {
protected:
  void SetUp() override {
    PanelsTest::SetUp();
    split = std::make_unique<SplitWindow>(SplitWindow::kWindowId, owner.get(), owner.get());
    split->moveSizeTo(IRectangle(ISize(kWidth, kHeight)));
    left = std::make_unique<ICanvas>(1, split.get(), split.get());
    right = std::make_unique<ICanvas>(2, split.get(), split.get());
    left->setBackgroundColor(kLeftColor);
    right->setBackgroundColor(kRightColor);
    processEvents();
  }
  void TearDown() override {
    right.reset();
    left.reset();
    split.reset();
    PanelsTest::TearDown();
  }
  int32_t gripY() const { return kHeight / 2; }

  std::unique_ptr<SplitWindow> split;
  std::unique_ptr<ICanvas> left;
  std::unique_ptr<ICanvas> right;
};

TEST_F(SplitWindowTest, TheLayoutRuleKeepsTheBarBetweenTheEdges) {
  struct Case {
    int32_t wanted;
    int32_t bar;
    IRectangle right;
    bool split;
  };
  const Case cases[] = {
      {240, 240, IRectangle(250, 0, 600, kHeight), true},
      // A right pane narrower than the bar begins within the last 10
      // pixels and is as wide as the window less the bar.
      {585, 585, IRectangle(595, 0, 1185, kHeight), true},
      {590, 590, IRectangle(600, 0, 1190, kHeight), false},
      {900, 590, IRectangle(600, 0, 1190, kHeight), false},
      // Past the left edge the bar stops at 0.
      {-50, 0, IRectangle(10, 0, 600, kHeight), true},
  };
  for (const Case& c : cases) {
    split->setSplitPosition(c.wanted);
    EXPECT_EQ(split->barPosition(), c.bar) << c.wanted;
    EXPECT_EQ(left->rect(), IRectangle(0, 0, c.bar, kHeight)) << c.wanted;
    EXPECT_EQ(right->rect(), c.right) << c.wanted;
    EXPECT_EQ(split->isSplit(), c.split) << c.wanted;
  }
}

TEST_F(SplitWindowTest, TheSamePositionLaysNothingOutAgainAndOneChildTakesItAll) {
  split->setSplitPosition(300);
  left->moveSizeTo(IRectangle(5, 5, 50, 50));
  split->setSplitPosition(300);
  EXPECT_EQ(left->rect(), IRectangle(5, 5, 50, 50));
  split->layoutDocked();
  EXPECT_EQ(left->rect(), IRectangle(0, 0, 300, kHeight));

  // With the side pane gone, the first child fills the window, also when
  // it grows; the bar is neither laid out nor painted.
  right.reset();
  EXPECT_FALSE(split->hasTwoChildren());
  split->setSplitPosition(100);
  EXPECT_EQ(split->barPosition(), 300);
  split->layoutUndocked();
  EXPECT_EQ(left->rect(), IRectangle(ISize(kWidth, kHeight)));
  split->sizeTo(ISize(kWidth + 100, kHeight));
  processEvents();
  EXPECT_EQ(left->rect(), IRectangle(ISize(kWidth + 100, kHeight)));
  const Screenshot shot = grab(*split);
  EXPECT_EQ(shot.count(kLeftColor, IRectangle(0, 0, kWidth + 100, kHeight)), (kWidth + 100) * kHeight);
}

TEST_F(SplitWindowTest, CollapseRemembersTheBarAndExpandBringsItBack) {
  // Before any collapse the first position is the one to return to.
  split->setSplitPosition(240);
  split->expand();
  EXPECT_EQ(split->barPosition(), 240);
  split->setSplitPosition(350);
  split->setSplitPosition(kWidth);
  ASSERT_FALSE(split->isSplit());
  split->expand();
  EXPECT_EQ(split->barPosition(), 240);

  split->setSplitPosition(320);
  split->collapse();
  EXPECT_FALSE(split->isSplit());
  EXPECT_EQ(split->barPosition(), kWidth - SplitWindow::kBarWidth);
  EXPECT_EQ(split->rememberedPosition(), 320);
  // Collapsing again changes nothing.
  split->collapse();
  EXPECT_EQ(split->rememberedPosition(), 320);
  split->expand();
  EXPECT_EQ(split->barPosition(), 320);
  EXPECT_EQ(right->rect(), IRectangle(330, 0, kWidth, kHeight));
}

TEST_F(SplitWindowTest, AWiderWindowWidensTheLeftPaneAndTheRightKeepsItsWidth) {
  split->setSplitPosition(250);
  split->sizeTo(ISize(kWidth + 100, kHeight + 20));
  processEvents();
  EXPECT_EQ(split->barPosition(), 350);
  EXPECT_EQ(left->rect(), IRectangle(0, 0, 350, kHeight + 20));
  EXPECT_EQ(right->rect(), IRectangle(360, 0, kWidth + 100, kHeight + 20));
  // Narrower than the right pane: the bar stops at the left edge.
  split->sizeTo(ISize(200, kHeight));
  processEvents();
  EXPECT_EQ(split->barPosition(), 0);
  EXPECT_TRUE(split->isSplit());
}

TEST_F(SplitWindowTest, DraggingTheBarMovesItAndAReleaseAnywhereEndsTheDrag) {
  split->setSplitPosition(250);
  pressMouse(*split, IPoint(252, 20));
  EXPECT_TRUE(split->hasPointerCaptured());
  moveMouse(*split, IPoint(400, 20));
  releaseMouse(*split, IPoint(400, 20));
  processEvents();
  EXPECT_EQ(split->barPosition(), 395);
  EXPECT_EQ(left->size().width(), 395);
  EXPECT_FALSE(split->hasPointerCaptured());

  // Past the left edge the bar stops at 0, and the release there, away
  // from the bar, still ends the drag.
  pressMouse(*split, IPoint(400, 20));
  moveMouse(*split, IPoint(-80, 20));
  EXPECT_EQ(split->barPosition(), 0);
  releaseMouse(*split, IPoint(-80, 20));
  processEvents();
  EXPECT_FALSE(split->hasPointerCaptured());
  moveMouse(*split, IPoint(300, 20));
  EXPECT_EQ(split->barPosition(), 0);

  // Far to the right the pane goes out of sight.
  pressMouse(*split, IPoint(3, 20));
  moveMouse(*split, IPoint(kWidth + 200, 20));
  releaseMouse(*split, IPoint(kWidth + 200, 20));
  processEvents();
  EXPECT_EQ(split->barPosition(), kWidth - SplitWindow::kBarWidth);
  EXPECT_FALSE(split->isSplit());
}

TEST_F(SplitWindowTest, AClickOnTheGripTogglesAndAPressThereDragsNothing) {
  split->setSplitPosition(250);
  click(*split, IPoint(255, gripY()));
  processEvents();
  EXPECT_FALSE(split->isSplit());
  EXPECT_EQ(split->barPosition(), kWidth - SplitWindow::kBarWidth);
  click(*split, IPoint(kWidth - 5, gripY() + 29));
  processEvents();
  EXPECT_EQ(split->barPosition(), 250);

  pressMouse(*split, IPoint(255, gripY() - 30));
  EXPECT_FALSE(split->hasPointerCaptured());
  moveMouse(*split, IPoint(100, gripY()));
  releaseMouse(*split, IPoint(100, gripY()));
  processEvents();
  EXPECT_EQ(split->barPosition(), 250);
  // Other buttons leave the bar alone.
  click(*split, IPoint(255, gripY()), IMouseClickEvent::button2);
  processEvents();
  EXPECT_TRUE(split->isSplit());
}

TEST_F(SplitWindowTest, TheBarShowsItsGripOpenAndCollapsed) {
  split->setSplitPosition(250);
  processEvents();
  const Screenshot open = readPng(grabToPng(*split, "split-window-open").c_str());
  // The bar's light left column, then the grip's arrows between the panes.
  EXPECT_EQ(open.at(250, 10), IColor(244, 244, 244));
  EXPECT_EQ(open.at(249, 10), kLeftColor);
  EXPECT_EQ(open.at(260, 10), kRightColor);
  const IRectangle grip(250, gripY() - 30, 260, gripY() + 30);
  EXPECT_GT(open.count(IColor(0, 0, 0), grip), 0);
  split->collapse();
  processEvents();
  const Screenshot collapsed = readPng(grabToPng(*split, "split-window-collapsed").c_str());
  const IRectangle collapsedGrip(kWidth - 10, gripY() - 30, kWidth, gripY() + 30);
  EXPECT_EQ(collapsed.count(IColor(0, 0, 0), collapsedGrip), open.count(IColor(0, 0, 0), grip));
  // The end pieces point the other way.
  bool differs = false;
  for (int32_t y = gripY() - 30; y < gripY() - 20; ++y)
    for (int32_t x = 0; x < 10; ++x) differs |= open.at(250 + x, y) != collapsed.at(kWidth - 10 + x, y);
  EXPECT_TRUE(differs);
}

}  // namespace
