// The tool bar in the main window: the buttons by sheet kind, clicks on
// the buttons and the small windows, hover and bubbles, and the pictures'
// notifications.
#include "panels/ToolBar.h"

#include <atomic>
#include <string>
#include <thread>

#include "ToolBarFixture.h"
#include "app/ImageFrame.h"
#include "imagestore/Sheet.h"
#include "picture/PictureNotifications.h"
#include "platform/ui/GuiThread.h"
#include "tests/picture/FakeTool.h"
#include "tools/Tool.h"

namespace {
const IColor kPale(204, 204, 204);
const IColor kPressedBack(176, 176, 176);
const IColor kHighlightBack(232, 232, 246);
const IColor kWhite(255, 255, 255);
// A point of every button cell away from the glyph: its background.
constexpr IPoint kCellBackground(2, 21);

const PixelColor kFore{10, 20, 200, 255};
const PixelColor kBack{30, 180, 40, 255};
const PixelColor kThird{220, 60, 70, 255};

IColor screen(const PixelColor& c) {
  return IColor(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green), static_cast<uint8_t>(c.blue));
}

IColor cellBackground(ToolButton& button) { return grab(button).at(kCellBackground.x(), kCellBackground.y()); }

void clickAt(IWindow& window, const IPoint& at, IMouseClickEvent::MouseAction action = IMouseClickEvent::click,
             IMouseClickEvent::MouseButton button = IMouseClickEvent::button1) {
  IMouseClickEvent event(&window, at, {}, button, action);
  window.dispatch(event);
}
}  // namespace

TEST_F(ToolBarTest, TheButtonsAreTheToolsOfTheActiveSheetsKindInListOrder) {
  build();
  EXPECT_EQ(bar().buttonCount(), 0u);
  EXPECT_EQ(bar().ownSize(), ISize(48, 112));
  EXPECT_EQ(bar().sheetKind(), 0);
  ASSERT_NE(currentTool, nullptr);
  EXPECT_EQ(currentTool->id, 6145u);

  Picture& picture = newPicture();
  const std::vector<uint32_t> raster = present(kRasterSet);
  EXPECT_EQ(buttonIds(), raster);
  EXPECT_EQ(raster.back(), 6168u);  // the hand tool comes last
  EXPECT_EQ(bar().ownSize(), sizeFor(raster.size()));
  // The set canvas needs what the tool bar says it needs.
  EXPECT_EQ(bar().requiredSize(), bar().ownSize());
  // Two columns, the first row at the top.
  const int32_t top = bar().buttonGrid().size().height();
  for (uint32_t i = 0; i < bar().buttonCount(); ++i) {
    const int32_t x = 24 * static_cast<int32_t>(i % 2), y = top - 24 * static_cast<int32_t>(i / 2 + 1);
    EXPECT_EQ(bar().buttonAt(i)->rect(), IRectangle(x, y, x + 24, y + 24)) << i;
  }
  EXPECT_EQ(ToolButton::pressedButton, bar().buttonAt(0));
  EXPECT_EQ(currentTool->id, 6145u);

  // The user's choice stays while the kind stays.
  ToolButton* pencil = bar().buttonAt(2);
  ASSERT_EQ(pencil->id(), 6146u);
  click(*pencil, IPoint(12, 12));
  picture.newSheet(nullptr, kRasterSheet);
  processEvents();
  EXPECT_EQ(bar().buttonAt(2), pencil);
  EXPECT_EQ(ToolButton::pressedButton, pencil);
  EXPECT_EQ(currentTool->id, 6146u);

  // A path sheet: the path tools, the arrow tool current.
  picture.newSheet(nullptr, kPathSheet);
  processEvents();
  const std::vector<uint32_t> paths = present(kPathSet);
  EXPECT_EQ(buttonIds(), paths);
  EXPECT_EQ(bar().sheetKind(), kPathSheet);
  EXPECT_EQ(bar().ownSize(), sizeFor(paths.size()));
  EXPECT_EQ(currentTool->id, 6167u);
  EXPECT_EQ(ToolButton::pressedButton, bar().buttonAt(0));

  // No picture: no buttons, no pressed one, the tool stays.
  window->switchPicture(nullptr);
  EXPECT_EQ(bar().buttonCount(), 0u);
  EXPECT_EQ(bar().sheetKind(), 0);
  EXPECT_EQ(bar().ownSize(), ISize(48, 112));
  EXPECT_EQ(ToolButton::pressedButton, nullptr);
  EXPECT_EQ(currentTool->id, 6167u);
}

TEST_F(ToolBarTest, ButtonOneChoosesTheToolAndButtonTwoOpensOrHidesItsPanel) {
  build();
  newPicture();
  ToolButton& brush = *bar().buttonAt(0);
  ToolButton& pencil = *bar().buttonAt(2);
  processEvents();
  grabToPng(*window, "ToolBarDocked");
  EXPECT_EQ(cellBackground(brush), kPressedBack);
  EXPECT_EQ(cellBackground(pencil), kPale);

  // Presses, releases and double clicks choose nothing.
  for (IMouseClickEvent::MouseAction action :
       {IMouseClickEvent::down, IMouseClickEvent::up, IMouseClickEvent::doubleClick})
    clickAt(pencil, IPoint(12, 12), action);
  EXPECT_EQ(currentTool->id, 6145u);

  click(pencil, IPoint(12, 12));
  processEvents();
  EXPECT_EQ(currentTool->id, 6146u);
  EXPECT_TRUE(pencil.isPressed());
  EXPECT_FALSE(brush.isPressed());
  EXPECT_EQ(cellBackground(brush), kPale);
  EXPECT_EQ(cellBackground(pencil), kPressedBack);

  // The colour-pick tool's panel.
  ToolButton* pick = nullptr;
  for (uint32_t i = 0; i < bar().buttonCount(); ++i)
    if (bar().buttonAt(i)->id() == 6150) pick = bar().buttonAt(i);
  ASSERT_NE(pick, nullptr);
  Tool& pickTool = *window->findTool(6150);
  EXPECT_EQ(pickTool.prop, nullptr);
  click(*pick, IPoint(12, 12), IMouseClickEvent::button2);
  processEvents();
  ASSERT_NE(pickTool.prop, nullptr);
  EXPECT_TRUE(pickTool.isToolPropVisible());
  click(*pick, IPoint(12, 12), IMouseClickEvent::button2);
  processEvents();
  EXPECT_FALSE(pickTool.isToolPropVisible());
  // The panel changes neither the tool nor the pressed button.
  EXPECT_EQ(currentTool->id, 6146u);
  EXPECT_EQ(ToolButton::pressedButton, &pencil);
}

TEST_F(ToolBarTest, TheColourWindowSwapsAboveAndPicksBelow) {
  build();
  struct Case {
    IPoint at;
    PixelColor fore, back, third;
    // The colour the picker opened with, if it opened.
    std::optional<PixelColor> picked;
  };
  const Case cases[] = {
      {{12, 24}, kBack, kFore, kThird, {}},   {{23, 35}, kBack, kFore, kThird, {}},
      {{11, 24}, kThird, kBack, kFore, {}},   {{35, 35}, kFore, kThird, kBack, {}},
      {{36, 35}, kThird, kBack, kFore, {}},   {{24, 36}, kThird, kBack, kFore, {}},
      {{0, 47}, kThird, kBack, kFore, {}},    {{15, 23}, kFore, kBack, kThird, kFore},
      {{16, 0}, kFore, kBack, kThird, kBack}, {{31, 12}, kFore, kBack, kThird, kBack},
      {{32, 0}, kFore, kBack, kThird, kThird},
      // Beside the window (while it holds the pointer): nothing.
      {{48, 30}, kFore, kBack, kThird, {}},   {{10, -1}, kFore, kBack, kThird, {}},
  };
  for (const Case& c : cases) {
    model.setForeColor(kFore);
    model.setBackColor(kBack);
    model.setThirdColor(kThird);
    window->picked.clear();
    clickAt(bar().colorWindow(), c.at);
    const std::string where = std::to_string(c.at.x()) + ", " + std::to_string(c.at.y());
    EXPECT_EQ(model.foreColor(), c.fore) << where;
    EXPECT_EQ(model.backColor(), c.back) << where;
    EXPECT_EQ(model.thirdColor(), c.third) << where;
    if (c.picked) {
      ASSERT_EQ(window->picked.size(), 1u) << where;
      EXPECT_EQ(window->picked[0], *c.picked) << where;
    } else {
      EXPECT_TRUE(window->picked.empty()) << where;
    }
  }
}

TEST_F(ToolBarTest, ADoubleClickPicksOnceAndTheColourWindowFollowsTheModel) {
  build();
  const PixelColor chosen{0, 0, 255, 255};
  window->pickAnswer = chosen;
  ICanvas& colors = bar().colorWindow();
  doubleClick(colors, IPoint(8, 10));
  processEvents();
  EXPECT_EQ(window->picked.size(), 1u);
  EXPECT_EQ(model.foreColor(), chosen);
  EXPECT_EQ(grab(colors).at(8, 10), screen(chosen));
  // The frame of each swatch.
  EXPECT_EQ(grab(colors).at(0, 10), IColor(0, 0, 0));

  // A colour set elsewhere shows as well.
  model.setBackColor(kBack);
  processEvents();
  EXPECT_EQ(grab(colors).at(24, 10), screen(kBack));
}

TEST_F(ToolBarTest, TheInterpolationWindowSetsTheOptionByThirds) {
  build();
  ICanvas& strip = bar().interpolationWindow();
  const struct {
    int32_t x;
    uint8_t option;
  } cases[] = {{0, 0}, {15, 0}, {16, 1}, {31, 1}, {32, 2}, {47, 2}};
  for (const auto& c : cases) {
    model.setInterpolation(c.option == 0 ? 2 : 0);
    clickAt(strip, IPoint(c.x, 8));
    processEvents();
    EXPECT_EQ(model.interpolation(), c.option) << c.x;
    // The strip of the option shows its third pressed.
    const Screenshot shot = grab(strip);
    for (int32_t third = 0; third < 3; ++third)
      EXPECT_EQ(shot.at(16 * third + 1, 14), third == c.option ? kPressedBack : kWhite) << c.x << " " << third;
  }
}

TEST_F(ToolBarTest, TheMaskSwitchSetsEveryOpenPictureOnEachClick) {
  build();
  Picture& first = newPicture();
  Picture& second = newPicture();
  ICanvas& mask = bar().maskSwitchWindow();
  clickAt(mask, IPoint(24, 12));
  processEvents();
  EXPECT_EQ(bar().maskSwitch(), 1);
  EXPECT_TRUE(model.toolLock());
  EXPECT_TRUE(first.maskMode());
  EXPECT_TRUE(second.maskMode());
  EXPECT_EQ(grab(mask).at(25, 21), kPressedBack);
  EXPECT_EQ(grab(mask).at(1, 21), kPale);

  // A click on the position in force sets the pictures again.
  first.setSelectionMode(false);
  clickAt(mask, IPoint(47, 0));
  EXPECT_TRUE(first.maskMode());
  // New pictures start in it.
  EXPECT_TRUE(newPicture().maskMode());

  clickAt(mask, IPoint(23, 12));
  processEvents();
  EXPECT_EQ(bar().maskSwitch(), 0);
  EXPECT_FALSE(model.toolLock());
  EXPECT_FALSE(second.maskMode());
  EXPECT_EQ(grab(mask).at(1, 21), kPressedBack);
}

TEST_F(ToolBarTest, AButtonHighlightsAndShowsItsBubbleAtAMoveAfterTheDelay) {
  build();
  newPicture();
  ToolButton& brush = *bar().buttonAt(0);
  ToolButton& pencil = *bar().buttonAt(2);
  processEvents();
  // Entered just before the counter wraps.
  setMsCountForTesting(0xFFFFFF00u);
  moveMouse(pencil, IPoint(5, 5));
  processEvents();
  EXPECT_TRUE(pencil.hasPointerCaptured());
  EXPECT_EQ(cellBackground(pencil), kHighlightBack);
  // 301 ms across the wrap count as 300: exactly the delay is not enough.
  advanceMsCountForTesting(301);
  moveMouse(pencil, IPoint(6, 5));
  EXPECT_EQ(pencil.bubble(), nullptr);
  // Resting without a move shows nothing.
  advanceMsCountForTesting(1);
  processEvents();
  EXPECT_EQ(pencil.bubble(), nullptr);
  moveMouse(pencil, IPoint(7, 5));
  ASSERT_NE(pencil.bubble(), nullptr);
  EXPECT_EQ(pencil.bubble()->text(), IString("Pencil"));
  EXPECT_TRUE(pencil.bubble()->isVisible());
  EXPECT_EQ(pencil.bubble()->position(), IWindow::mapPoint(IPoint(24, 24), &pencil, nullptr));

  // Leaving: the capture and the bubble go, the normal cell comes back.
  moveMouse(pencil, IPoint(5, -30));
  processEvents();
  EXPECT_FALSE(pencil.hasPointerCaptured());
  EXPECT_EQ(pencil.bubble(), nullptr);
  EXPECT_EQ(cellBackground(pencil), kPale);

  // The pressed button is never drawn highlighted.
  moveMouse(brush, IPoint(5, 5));
  processEvents();
  EXPECT_EQ(cellBackground(brush), kPressedBack);
  moveMouse(brush, IPoint(5, -30));
}

TEST_F(ToolBarTest, ASmallWindowShowsItsBubbleBesideThePointer) {
  build();
  ICanvas& colors = bar().colorWindow();
  BubbleHelp& bubble = *bar().bubbleOf(ToolBar::kColorWindowId);
  EXPECT_EQ(bubble.owner(), &colors);
  setMsCountForTesting(1000);
  moveMouse(colors, IPoint(5, 5));
  advanceMsCountForTesting(300);
  moveMouse(colors, IPoint(6, 5));
  EXPECT_FALSE(bubble.isVisible());
  advanceMsCountForTesting(1);
  moveMouse(colors, IPoint(7, 5));
  EXPECT_TRUE(bubble.isVisible());
  const IPoint pointer = IWindow::mapPoint(IPoint(7, 5), &colors, nullptr);
  EXPECT_EQ(bubble.position(), IPoint(pointer.x() + 10, pointer.y() + 10));
  moveMouse(colors, IPoint(7, 60));
  EXPECT_FALSE(bubble.isVisible());
  EXPECT_FALSE(colors.hasPointerCaptured());
}

TEST_F(ToolBarTest, OnlyTheActivePicturesSheetChangesRebuild) {
  build();
  Picture& first = newPicture();
  Picture& second = newPicture();
  ASSERT_EQ(window->activePicture(), &second);
  first.newSheet(nullptr, kPathSheet);
  processEvents();
  EXPECT_EQ(bar().sheetKind(), kRasterSheet);
  EXPECT_EQ(buttonIds(), present(kRasterSet));
  EXPECT_EQ(currentTool->id, 6145u);
  // Its frame coming forward brings its tools.
  window->frameAt(0)->activate();
  processEvents();
  EXPECT_EQ(window->activePicture(), &first);
  EXPECT_EQ(buttonIds(), present(kPathSet));
}

// A sheet change on another thread (as a job makes it): the buttons are
// rebuilt, and the new tool activated, on the GUI thread.
TEST_F(ToolBarTest, ASheetChangeOnAnotherThreadIsAnsweredOnTheGuiThread) {
  struct ThreadTool : FakeTool {
    using FakeTool::FakeTool;
    void activate() override { activatedOnGuiThread = isGuiThread(); }
    std::atomic<bool> activatedOnGuiThread{false};
  };
  ThreadTool* arrow = nullptr;
  build({[] { return std::make_unique<FakeTool>(6145); },
         [&] {
           auto tool = std::make_unique<ThreadTool>(6167);
           tool->sheets = kPathSheet;
           arrow = tool.get();
           return tool;
         }});
  Picture& picture = newPicture();
  ASSERT_EQ(buttonIds(), std::vector<uint32_t>{6145});
  std::atomic<bool> done{false};
  std::thread job([&] {
    picture.newSheet(nullptr, kPathSheet);
    done = true;
  });
  serveUntil([&] { return done.load(); });
  job.join();
  EXPECT_EQ(buttonIds(), std::vector<uint32_t>{6167});
  EXPECT_EQ(currentTool, arrow);
  EXPECT_TRUE(arrow->activatedOnGuiThread);
}
