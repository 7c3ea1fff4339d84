/*
 * Sends mouse, keyboard and timer events to the image window of a frame while a fake tool is
 * current, and checks what reaches the tool and what the window does itself. The fake's hooks
 * write each call into `calls`, which the tests compare with the input they sent. Some input is
 * injected with `drag` and `typeText`, the rest is dispatched straight to a window so that its
 * answer can be checked. The tool is made current after the main window is up and given back
 * before the frames and the window go.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/FrameFixture.h"
#include "tests/picture/FakeTool.h"

namespace {

struct Call {
  const char* what;
  FixedLocation location;
};

class ImageFrameInputTest : public FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    tool.down = [this](const FixedLocation& l, Picture&) { return log("down", l); };
    tool.move = [this](const FixedLocation& l, Picture&) { return log("move", l); };
    tool.up = [this](const FixedLocation& l, Picture&) { return log("up", l); };
    tool.repeat = [this](const FixedLocation& l, Picture&) { return log("repeat", l); };
    current = std::make_unique<CurrentTool>(tool);
  }
  void TearDown() override {
    current.reset();
    FrameTest::TearDown();
  }
  // Keeps the pointer `what` without copying the text, so callers pass string literals. The 0
  // becomes the tool's own answer.
  int32_t log(const char* what, const FixedLocation& location) {
    calls.push_back(Call{what, location});
    return 0;
  }
  static bool press(IWindow& window, IMouseClickEvent::MouseButton button, IMouseClickEvent::MouseAction action,
                    const IPoint& at = IPoint(5, 5)) {
    IMouseClickEvent event(&window, at, {}, button, action);
    return window.dispatch(event);
  }
  static bool key(IWindow& window, IKeyboardEvent::VirtualKey virtualKey, uint32_t character, IKeyState keys = {}) {
    IKeyboardEvent event(&window, virtualKey, character, false, keys);
    return window.dispatch(event);
  }

  // Declared before `current`, so it is destroyed after it even when TearDown has not run.
  FakeTool tool;
  std::unique_ptr<CurrentTool> current;
  std::vector<Call> calls;
};

TEST_F(ImageFrameInputTest, AStrokeReachesThePictureWithConvertedLocationsAndFlags) {
  ImageFrame& frame = addFrame(addPicture(ISize(64, 64)));
  IWindow& image = *frame.imageWindow();
  drag(image, IPoint(10, 20), IPoint(30, 40), IKeyState{true, false, false});
  processEvents();

  // A down, at least one move and an up; checked first because front() and back() need a filled
  // list.
  ASSERT_GE(calls.size(), 3u);
  // Locations are 16.16 fixed point and include the scroll offset: with no scrolling, x 10 arrives
  // as 10 * 65536 = 655360.
  const int32_t x0 = (10 + frame.scrollX()) << 16, y0 = (20 + frame.scrollY()) << 16;
  EXPECT_STREQ(calls.front().what, "down");
  EXPECT_EQ(calls.front().location.x, x0);
  EXPECT_EQ(calls.front().location.y, y0);
  EXPECT_EQ(calls.front().location.flags, 1);
  // 255 << 16, shifted by 16 bits like the coordinates.
  EXPECT_EQ(calls.front().location.pressure, 16711680);
  EXPECT_EQ(calls.front().location.zoom, 0x10000);
  // `i + 1 < size` leaves out the last entry, which is the up.
  for (std::size_t i = 1; i + 1 < calls.size(); ++i) EXPECT_STREQ(calls[i].what, "move");
  EXPECT_STREQ(calls.back().what, "up");
  EXPECT_EQ(calls.back().location.x, (30 + frame.scrollX()) << 16);
  EXPECT_EQ(calls.back().location.y, (40 + frame.scrollY()) << 16);
  EXPECT_EQ(calls.back().location.flags, 1);
  EXPECT_FALSE(image.hasPointerCaptured());
  // The last position is on show.
  EXPECT_STREQ(window->infoArea()->text().c_str(), positionText(calls.back().location).c_str());
}

TEST_F(ImageFrameInputTest, ButtonAnswersDuringAndOutsideAGesture) {
  ImageFrame& frame = addFrame(addPicture(ISize(64, 64)));
  IWindow& image = *frame.imageWindow();
  EXPECT_TRUE(press(image, IMouseClickEvent::button1, IMouseClickEvent::down));
  EXPECT_FALSE(press(image, IMouseClickEvent::button1, IMouseClickEvent::down));  // during the capture
  EXPECT_TRUE(press(image, IMouseClickEvent::button1, IMouseClickEvent::up));
  EXPECT_FALSE(press(image, IMouseClickEvent::button1, IMouseClickEvent::up));
  // One down and one up: the second down and the stray up were refused without reaching the tool.
  ASSERT_EQ(calls.size(), 2u);

  // Button 2 without a floating selection: the focus moves, nothing else.
  window->clientCanvas().setFocus();
  // The focus was put on the client canvas just before, so finding it on the image shows that the
  // refused click moved it.
  EXPECT_FALSE(press(image, IMouseClickEvent::button2, IMouseClickEvent::down));
  EXPECT_TRUE(image.hasFocus());
  EXPECT_FALSE(image.hasPointerCaptured());
  EXPECT_EQ(calls.size(), 2u);

  // The title bar swallows clicks only while the frame is maximized.
  IWindow* bar = frame.titleBarWindow();
  ASSERT_NE(bar, nullptr);
  // This frame is not maximized, so the title bar leaves the click alone.
  EXPECT_FALSE(press(*bar, IMouseClickEvent::button1, IMouseClickEvent::click));
}

TEST_F(ImageFrameInputTest, TheTimerRepeatsOnlyDuringAGestureAndOnlyItsOwnTicks) {
  ImageFrame& frame = addFrame(addPicture(ISize(64, 64)));
  IWindow& image = *frame.imageWindow();
  window->startTimer();
  // Ticks are built by hand with the window's timer id, so the test decides when one arrives.
  ITimerEvent tick(&image, window->timerId());
  EXPECT_FALSE(image.dispatch(tick));
  EXPECT_TRUE(press(image, IMouseClickEvent::button1, IMouseClickEvent::down));
  EXPECT_TRUE(image.dispatch(tick));
  ITimerEvent other(&image, window->timerId() + 1);
  EXPECT_FALSE(image.dispatch(other));
  window->stopTimer();
  // The down and one repeat: neither the tick before the press nor the one with a foreign id was
  // logged.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_STREQ(calls[1].what, "repeat");
  EXPECT_EQ(calls[1].location.flags, 0);
}

TEST_F(ImageFrameInputTest, ZoomCharactersAtTheEndsOfTheTableChangeNothing) {
  ImageFrame& frame = addFrame(addPicture(ISize(64, 64)));
  IWindow& image = *frame.imageWindow();
  // Index 16 is the upper end and 0 the lower; '=' goes to 8 from wherever the zoom stands, as
  // from 3.
  struct Case {
    uint8_t from;
    uint32_t character;
    uint8_t to;
  } cases[] = {{16, '+', 16}, {0, '-', 0}, {8, '=', 8}, {8, '+', 9}, {8, '-', 7}, {3, '=', 8}};
  for (const Case& c : cases) {
    frame.setZoom(c.from, true);
    // The character counts as handled even where the zoom cannot change.
    EXPECT_TRUE(key(image, IKeyboardEvent::noVirtualKey, c.character)) << char(c.character);
    EXPECT_EQ(frame.zoomIndex(), c.to) << int(c.from) << " " << char(c.character);
  }
  EXPECT_FALSE(key(image, IKeyboardEvent::noVirtualKey, 'a'));

  // Typed on the keyboard.
  frame.setZoom(8, true);
  image.setFocus();
  typeText(image, "+");
  processEvents();
  EXPECT_EQ(frame.zoomIndex(), 9);
}

TEST_F(ImageFrameInputTest, WithShiftOnlyEscIsHandledAndEscEndsTheGesture) {
  ImageFrame& frame = addFrame(addPicture(ISize(64, 64)));
  IWindow& image = *frame.imageWindow();
  const IKeyState shift{true, false, false};
  for (auto k : {IKeyboardEvent::home, IKeyboardEvent::end, IKeyboardEvent::pageUp, IKeyboardEvent::pageDown,
                 IKeyboardEvent::left, IKeyboardEvent::up})
    EXPECT_FALSE(key(image, k, 0, shift)) << k;
  EXPECT_TRUE(press(image, IMouseClickEvent::button1, IMouseClickEvent::down));
  // Shift does not block Esc: it is taken in mid-gesture, the capture ends and the focus stays.
  EXPECT_TRUE(key(image, IKeyboardEvent::esc, 0, shift));
  EXPECT_FALSE(image.hasPointerCaptured());
  EXPECT_TRUE(image.hasFocus());
}

TEST_F(ImageFrameInputTest, DraggingTheSizeGripBeyondTheWorkAreaClipsTheFrameThere) {
  ImageFrame& frame = addFrame(addPicture(ISize(64, 64)), ISize(300, 200));
  const IRectangle before = frame.rect();
  const int32_t workWidth = window->workArea().size().width();
  // The pointer goes 200 pixels past the work area's width and 30 down; y grows upward, so the
  // bottom edge moves and the top stays.
  drag(frame.sizeGrip(), IPoint(4, 4), IPoint(4 + workWidth + 200, 4 - 30));
  processEvents();
  const IRectangle after = frame.rect();
  EXPECT_EQ(after.maxX(), workWidth);
  EXPECT_EQ(after.minX(), before.minX());
  EXPECT_EQ(after.maxY(), before.maxY());
  // The frame was placed at y 10, so 10 - 30 = -20 is cut to 0.
  EXPECT_EQ(after.minY(), std::max(0, before.minY() - 30));
  EXPECT_FALSE(frame.sizeGrip().hasPointerCaptured());
  EXPECT_TRUE(calls.empty());
}

}  // namespace
