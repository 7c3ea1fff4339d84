/*
 * Feeds ImageInput mouse events and tablet packets and checks which tool calls result and what
 * location each one carries. The opening tests call the plain conversion functions; the later ones
 * share a fixture whose two tools append their down, move, up and repeat calls to a single list.
 * The tablet source, the current tool and the eraser tool are globals, so they have to be set
 * before an event is sent and cleared before the objects behind them go. Events are handed
 * straight to ImageInput, without the window's own dispatching.
 */
#include "app/ImageInput.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "picture/Picture.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/IFrameWindow.h"
#include "tests/app/ProgramFolder.h"
#include "tests/picture/FakeTool.h"
#include "tools/EraserSwitch.h"

namespace {

// The third field is the zoom as a 16.16 fraction: 3:4 gives 65536 * 3 / 4 = 49152, the 0xC000
// expected below. The product is taken in 64 bits and narrowed only after the division.
ImageView view(int32_t num, int32_t den, int32_t scrollX = 0, int32_t scrollY = 0) {
  return ImageView{num, den, static_cast<int32_t>(int64_t{65536} * num / den), scrollX, scrollY};
}

// The expected values follow (position + scroll) * 65536 * den / num. For 1:8 at 3 scrolled by 5
// that is 8 * 8 = 64 picture pixels, or 4194304. The scroll counts window pixels, so it is added
// before the zoom is undone.
TEST(ImageInputConversion, WindowPositionsBecomePicturePositions) {
  struct Case {
    int32_t num, den, position, scroll, expected;
  } cases[] = {
      {1, 1, 10, 0, 655360},
      {1, 1, 20, 0, 1310720},
      {1, 8, 3, 5, 4194304},           // picture column 64
      {3, 2, -1, 0, -43690},           // truncated toward zero
      {3, 4, 10, 0, 873813},           // 13.333
      {3, 2, 20000, 0, 873813333},     // the 32-bit product would overflow
      {8, 1, -7, -20000, -163897344},  // scrolled far to the left of the picture
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windowToPicture(c.position, c.scroll, view(c.num, c.den)), c.expected)
        << c.num << ":" << c.den << " at " << c.position << " scrolled " << c.scroll;
  }
  // A mouse has no pressure of its own, so it reports the fixed value 16711680, which is 255 <<
  // 16. The flags argument passes through unchanged.
  const FixedLocation location = mouseLocation(IPoint(10, 20), 5, view(3, 4));
  EXPECT_EQ(location.x, 873813);
  EXPECT_EQ(location.y, 1747626);
  EXPECT_EQ(location.pressure, 16711680);
  EXPECT_EQ(location.flags, 5);
  EXPECT_EQ(location.zoom, 0xC000);
}

// The text shows the upper 16 bits as a signed number, which rounds down and not toward zero:
// -32768 is -0.5 and appears as -1, where truncation would give 0.
TEST(ImageInputConversion, PositionTextShowsSigned16BitWholePixels) {
  struct Case {
    int32_t x, y;
    const char* text;
  } cases[] = {
      {688128, -32768, "10 x -1"},  // 10.5 and -0.5
      {-43690, 0, "-1 x 0"},
      {0x7FFFFFFF, static_cast<int32_t>(0x80000000u), "32767 x -32768"},
  };
  for (const Case& c : cases) {
    FixedLocation location;
    location.x = c.x;
    location.y = c.y;
    EXPECT_STREQ(positionText(location).c_str(), c.text);
  }
}

// The origin is at the bottom left, so the grip moves the right and bottom edges while left and
// top stay put. Dragging past a fixed edge swaps the two: with x -150 the right edge goes from 110
// to -40, the span becomes -40 to 10, and clipping leaves 0 to 10.
TEST(ImageInputConversion, SizeGripFollowsThePointerWithinTheWorkArea) {
  const IRectangle start(10, 50, 110, 150);
  const ISize workArea(300, 200);
  struct Case {
    IPoint delta;
    IRectangle expected;
  } cases[] = {
      {IPoint(500, 0), IRectangle(10, 50, 300, 150)},     // clipped at the right edge
      {IPoint(-30, -20), IRectangle(10, 30, 80, 150)},     // no minimum size
      {IPoint(-150, 0), IRectangle(0, 50, 10, 150)},       // over the left edge
      {IPoint(0, 150), IRectangle(10, 150, 110, 200)},     // over the top edge
      {IPoint(-500, -500), IRectangle(0, 0, 10, 150)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sizeGripRect(start, c.delta, workArea), c.expected) << c.delta.x() << ", " << c.delta.y();
  // A start lying wholly beyond the 300 wide work area has nothing left after clipping, and the
  // result is the empty rectangle.
  EXPECT_EQ(sizeGripRect(IRectangle(400, 50, 500, 150), IPoint(0, 0), workArea), IRectangle());
}

// A tablet whose next packet the test sets; its position is one desktop
// pixel a device unit.
class FakeTablet : public TabletSource {
public:
  // Being constructed is enough to become the global tablet source, and the destructor unregisters
  // it, so no pointer to a dead fake stays behind for the next test.
  FakeTablet() { setTabletSource(this); }
  ~FakeTablet() override { setTabletSource(nullptr); }
  // The packet is written for answers 0 and 1 only; with another answer the caller's packet keeps
  // what it held.
  int32_t query(TabletPacket* packet) override {
    if (answer == 0 || answer == 1) *packet = next;
    return answer;
  }
  // Sets position and pressure alone; flags and zoom stay as the caller had them.
  void toFixedLocation(FixedLocation& location, const TabletPacket& packet, const IPoint& origin) const override {
    location.x = (packet.x - origin.x()) * 65536;
    location.y = (packet.y - origin.y()) * 65536;
    location.pressure = packet.pressure;
  }
  // Starts from a cleared packet so nothing carries over from the previous call. The pressure, 1
  // << 23, differs from the mouse's 16711680, which lets a test tell which device a location came
  // from.
  void pen(uint32_t kind, uint32_t buttons, int32_t x = 0, int32_t y = 0) {
    answer = 0;
    next = TabletPacket{};
    next.cursorKind = kind;
    next.buttons = buttons;
    next.proximity = 1;
    next.x = x;
    next.y = y;
    next.pressure = 1 << 23;
  }
  // Neither 0 nor 1, so a test has no pen until it calls pen().
  int32_t answer = 10;
  TabletPacket next;
};

// The location is kept by value, since the tool gets it only by reference; the tool pointer tells
// eraser calls from brush calls.
struct Call {
  const char* what;
  const Tool* tool;
  FixedLocation location;
};

class ImageInputTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    frame_ = std::make_unique<IFrameWindow>(IString("Picture"), 4200, nullptr);
    frame_->moveSizeTo(IRectangle(100, 100, 400, 400));
    image_ = std::make_unique<ICanvas>(4135, frame_.get(), frame_.get(), IRectangle(0, 0, 200, 200));
    frame_->show();
    processEvents();
    picture_ = std::make_unique<Picture>(ISize(64, 64), 72, kColorMode8, false);
    input_ = std::make_unique<ImageInput>(*image_);
    record(brush_);
    record(eraser_);
    // This global points into the fixture, so TearDown has to reset it before the fixture dies.
    theEraserTool = &eraser_;
  }
  // Runs against the order of creation: the input was built on the canvas, and the canvas is a
  // child of the frame.
  void TearDown() override {
    theEraserTool = nullptr;
    input_.reset();
    picture_.reset();
    image_.reset();
    frame_.reset();
    UiTest::TearDown();
  }
  // The lambdas hold the tool by reference, which works because both tools are members of the
  // fixture and live as long as the lambdas stored in them.
  void record(FakeTool& tool) {
    tool.down = [this, &tool](const FixedLocation& l, Picture&) { return log(Call{"down", &tool, l}); };
    tool.move = [this, &tool](const FixedLocation& l, Picture&) { return log(Call{"move", &tool, l}); };
    tool.up = [this, &tool](const FixedLocation& l, Picture&) { return log(Call{"up", &tool, l}); };
    tool.repeat = [this, &tool](const FixedLocation& l, Picture&) { return log(Call{"repeat", &tool, l}); };
  }
  int32_t log(const Call& call) {
    calls.push_back(call);
    return 0;
  }
  // Reads view_ at the time of the call, so a test changes zoom or scroll by assigning view_
  // first.
  bool click(IMouseClickEvent::MouseButton button, IMouseClickEvent::MouseAction action, const IPoint& at,
             IKeyState keys = {}) {
    IMouseClickEvent event(image_.get(), at, keys, button, action);
    return input_->clicked(event, *picture_, view_);
  }
  void move(const IPoint& at, IKeyState keys = {}) {
    IMouseEvent event(IEvent::mouseMove, image_.get(), at, keys);
    input_->moved(event, *picture_, view_);
  }

  ProgramFolder folder;
  AppModel model;
  std::unique_ptr<IFrameWindow> frame_;
  std::unique_ptr<ICanvas> image_;
  std::unique_ptr<Picture> picture_;
  std::unique_ptr<ImageInput> input_;
  ImageView view_ = view(1, 1);
  FakeTool brush_{6145};
  FakeTool eraser_{6149};
  FakeTablet tablet;
  std::vector<Call> calls;
};

TEST_F(ImageInputTest, MouseStrokeReachesTheToolWithConvertedLocationsAndFlags) {
  CurrentTool current(brush_);
  // At 1:2 with scrollX 3 the press at (10, 20) lands on ((10 + 3) * 2, 20 * 2) = (26, 40). The
  // three key states count 1, 2 and 4 in the flags, so true, false, true gives 5.
  view_ = view(1, 2, 3, 0);
  EXPECT_TRUE(click(IMouseClickEvent::button1, IMouseClickEvent::down, IPoint(10, 20), IKeyState{true, false, true}));
  EXPECT_TRUE(image_->hasPointerCaptured());
  EXPECT_TRUE(image_->hasFocus());
  // A second press during the stroke reaches no tool.
  EXPECT_FALSE(click(IMouseClickEvent::button1, IMouseClickEvent::down, IPoint(11, 20)));
  move(IPoint(12, 21), IKeyState{false, true, false});
  EXPECT_TRUE(click(IMouseClickEvent::button1, IMouseClickEvent::click, IPoint(12, 21)));
  EXPECT_TRUE(click(IMouseClickEvent::button1, IMouseClickEvent::up, IPoint(13, -1)));
  EXPECT_FALSE(image_->hasPointerCaptured());
  EXPECT_FALSE(click(IMouseClickEvent::button1, IMouseClickEvent::up, IPoint(13, -1)));

  // The refused second press, the click action and the second release leave no entry, although the
  // click action answers true.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_STREQ(calls[0].what, "down");
  EXPECT_EQ(calls[0].location.x, 26 << 16);
  EXPECT_EQ(calls[0].location.y, 40 << 16);
  EXPECT_EQ(calls[0].location.flags, 5);
  EXPECT_EQ(calls[0].location.zoom, 0x8000);
  EXPECT_STREQ(calls[1].what, "move");
  EXPECT_EQ(calls[1].location.x, 30 << 16);
  EXPECT_EQ(calls[1].location.flags, 2);
  EXPECT_STREQ(calls[2].what, "up");
  EXPECT_EQ(calls[2].location.y, -2 << 16);  // outside the picture, not clamped
  EXPECT_EQ(input_->dragButton(), 0u);
}

TEST_F(ImageInputTest, SecondButtonWithoutFloatingSelectionMovesTheFocusOnly) {
  CurrentTool current(brush_);
  ICanvas other(4136, frame_.get(), frame_.get(), IRectangle(200, 0, 300, 100));
  // The focus is moved away first; otherwise the press could not be seen to bring it back.
  other.setFocus();
  ASSERT_FALSE(image_->hasFocus());
  EXPECT_FALSE(click(IMouseClickEvent::button2, IMouseClickEvent::down, IPoint(5, 5)));
  EXPECT_TRUE(image_->hasFocus());
  EXPECT_FALSE(image_->hasPointerCaptured());
  // The button is remembered even though the press was refused and nothing was captured.
  EXPECT_EQ(input_->dragButton(), 1u);
  EXPECT_FALSE(click(IMouseClickEvent::button3, IMouseClickEvent::down, IPoint(5, 5)));
  EXPECT_TRUE(calls.empty());
}

TEST_F(ImageInputTest, MouseClicksAreIgnoredWhileThePenIsNear) {
  CurrentTool current(brush_);
  // The pen has no button down here: being near is enough to silence the mouse.
  for (uint32_t kind : {1u, 4u, 8u}) {
    tablet.pen(kind, 0);
    EXPECT_FALSE(click(IMouseClickEvent::button1, IMouseClickEvent::down, IPoint(5, 5))) << kind;
  }
  tablet.pen(2, 0);  // not a tablet kind: the mouse counts
  EXPECT_TRUE(click(IMouseClickEvent::button1, IMouseClickEvent::down, IPoint(5, 5)));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_STREQ(calls[0].what, "down");
}

TEST_F(ImageInputTest, EraserEndSwitchesToTheEraserUntilLiftedOrCancelled) {
  CurrentTool current(brush_);
  view_ = view(1, 2, 4, 0);
  // Packets carry desktop positions, so the canvas origin is added to make the pen land at (6, 1)
  // inside it.
  const IPoint origin = IWindow::mapPoint(IPoint(0, 0), image_.get(), nullptr);
  tablet.pen(4, 1, origin.x() + 6, origin.y() + 1);
  // The event only prompts a look at the tablet; its own (0, 0) must not turn up in the location.
  move(IPoint(0, 0));
  EXPECT_EQ(currentTool, &eraser_);
  EXPECT_TRUE(eraserSwapActive);
  EXPECT_EQ(savedTool, &brush_);
  EXPECT_EQ(brush_.deactivated, 1);
  EXPECT_EQ(eraser_.activated, 1);
  EXPECT_TRUE(image_->hasPointerCaptured());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_STREQ(calls[0].what, "down");
  EXPECT_EQ(calls[0].tool, &eraser_);
  // The pen's own position: (6 + scrollX 4) zoomed pixels at 1:2.
  EXPECT_EQ(calls[0].location.x, 20 << 16);
  EXPECT_EQ(calls[0].location.y, 2 << 16);
  EXPECT_EQ(calls[0].location.pressure, 1 << 23);

  tablet.pen(4, 0, origin.x() + 6, origin.y() + 1);
  move(IPoint(0, 0));
  EXPECT_EQ(currentTool, &brush_);
  EXPECT_FALSE(eraserSwapActive);
  EXPECT_EQ(eraser_.deactivated, 1);
  EXPECT_EQ(brush_.activated, 1);
  EXPECT_FALSE(image_->hasPointerCaptured());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_STREQ(calls[1].what, "up");
  // The lift belongs to the tool that began the stroke, even though the brush is current again
  // afterwards.
  EXPECT_EQ(calls[1].tool, &eraser_);

  // Esc during a second eraser stroke gives the brush back at once.
  tablet.pen(4, 1);
  move(IPoint(0, 0));
  EXPECT_EQ(currentTool, &eraser_);
  input_->cancel(*picture_);
  EXPECT_EQ(currentTool, &brush_);
  EXPECT_FALSE(eraserSwapActive);
  EXPECT_FALSE(image_->hasPointerCaptured());

  // A stroke that lost the capture starts again with the pen still down;
  // the lift still gives the brush back.
  tablet.pen(4, 1);
  move(IPoint(0, 0));
  image_->releasePointer();
  move(IPoint(0, 0));
  // Had the restart saved the current tool again, savedTool would now be the eraser and the lift
  // could not return to the brush.
  EXPECT_EQ(savedTool, &brush_);
  tablet.pen(4, 0);
  move(IPoint(0, 0));
  EXPECT_EQ(currentTool, &brush_);

  // The pen's tip keeps the current tool.
  tablet.pen(1, 1);
  move(IPoint(0, 0));
  EXPECT_EQ(currentTool, &brush_);
  EXPECT_EQ(calls.back().tool, &brush_);
}

TEST_F(ImageInputTest, TicksRepeatOnlyDuringAGesture) {
  CurrentTool current(brush_);
  EXPECT_FALSE(input_->tick(*picture_, view_));
  EXPECT_TRUE(click(IMouseClickEvent::button1, IMouseClickEvent::down, IPoint(5, 5)));
  EXPECT_TRUE(input_->tick(*picture_, view_));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_STREQ(calls[1].what, "repeat");
  EXPECT_EQ(calls[1].location.flags, 0);
  EXPECT_EQ(calls[1].location.pressure, 16711680);

  // The library's answer 1 for a pen leaves the mouse alone.
  tablet.pen(1, 0);
  tablet.answer = 1;
  // The gesture is still running, so tick answers true, yet neither this tick nor the move below
  // adds a call.
  EXPECT_TRUE(input_->tick(*picture_, view_));
  move(IPoint(6, 6));
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ImageInputTest, PointerShapesFollowTheWindowUnderThePointer) {
  ICanvas client(kFrameClientId, frame_.get(), frame_.get());
  ICanvas grip(kSizeGripId, &client, &client);
  struct Case {
    bool withTool;
    uint32_t windowId;
    IWindow* via;
    bool toolPointer;
    IPointer shape;
  } cases[] = {
      {true, kImageWindowId, &client, true, IPointer::arrow},
      {true, kImageWindowId, image_.get(), false, IPointer::arrow},
      {true, kFrameClientId, &client, true, IPointer::arrow},
      {true, kSizeGripId, &client, false, IPointer::sizeDiagonal},
      {true, FID_TITLEBAR, frame_.get(), false, IPointer::arrow},
      {false, kImageWindowId, &client, false, IPointer::arrow},
      {false, kSizeGripId, &client, false, IPointer::arrow},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CurrentTool> current;
    // Lives for one round of the loop, so each case sets up its own current tool or clears it.
    if (c.withTool) current = std::make_unique<CurrentTool>(brush_);
    else currentTool = nullptr;
    IMousePointerEvent event(image_.get(), IPoint(1, 1), {});
    event.setRoute(c.windowId, c.via);
    // Starts as null so that a case without the tool's pointer shows that nothing was stored.
    HPOINTER stored = nullptr;
    chooseFramePointer(event, stored);
    EXPECT_TRUE(event.hasMousePointer());
    EXPECT_EQ(event.mousePointerHandle(), c.toolPointer ? brush_.pointer : nullptr) << c.windowId;
    EXPECT_EQ(stored, c.toolPointer ? brush_.pointer : nullptr) << c.windowId;
    if (!c.toolPointer) {
      EXPECT_EQ(event.mousePointer(), c.shape) << c.windowId;
    }
  }
}

TEST_F(ImageInputTest, TheMainWindowShowsThePosition) {
  MainWindow window(&model, programPanes(), {});
  CurrentTool current(brush_);
  view_ = view(3, 2);
  // At 3:2, -1 becomes -43690, shown as -1, and 15 becomes 10. No button is down, so the position
  // is reported outside a stroke too.
  move(IPoint(-1, 15));
  ASSERT_NE(window.infoArea(), nullptr);
  EXPECT_STREQ(window.infoArea()->text().c_str(), "-1 x 10");
}

}  // namespace
