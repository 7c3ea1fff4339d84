// Scrolling of the document window: the scroll bars' actions and their
// speed, the keys, the hand tool's drag and what the window shows after.
#include <gtest/gtest.h>

#include "app/ImageFrame.h"
#include "platform/ui/MessageQueue.h"
#include "tests/app/FrameFixture.h"

namespace {

class ImageFrameScrollingTest : public FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The setting is static and shared by all frames, so it is put to a known value before each
    // test and put back after it.
    ImageFrame::setSmoothScroll(false);
  }
  void TearDown() override {
    // Scroll messages that a test posted and did not take are removed while their windows still
    // exist.
    drainQueue();
    ImageFrame::setSmoothScroll(false);
    FrameTest::TearDown();
  }

  // A picture of `size`, with a pattern in its display cache when
  // `pattern`, in a frame whose free area is 368 x 268 (the image window at
  // most that).
  ImageFrame& scrolling(const ISize& size, uint8_t zoom = 8, bool pattern = true) {
    Picture& picture = addPicture(size);
    // Each channel changes with the position, so rows or columns left in the wrong place show up
    // in a comparison. With `pattern` false the loop ends at once, which spares a 4096 x 4096
    // picture nearly 17 million setPixel calls.
    for (int32_t y = 0; pattern && y < size.height(); ++y)
      for (int32_t x = 0; x < size.width(); ++x)
        picture.displayCache()->setPixel(x, y, 0xFF000000u | uint32_t((x * 5 + y) & 0xFF) << 16 |
                                                   uint32_t((x + 7 * y) & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF));
    ImageFrame& frame = addFrame(picture);
    if (zoom != 8) {
      frame.maximize();  // the zoom must not refit the frame
      frame.setZoom(zoom, true);
      // Gives the maximized frame the 400 x 300 client that addFrame gives the others, so the free
      // area is the same at any zoom.
      frame.layout(ISize(400, 300));
    }
    return frame;
  }
  static void post(IWindow& to, uint32_t message, uint32_t count) {
    // The scroll code goes into the upper 16 bits of the second parameter. The messages stay
    // queued until something takes them, so no events may be processed before the call under test.
    for (uint32_t i = 0; i < count; ++i) WinPostMsg(to.handle().asUnsigned(), message, 0, MPARAM{SB_LINEDOWN} << 16);
  }
  static uint32_t waiting(IWindow& at, uint32_t message) {
    // Counting takes the messages off the queue, so asking a second time would give 0.
    uint32_t n = 0;
    QMSG m;
    while (WinPeekMsg(WinQueryAnchorBlock(), &m, at.handle().asUnsigned(), message, message, PM_REMOVE)) ++n;
    return n;
  }
  static void drainQueue() {
    QMSG m;
    // Window 0 means any window of this thread, and the range spans both scroll messages.
    while (WinPeekMsg(WinQueryAnchorBlock(), &m, 0, WM_VSCROLL, WM_HSCROLL, PM_REMOVE)) {
    }
  }
  static bool dispatchScroll(ImageFrame& frame, uint32_t message, uint32_t code, int32_t position = 0) {
    // The id has to match the direction, as a real bar's message would.
    const uint32_t bar = message == WM_VSCROLL ? ImageFrame::kVerticalScrollBarId : ImageFrame::kHorizontalScrollBarId;
    IScrollEvent event(&frame, message, bar, code, position);
    return frame.dispatch(event);
  }
  static bool key(ImageFrame& frame, IKeyboardEvent::VirtualKey k, bool ctrl = false) {
    IKeyboardEvent event(frame.imageWindow(), k, 0, false, IKeyState{false, ctrl, false});
    return frame.imageWindow()->dispatch(event);
  }
  // What the image window shows, and what a full repaint shows.
  void expectFreshPixels(ImageFrame& frame) {
    // Outstanding paints are finished first, so the first shot holds what scrolling and its
    // partial repaints left. The second follows a full repaint; a strip moved wrongly or never
    // repainted makes the two differ.
    processEvents();
    const Screenshot shown = grab(frame.imageWindowObject());
    frame.imageWindowObject().refresh();
    processEvents();
    EXPECT_TRUE(shown == grab(frame.imageWindowObject()));
  }
};

TEST_F(ImageFrameScrollingTest, AFittingPictureAnswersFalseAndStaysPut) {
  ImageFrame& frame = scrolling(ISize(100, 100));
  for (bool (ImageFrame::*op)() : {&ImageFrame::lineUp, &ImageFrame::lineDown, &ImageFrame::lineLeft,
                                   &ImageFrame::lineRight, &ImageFrame::pageUp, &ImageFrame::pageDown,
                                   &ImageFrame::pageLeft, &ImageFrame::pageRight})
    EXPECT_FALSE((frame.*op)());
  EXPECT_FALSE(frame.trackVertical(0));
  EXPECT_FALSE(frame.trackHorizontal(50));
  for (uint32_t code = 1; code <= 7; ++code) {
    EXPECT_FALSE(dispatchScroll(frame, WM_VSCROLL, code)) << code;
    EXPECT_FALSE(dispatchScroll(frame, WM_HSCROLL, code)) << code;
  }
  // With no room to scroll, a drag in either direction must leave the offsets, the fractions and
  // the box at zero.
  frame.scrollBy(20, -30);
  EXPECT_EQ(frame.scrollX(), 0);
  EXPECT_EQ(frame.scrollY(), 0);
  EXPECT_EQ(frame.scrollFractionX(), 0u);
  EXPECT_EQ(frame.scrollFractionY(), 0u);
  EXPECT_EQ(frame.verticalScrollBar().scrollBoxPosition(), 0);
}

TEST_F(ImageFrameScrollingTest, TheBarsCodesReachTheirOperations) {
  ImageFrame& frame = scrolling(ISize(1000, 1000));
  // Shown from the top: 732 is the highest offset.
  ASSERT_EQ(frame.scrollY(), 732);
  EXPECT_TRUE(dispatchScroll(frame, WM_VSCROLL, SB_LINEDOWN));
  // The offset counts from the bottom of the picture, so moving down lowers it by the line step:
  // 732 - 16 = 716.
  EXPECT_EQ(frame.scrollY(), 716);
  EXPECT_TRUE(dispatchScroll(frame, WM_VSCROLL, SB_LINEUP));
  EXPECT_EQ(frame.scrollY(), 732);
  EXPECT_TRUE(dispatchScroll(frame, WM_VSCROLL, SB_PAGEDOWN));
  // A page is one pixel more than the visible extent: 268 rows give 269, and 368 columns give the
  // 369 below.
  EXPECT_EQ(frame.scrollY(), 732 - 269);
  EXPECT_TRUE(dispatchScroll(frame, WM_HSCROLL, SB_LINEDOWN));
  EXPECT_EQ(frame.scrollX(), 16);
  EXPECT_TRUE(dispatchScroll(frame, WM_HSCROLL, SB_PAGEDOWN));
  EXPECT_EQ(frame.scrollX(), 16 + 369);
  EXPECT_TRUE(dispatchScroll(frame, WM_HSCROLL, SB_PAGEUP));
  EXPECT_TRUE(dispatchScroll(frame, WM_HSCROLL, SB_LINEUP));
  EXPECT_EQ(frame.scrollX(), 0);
  EXPECT_TRUE(dispatchScroll(frame, WM_VSCROLL, SB_SLIDERTRACK, 1000));
  // The box at the far end, 1000 of 1000, shows the bottom rows, which is offset 0.
  EXPECT_EQ(frame.scrollY(), 0);
  // The box released and the end of a scroll are left to the bar.
  EXPECT_FALSE(dispatchScroll(frame, WM_VSCROLL, SB_SLIDERPOSITION));
  EXPECT_FALSE(dispatchScroll(frame, WM_VSCROLL, SB_ENDSCROLL));
  EXPECT_FALSE(dispatchScroll(frame, WM_HSCROLL, SB_ENDSCROLL));
}

TEST_F(ImageFrameScrollingTest, WaitingMessagesOfThisFrameRaiseTheLineSpeed) {
  // The expected steps follow 16 * (1 + (n + 1) / 2) in whole numbers, up to 128: 3 waiting
  // messages give 48, 12 give 112, and 20 stay at 128. Smooth scrolling does not change the
  // distance.
  const struct {
    uint32_t waiting;
    bool smooth;
    int32_t moved;
  } cases[] = {{0, false, 16}, {1, false, 32}, {3, false, 48}, {3, true, 48}, {12, false, 112},
               {14, false, 128}, {20, true, 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.waiting << " waiting, smooth " << c.smooth);
    ImageFrame::setSmoothScroll(c.smooth);
    ImageFrame& frame = scrolling(ISize(1000, 1000));
    ImageFrame& other = scrolling(ISize(1000, 1000));
    // Posted only after both frames exist, because addFrame processes events and would use the
    // messages up. The one for the other frame and the horizontal one must not count towards the
    // speed.
    post(frame, WM_VSCROLL, c.waiting);
    post(other, WM_VSCROLL, 1);
    post(frame, WM_HSCROLL, 1);
    const int32_t before = frame.scrollY(), box = frame.verticalScrollBar().scrollBoxPosition();
    EXPECT_TRUE(frame.lineDown());
    EXPECT_EQ(frame.scrollY(), before - c.moved);
    // The box moves against the offset: going down raises it by as much as the offset falls.
    EXPECT_EQ(frame.verticalScrollBar().scrollBoxPosition(), box + c.moved);
    EXPECT_EQ(frame.scrollRepeat(), 1);
    // Only this frame's vertical messages were taken.
    EXPECT_EQ(waiting(frame, WM_VSCROLL), 0u);
    // Looking also removes these two, so the next case starts with a clean queue.
    EXPECT_EQ(waiting(other, WM_VSCROLL), 1u);
    EXPECT_EQ(waiting(frame, WM_HSCROLL), 1u);
  }
}

TEST_F(ImageFrameScrollingTest, LineScrollsStopAtTheEndsAndKeepTheBoxStep) {
  ImageFrame& frame = scrolling(ISize(600, 500));
  // 232 rows to scroll; the offset 10 from the bottom.
  frame.scrollBy(0, 222);
  ASSERT_EQ(frame.scrollY(), 10);
  const int32_t box = frame.verticalScrollBar().scrollBoxPosition();
  EXPECT_TRUE(frame.lineDown());
  EXPECT_EQ(frame.scrollY(), 0);
  // Only 10 rows were left to scroll, yet the box still moves by the whole step of 16.
  EXPECT_EQ(frame.verticalScrollBar().scrollBoxPosition(), box + 16);
  // The fraction is the box position over the 500 rows in 16.16 fixed point; it is not worked out
  // from the offset, which is already at its end.
  EXPECT_EQ(frame.scrollFractionY(), uint32_t((box + 16) * 65536 / 500));
  // At the top the offset stays at 232; at the left edge at 0.
  frame.scrollBy(0, -1000);
  EXPECT_TRUE(frame.lineUp());
  EXPECT_EQ(frame.scrollY(), 232);
  EXPECT_TRUE(frame.lineLeft());
  EXPECT_EQ(frame.scrollX(), 0);
  // Brings the offset to 225; a full step would reach 241, so it stops at 600 - 368 = 232.
  frame.scrollBy(-225, 0);
  EXPECT_TRUE(frame.lineRight());
  EXPECT_EQ(frame.scrollX(), 232);
}

TEST_F(ImageFrameScrollingTest, PagesMoveByTheIncrementInBothSpeeds) {
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth);
    ImageFrame::setSmoothScroll(smooth);
    ImageFrame& frame = scrolling(ISize(1000, 1000));
    // From the bottom (offset 0, box at the high end) one page up: 269.
    EXPECT_TRUE(frame.trackVertical(1000));
    ASSERT_EQ(frame.scrollY(), 0);
    // The box is placed to match the tracked offset, because the page step below is expected to
    // count from it: 1000 - 269 = 731.
    frame.verticalScrollBar().moveScrollBoxTo(1000);
    EXPECT_TRUE(frame.pageUp());
    EXPECT_EQ(frame.scrollY(), 269);
    EXPECT_EQ(frame.verticalScrollBar().scrollBoxPosition(), 1000 - 269);
    // 731 * 65536 / 1000 = 47906, with the remainder dropped.
    EXPECT_EQ(frame.scrollFractionY(), uint32_t(731 * 65536 / 1000));
    expectFreshPixels(frame);
    // The last page up stops at the top, the next down goes back a page.
    EXPECT_TRUE(frame.pageUp());
    EXPECT_TRUE(frame.pageUp());
    EXPECT_TRUE(frame.pageUp());
    EXPECT_EQ(frame.scrollY(), 732);
    EXPECT_TRUE(frame.pageDown());
    EXPECT_EQ(frame.scrollY(), 732 - 269);
    EXPECT_TRUE(frame.pageRight());
    EXPECT_EQ(frame.scrollX(), 369);
    EXPECT_TRUE(frame.pageLeft());
    EXPECT_EQ(frame.scrollX(), 0);
    EXPECT_EQ(frame.horizontalScrollBar().scrollBoxPosition(), 0);
  }
}

TEST_F(ImageFrameScrollingTest, TrackingFollowsTheBoxAlsoBeyond32767Pixels) {
  // The fraction is the position over the zoomed picture size, in 16.16. Across, the offset is
  // that share of the room; down, it is the rest of it. At 8:1, 4096 rows become 32768 and leave a
  // room of 32500, so position 8192 is a quarter, 16384, and the offset is 32500 * 3 / 4 = 24375.
  const struct {
    ISize picture;
    uint8_t zoom;
    bool vertical;
    int32_t position;
    uint32_t fraction;
    int32_t offset;
  } cases[] = {
      {ISize(1000, 1000), 8, true, 0, 0, 732},  // the top rows
      {ISize(1000, 1000), 8, true, 500, 32768, 366},
      {ISize(1000, 1000), 8, false, 1000, 65536, 632},
      // 8:1: the box position 32768 shifted by 16 bits, and a room above
      // 32767 pixels times the fraction, exceed 32 bits.
      {ISize(4096, 4096), 16, true, 32768, 65536, 0},
      {ISize(4096, 4096), 16, true, 0, 0, 32500},
      {ISize(4096, 4096), 16, false, 32768, 65536, 32400},
      {ISize(4096, 4096), 16, false, 16384, 32768, 16200},
      {ISize(4096, 4096), 16, true, 8192, 16384, 24375},
      {ISize(4200, 4200), 16, true, 0, 0, 33332},
      {ISize(4200, 4200), 16, false, 33600, 65536, 33232},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture.width() << " zoom " << int(c.zoom) << " vertical " << c.vertical
                                    << " at " << c.position);
    ImageFrame& frame = scrolling(c.picture, c.zoom, false);
    if (c.vertical) {
      EXPECT_TRUE(frame.trackVertical(c.position));
      EXPECT_EQ(frame.scrollFractionY(), c.fraction);
      EXPECT_EQ(frame.scrollY(), c.offset);
    } else {
      EXPECT_TRUE(frame.trackHorizontal(c.position));
      EXPECT_EQ(frame.scrollFractionX(), c.fraction);
      EXPECT_EQ(frame.scrollX(), c.offset);
    }
  }
  // A drag beyond 16 bits: the message cannot carry the position, the bar
  // has it.
  ImageFrame& frame = scrolling(ISize(4096, 4096), 16, false);
  // The bar is given the position before the message is dispatched, so the frame can ask it there.
  // The result is the full room, 32768 - 368 = 32400.
  frame.horizontalScrollBar().moveScrollBoxTo(32768);
  EXPECT_TRUE(dispatchScroll(frame, WM_HSCROLL, SB_SLIDERTRACK, 32768));
  EXPECT_EQ(frame.scrollX(), 32400);
}

TEST_F(ImageFrameScrollingTest, ScrollByDragsTheViewWithinItsLimits) {
  ImageFrame& frame = scrolling(ISize(1000, 1000));
  // The arguments say how far the content moves, so the offset goes the other way: 5 to the left
  // gives offset 5, and 20 to the right would give -15 and stops at 0.
  frame.scrollBy(-5, 0);
  ASSERT_EQ(frame.scrollX(), 5);
  frame.scrollBy(20, 0);
  EXPECT_EQ(frame.scrollX(), 0);
  EXPECT_EQ(frame.horizontalScrollBar().scrollBoxPosition(), 0);
  frame.scrollBy(-5000, 100);
  EXPECT_EQ(frame.scrollX(), 632);
  // 732 - 100, while the sideways drag ran into its limit of 1000 - 368 = 632.
  EXPECT_EQ(frame.scrollY(), 632);
  EXPECT_EQ(frame.horizontalScrollBar().scrollBoxPosition(), 1000);
  EXPECT_EQ(frame.scrollFractionX(), 65536u);
  // Here the box is scaled from the offset, unlike after a line step: 632 * 1000 / 732 = 863,
  // which leaves 137.
  EXPECT_EQ(frame.verticalScrollBar().scrollBoxPosition(), 1000 - 632 * 1000 / 732);
  expectFreshPixels(frame);

  // The hand tool's notification moves the active frame only.
  ImageFrame& other = scrolling(ISize(1000, 1000));
  // The second frame was added later, so the first is made active explicitly before either picture
  // is asked to scroll.
  frame.activate();
  processEvents();
  other.picture()->scrollBy(IPoint(-30, 0));
  EXPECT_EQ(other.scrollX(), 0);
  frame.picture()->scrollBy(IPoint(30, -40));
  // Continues from 632 in both directions: 632 - 30 = 602 and 632 + 40 = 672.
  EXPECT_EQ(frame.scrollX(), 602);
  EXPECT_EQ(frame.scrollY(), 672);
}

TEST_F(ImageFrameScrollingTest, SmoothLineStepsLeaveNoStaleStrip) {
  ImageFrame::setSmoothScroll(true);
  ImageFrame& frame = scrolling(ISize(1000, 1000));
  EXPECT_TRUE(frame.lineDown());
  EXPECT_EQ(frame.scrollY(), 716);
  expectFreshPixels(frame);
  // Two moves follow each other with no event processing between them, so the second may start
  // while the strip uncovered by the first is still unpainted.
  EXPECT_TRUE(frame.lineRight());
  EXPECT_TRUE(frame.trackVertical(400));
  expectFreshPixels(frame);
}

TEST_F(ImageFrameScrollingTest, KeysCallTheScrollOperations) {
  ImageFrame& frame = scrolling(ISize(1000, 1000));
  // All steps run on one frame and each expects the place the step before left, so their order
  // matters. Ctrl turns Home and End from sideways to vertical and the page keys from vertical to
  // sideways; the arrows move 16 with or without it.
  const struct {
    IKeyboardEvent::VirtualKey key;
    bool ctrl;
    int32_t x, y;
  } steps[] = {
      {IKeyboardEvent::end, false, 632, 732},   {IKeyboardEvent::home, false, 0, 732},
      {IKeyboardEvent::end, true, 0, 0},        {IKeyboardEvent::home, true, 0, 732},
      {IKeyboardEvent::pageDown, false, 0, 463}, {IKeyboardEvent::pageUp, false, 0, 732},
      {IKeyboardEvent::pageDown, true, 369, 732}, {IKeyboardEvent::pageUp, true, 0, 732},
      {IKeyboardEvent::right, true, 16, 732},   {IKeyboardEvent::left, false, 0, 732},
      {IKeyboardEvent::down, false, 0, 716},    {IKeyboardEvent::up, true, 0, 732},
      // At the top already: handled, nothing moves.
      {IKeyboardEvent::up, false, 0, 732},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << s.key << " ctrl " << s.ctrl);
    EXPECT_TRUE(key(frame, s.key, s.ctrl));
    EXPECT_EQ(frame.scrollX(), s.x);
    EXPECT_EQ(frame.scrollY(), s.y);
  }
  // A fitting picture still takes the keys.
  ImageFrame& small = scrolling(ISize(50, 50));
  // Unlike the scroll operations, which answer false when the picture fits, the keys are taken
  // here although nothing can move.
  EXPECT_TRUE(key(small, IKeyboardEvent::pageDown));
  EXPECT_TRUE(key(small, IKeyboardEvent::end, true));
  EXPECT_FALSE(key(small, IKeyboardEvent::insert));
}

TEST_F(ImageFrameScrollingTest, ScreenshotAfterAPageScrollWithRulers) {
  ImageFrame::setSmoothScroll(true);
  ImageFrame& frame = scrolling(ISize(800, 700));
  // The fixture does not turn the rulers on, so the test makes sure they are there before it takes
  // the picture of the whole frame.
  ASSERT_TRUE(frame.rulersShown());
  EXPECT_TRUE(frame.pageDown());
  EXPECT_TRUE(frame.pageRight());
  processEvents();
  const Screenshot shot = readPng(grabToPng(frame, "ImageFrame-paged").c_str());
  EXPECT_GT(shot.width(), 400);
  // Compares the image window alone; the rulers appear just in the saved picture.
  expectFreshPixels(frame);
}

}  // namespace
