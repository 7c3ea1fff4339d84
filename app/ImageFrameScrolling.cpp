// The document window's scrolling: the scroll bars' line, page and box
// actions, the keys that call them, and the hand tool's drag of the view.
// Everything here runs on the main thread.
//
// Offsets are zoomed pixels of the image window's lower-left corner; the
// horizontal box grows with scrollX, the vertical box counts from the top,
// so it shrinks as scrollY grows. The fractions are box / (low + high) in
// 16.16; products of a zoomed size and a fraction take 64 bits, since a
// zoomed side may exceed 32767.
#include <algorithm>

#include "app/ImageFrame.h"
#include "platform/ui/MessageQueue.h"

// These three are static, so one setting governs every image frame. Until setSmoothScroll is
// called, a line is a single step of 8 pixels.
bool ImageFrame::smoothScroll_ = false;
uint32_t ImageFrame::lineSteps_ = 1;
uint32_t ImageFrame::linePixels_ = 8;

namespace {
constexpr int32_t kMaxLineSpeed = 8;
constexpr int64_t kOne16 = 65536;
}  // namespace

// Both settings move 16 pixels per line at speed 1: eight steps of 2 when smooth, one step of 16
// when not. Changing one of the pair alone changes how far a line goes.
void ImageFrame::setSmoothScroll(bool on) {
  smoothScroll_ = on;
  lineSteps_ = on ? 8 : 1;
  linePixels_ = on ? 2 : 16;
}

// False when the visible part is larger than the bar's high end. The line, page and track actions
// then return false before touching the box or the view.
bool ImageFrame::scrollable(const IScrollBar& bar) const {
  return int64_t(bar.visibleCount()) <= int64_t(bar.highEnd());
}

uint32_t ImageFrame::takeWaitingScrolls(uint32_t message) const {
  // Only this frame's windows: another frame's requests stay queued.
  const HAB hab = WinQueryAnchorBlock();
  uint32_t taken = 0;
  for (const IWindow* window : {static_cast<const IWindow*>(this), static_cast<const IWindow*>(&imageWindow_),
                                static_cast<const IWindow*>(&horizontalScrollBar_),
                                static_cast<const IWindow*>(&verticalScrollBar_)}) {
    // PM_REMOVE takes each request off the queue as it is counted, so it adds to the speed of the
    // current scroll and does not run later as a scroll of its own.
    QMSG waiting;
    while (WinPeekMsg(hab, &waiting, window->handle().asUnsigned(), message, message, PM_REMOVE)) ++taken;
  }
  return taken;
}

// Moves the box by `delta` and renews the stored fraction. The position is read back from the bar,
// so the fraction follows where the box ended up: box 30 in a span of 120 gives 16384, a quarter.
// An empty span or a negative position leaves the old fraction.
void ImageFrame::moveBoxBy(IScrollBar& bar, int64_t delta, uint32_t& fraction) {
  const int64_t to = std::clamp<int64_t>(bar.scrollBoxPosition() + delta, INT32_MIN, INT32_MAX);
  bar.moveScrollBoxTo(int32_t(to));
  const int64_t span = int64_t(bar.lowEnd()) + bar.highEnd();
  const int64_t box = bar.scrollBoxPosition();
  if (span > 0 && box >= 0) fraction = uint32_t(uint64_t(box) * kOne16 / uint64_t(span));
}

// Shifts the shown pixels and then records the new offsets. The contents move against the offset:
// going from x = 10 to 26 shifts them by -16. No range check is made here; callers have to bring x
// and y into range first.
void ImageFrame::scrollViewTo(int32_t x, int32_t y) {
  const int64_t dx = int64_t(scrollX_) - x, dy = int64_t(scrollY_) - y;
  if (dx != 0 || dy != 0) imageWindow_.scrollContents(int32_t(dx), int32_t(dy), IRectangle(imageWindow_.size()), true);
  scrollX_ = x;
  scrollY_ = y;
}

// `which` is 0 for the horizontal ruler and 1 for the vertical one, as drawRuler expects.
void ImageFrame::redrawRuler(uint32_t which) {
  if (!rulersShown_) return;
  IGraphicContext context((which == 0 ? horizontalRuler_ : verticalRuler_).handle());
  drawRuler(context, which);
}

// ---------------------------------------------------------------- lines

bool ImageFrame::lineScroll(bool vertical, int32_t sign) {
  // A `sign` of 1 raises the offset (up or right), -1 lowers it. The view moves in lineSteps_
  // steps, with the box and the ruler following at each step.
  IScrollBar& bar = vertical ? verticalScrollBar_ : horizontalScrollBar_;
  if (!scrollable(bar)) return false;
  // Messages that piled up while the view was redrawn raise the speed.
  scrollRepeat_ = 1 + int32_t(takeWaitingScrolls(vertical ? WM_VSCROLL : WM_HSCROLL));
  // The request being handled counts as one. Alone it gives 1 / 2 + 1 = 1; with four more waiting
  // 5 / 2 + 1 = 3; from 14 requests on the speed stays at 8.
  const int32_t speed = std::min(scrollRepeat_ / 2 + 1, kMaxLineSpeed);
  const int32_t d = speed * int32_t(linePixels_);
  const ISize zoomed = zoomedSize(), shown = imageWindow_.size();
  const int32_t limit = vertical ? zoomed.height() - shown.height() : zoomed.width() - shown.width();
  uint32_t& fraction = vertical ? scrollFractionY_ : scrollFractionX_;
  for (uint32_t step = 0; step < lineSteps_; ++step) {
    const int32_t offset = vertical ? scrollY_ : scrollX_;
    int32_t next = offset + sign * d;
    // The ends are met exactly, so a last step shorter than d still lands on 0 or on the limit.
    if (sign < 0 && next < 1) next = 0;
    if (sign > 0 && next > limit) next = limit;
    if (vertical) scrollViewTo(scrollX_, next);
    else scrollViewTo(next, scrollY_);
    // The vertical box counts from the top while scrollY_ counts from the bottom, hence the
    // opposite sign.
    moveBoxBy(bar, vertical ? -sign * d : sign * d, fraction);
    redrawRuler(vertical ? 1 : 0);
    // From speed 4, which takes six requests, each step is painted at once. Slower scrolls are
    // painted after the loop.
    if (speed >= 4) imageWindow_.flushPaint();
  }
  imageWindow_.flushPaint();
  scrollRepeat_ = 1;
  return true;
}

// Up is the positive direction because scrollY_ grows from the lower edge.
bool ImageFrame::lineUp() { return lineScroll(true, 1); }
bool ImageFrame::lineDown() { return lineScroll(true, -1); }
bool ImageFrame::lineLeft() { return lineScroll(false, -1); }
bool ImageFrame::lineRight() { return lineScroll(false, 1); }

// ---------------------------------------------------------------- pages

bool ImageFrame::pageScroll(bool vertical, int32_t sign) {
  IScrollBar& bar = vertical ? verticalScrollBar_ : horizontalScrollBar_;
  if (!scrollable(bar)) return false;
  uint32_t& fraction = vertical ? scrollFractionY_ : scrollFractionX_;
  const int64_t visible = bar.visibleCount();
  // The box moves by the bar's visible count, the view further down by its page increment. The two
  // are read separately, and the view is not derived from the box.
  moveBoxBy(bar, vertical ? -sign * visible : sign * visible, fraction);
  const ISize zoomed = zoomedSize(), shown = imageWindow_.size();
  const int64_t limit = vertical ? zoomed.height() - shown.height() : zoomed.width() - shown.width();
  const uint32_t page = bar.pageScrollIncrement();
  const int64_t from = vertical ? scrollY_ : scrollX_;
  // The destination is fixed before any step is taken, so smooth and plain paging end at the same
  // offset.
  const int64_t target = sign < 0 ? std::max<int64_t>(0, from - page) : std::min<int64_t>(from + page, limit);
  const auto moveTo = [&](int64_t offset) {
    if (vertical) scrollViewTo(scrollX_, int32_t(offset));
    else scrollViewTo(int32_t(offset), scrollY_);
  };
  // Zero when the page is shorter than kPageSteps; the view then jumps straight to the target.
  const uint32_t step = page / kPageSteps;
  if (smoothScroll_ && step != 0) {
    // One step fewer than kPageSteps, because the closing moveTo covers the rest along with the
    // remainder of the division. Were kPageSteps 8, a page of 100 would take 7 steps of 12 and a
    // last move of 16.
    for (uint32_t i = 0; i + 1 < kPageSteps; ++i) {
      const int64_t next = (vertical ? scrollY_ : scrollX_) + sign * int64_t(step);
      // Near an edge the target is closer than a full page; stopping here keeps the view from
      // running past it and back.
      if (sign < 0 ? next <= target : next >= target) break;
      moveTo(next);
      imageWindow_.flushPaint();
      redrawRuler(vertical ? 1 : 0);
    }
  }
  moveTo(target);
  imageWindow_.refresh();
  imageWindow_.flushPaint();
  redrawRuler(vertical ? 1 : 0);
  return true;
}

bool ImageFrame::pageUp() { return pageScroll(true, 1); }
bool ImageFrame::pageDown() { return pageScroll(true, -1); }
bool ImageFrame::pageLeft() { return pageScroll(false, -1); }
bool ImageFrame::pageRight() { return pageScroll(false, 1); }

// ---------------------------------------------------------------- the box

bool ImageFrame::trackVertical(int32_t position) {
  const IScrollBar& bar = verticalScrollBar_;
  if (!scrollable(bar)) return false;
  const int64_t span = int64_t(bar.lowEnd()) + bar.highEnd();
  // Position 25 in a span of 100 gives 16384 in 16.16. The box is not moved here, since the bar
  // does that itself during a drag.
  scrollFractionY_ = uint32_t(int32_t((int64_t(position) << 16) / span));
  const int64_t room = int64_t(zoomedSize().height()) - imageWindow_.size().height();
  // The fraction is taken from one because the box counts from the top: with a room of 400 and a
  // fraction of 16384 the offset is 400 * 3 / 4 = 300.
  const int64_t next = (room * (kOne16 - int32_t(scrollFractionY_))) >> 16;
  scrollViewTo(scrollX_, int32_t(next));
  redrawRuler(1);
  return true;
}

bool ImageFrame::trackHorizontal(int32_t position) {
  const IScrollBar& bar = horizontalScrollBar_;
  if (!scrollable(bar)) return false;
  const int64_t span = int64_t(bar.lowEnd()) + bar.highEnd();
  scrollFractionX_ = uint32_t(int32_t((int64_t(position) << 16) / span));
  const int64_t room = int64_t(zoomedSize().width()) - imageWindow_.size().width();
  // Taken directly, as box and offset grow the same way: a room of 400 and a fraction of 16384
  // give 100.
  const int64_t next = (room * int32_t(scrollFractionX_)) >> 16;
  scrollViewTo(int32_t(next), scrollY_);
  redrawRuler(0);
  return true;
}

// ---------------------------------------------------------------- dragging

void ImageFrame::scrollBy(int32_t dx, int32_t dy) {
  // The contents follow the drag, so a positive dx lowers scrollX_. Both offsets are settled
  // before the boxes are placed from them.
  const ISize zoomed = zoomedSize(), shown = imageWindow_.size();
  const int64_t roomX = int64_t(zoomed.width()) - shown.width(), roomY = int64_t(zoomed.height()) - shown.height();
  // A picture that fits the window has no room to move; a limit of 0 pins that offset at 0.
  const int64_t limitX = roomX >= 1 ? roomX : 0, limitY = roomY >= 1 ? roomY : 0;
  const int64_t newX = std::clamp<int64_t>(int64_t(scrollX_) - dx, 0, limitX);
  const int64_t newY = std::clamp<int64_t>(int64_t(scrollY_) - dy, 0, limitY);
  // Unlike moveBoxBy this sets an absolute position, but it renews the fraction by the same rule.
  const auto place = [](IScrollBar& bar, int64_t box, uint32_t& fraction) {
    const int64_t span = int64_t(bar.lowEnd()) + bar.highEnd();
    bar.moveScrollBoxTo(int32_t(std::clamp<int64_t>(box, INT32_MIN, INT32_MAX)));
    const int64_t at = bar.scrollBoxPosition();
    if (span > 0 && at >= 0) fraction = uint32_t(uint64_t(at) * kOne16 / uint64_t(span));
  };
  // Also guards the division by limitX. Without room the box and its fraction stay as they are.
  if (limitX > 0) {
    const int64_t span = int64_t(horizontalScrollBar_.lowEnd()) + horizontalScrollBar_.highEnd();
    // In a span of 200, offset 50 of 400 puts the box at 25.
    place(horizontalScrollBar_, span * newX / limitX, scrollFractionX_);
  }
  if (limitY > 0) {
    const int64_t span = int64_t(verticalScrollBar_.lowEnd()) + verticalScrollBar_.highEnd();
    // Offset 0 shows the bottom of the picture and puts the box at the end of the span; offset 100
    // of 400 in a span of 200 puts it at 150.
    place(verticalScrollBar_, span - newY * span / limitY, scrollFractionY_);
  }
  scrollViewTo(int32_t(newX), int32_t(newY));
  redrawRuler(0);
  redrawRuler(1);
}

// ---------------------------------------------------------------- handler

namespace {
// The box position of a drag: the message carries 16 bits of it, so a
// longer range is read from the bar, which moves its box itself while
// dragged.
int32_t trackedPosition(const IScrollEvent& event, const IScrollBar& bar) {
  return bar.highEnd() > INT16_MAX ? bar.scrollBoxPosition() : event.scrollBoxPosition();
}
}  // namespace

// The line and page methods ignore the event's contents and call the frame's method of the same
// name through guardHandler. owner_ is used unchecked, so the frame has to outlive its handler.
bool ImageFrame::ImageFrameScrollHandler::lineUp(IScrollEvent&) {
  return guardHandler("ImageFrameScrollHandler::lineUp(IScrollEvent&)", true, [&] { return owner_->lineUp(); });
}
bool ImageFrame::ImageFrameScrollHandler::lineDown(IScrollEvent&) {
  return guardHandler("ImageFrameScrollHandler::lineDown(IScrollEvent&)", true, [&] { return owner_->lineDown(); });
}
bool ImageFrame::ImageFrameScrollHandler::lineLeft(IScrollEvent&) {
  return guardHandler("ImageFrameScrollHandler::lineLeft(IScrollEvent&)", true, [&] { return owner_->lineLeft(); });
}
bool ImageFrame::ImageFrameScrollHandler::lineRight(IScrollEvent&) {
  return guardHandler("ImageFrameScrollHandler::lineRight(IScrollEvent&)", true,
                      [&] { return owner_->lineRight(); });
}
bool ImageFrame::ImageFrameScrollHandler::pageUp(IScrollEvent&) {
  return guardHandler("ImageFrameScrollHandler::pageUp(IScrollEvent&)", true, [&] { return owner_->pageUp(); });
}
bool ImageFrame::ImageFrameScrollHandler::pageDown(IScrollEvent&) {
  return guardHandler("ImageFrameScrollHandler::pageDown(IScrollEvent&)", true, [&] { return owner_->pageDown(); });
}
bool ImageFrame::ImageFrameScrollHandler::pageLeft(IScrollEvent&) {
  return guardHandler("ImageFrameScrollHandler::pageLeft(IScrollEvent&)", true, [&] { return owner_->pageLeft(); });
}
bool ImageFrame::ImageFrameScrollHandler::pageRight(IScrollEvent&) {
  return guardHandler("ImageFrameScrollHandler::pageRight(IScrollEvent&)", true,
                      [&] { return owner_->pageRight(); });
}
bool ImageFrame::ImageFrameScrollHandler::scrollBoxTrack(IScrollEvent& event) {
  return guardHandler("ImageFrameScrollHandler::scrollBoxTrack(IScrollEvent&)", true, [&] {
    // The event tells which bar is dragged, and the position must come from that same bar.
    if (event.isVertical())
      return owner_->trackVertical(trackedPosition(event, owner_->verticalScrollBar_));
    return owner_->trackHorizontal(trackedPosition(event, owner_->horizontalScrollBar_));
  });
}
// The box released and the end of a scroll need nothing: the bar's own
// processing runs.
bool ImageFrame::ImageFrameScrollHandler::scrollBoxPosition(IScrollEvent&) { return false; }
bool ImageFrame::ImageFrameScrollHandler::endScroll(IScrollEvent&) { return false; }
