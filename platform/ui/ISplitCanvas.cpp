/*
 * Divides a canvas between two panes with a bar that the user can drag. The two percentages are
 * the only record of the split: firstLength() turns them into pixels, and layoutChildren and
 * splitBarRect both build on it, so panes and bar agree. A drag goes the other way, with BarDrag
 * passing a length to dragTo, which converts it to percentages and lays out again.
 */
#include "platform/ui/ISplitCanvas.h"

#include <algorithm>

#include "platform/ui/GuiThread.h"
#include "platform/ui/IHandler.h"

// Drags the split bar with button 1.
class ISplitCanvas::BarDrag : public IMouseHandler {
public:
  explicit BarDrag(ISplitCanvas* canvas) : canvas_(canvas) {}

protected:
  bool mouseClicked(IMouseClickEvent& event) override {
    if (event.mouseButton() != IMouseClickEvent::button1) return false;
    if (event.mouseAction() == IMouseClickEvent::down && canvas_->splitBarRect().contains(event.mousePosition())) {
      dragging_ = true;
      // Remembers where on the bar the press fell, so the bar does not jump to the pointer. With
      // the first pane 100 long and a press at 102 the grip is 2, and a move to 150 asks for a
      // length of 148.
      grip_ = along(event.mousePosition()) - canvas_->firstLength();
      // With the pointer captured, moves and the release still arrive when the pointer leaves the
      // narrow bar.
      canvas_->capturePointer();
      return true;
    }
    if (event.mouseAction() == IMouseClickEvent::up && dragging_) {
      dragging_ = false;
      canvas_->releasePointer();
      return true;
    }
    return false;
  }
  bool mouseMoved(IMouseEvent& event) override {
    if (!dragging_) return false;
    canvas_->dragTo(along(event.mousePosition()) - grip_);
    return true;
  }
  bool mousePointerChange(IMousePointerEvent& event) override {
    // During a drag the sizing pointer stays, even when the pointer is off the bar.
    if (!dragging_ && !canvas_->splitBarRect().contains(event.mousePosition())) return false;
    event.setMousePointer(canvas_->orientation_ == horizontal ? IPointer::sizeHorizontal : IPointer::sizeVertical);
    return true;
  }

private:
  // The distance along the split: from the left, or from the top.
  int32_t along(const IPoint& p) const {
    // y counts from the bottom, so the top row, height - 1, gives distance 0.
    return canvas_->orientation_ == horizontal ? p.x() : canvas_->size().height() - 1 - p.y();
  }

  ISplitCanvas* canvas_;
  bool dragging_ = false;
  int32_t grip_ = 0;
};

ISplitCanvas::ISplitCanvas(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                           Orientation orientation, const Style& style)
    : ICanvas(id, parent, owner, rect, style), orientation_(orientation), drag_(std::make_unique<BarDrag>(this)) {
  drag_->handleEventsFor(this);
}

// The canvas must let go of the handler before the member drag_ destroys it.
ISplitCanvas::~ISplitCanvas() { drag_->stopHandlingEventsFor(this); }

int32_t ISplitCanvas::room() const {
  ISize s = size();
  // A bar thicker than the canvas leaves room 0, not a negative length.
  return std::max(0, (orientation_ == horizontal ? s.width() : s.height()) - static_cast<int32_t>(bar_));
}

int32_t ISplitCanvas::firstLength() const {
  // The percentages work as shares of their sum and need not make 100: 30 and 50 in a room of 400
  // give the first pane 400 x 30 / 80 = 150. If both are 0 the room is halved.
  uint32_t total = percent_[0] + percent_[1];
  if (total == 0) return room() / 2;
  return static_cast<int32_t>(static_cast<int64_t>(room()) * percent_[0] / total);
}

void ISplitCanvas::dragTo(int32_t length) {
  int32_t r = room();
  // Without room there is nothing to divide by, and the old percentages are kept.
  if (r <= 0) return;
  length = std::clamp(length, 0, r);
  // Whole percentages are stored, so the bar moves in steps of one hundredth of the room: length
  // 100 of 396 becomes 25 percent, which lays out as 99.
  percent_[0] = static_cast<uint32_t>(static_cast<int64_t>(length) * 100 / r);
  percent_[1] = 100 - percent_[0];
  layoutChildren();
}

IRectangle ISplitCanvas::splitBarRect() const {
  return callOnGuiThread([&] {
    ISize s = size();
    int32_t first = firstLength();
    int32_t bar = static_cast<int32_t>(bar_);
    if (orientation_ == horizontal) return IRectangle(first, 0, first + bar, s.height());
    // The first pane is at the top while y counts from the bottom: with height 100, first length
    // 40 and bar 4, the bar runs from 56 to 60.
    return IRectangle(0, s.height() - first - bar, s.width(), s.height() - first);
  });
}

void ISplitCanvas::layoutChildren() {
  std::vector<IWindow*> panes = children();
  ISize s = size();
  int32_t first = firstLength();
  // The second pane takes what the first leaves, so rounding never opens a gap.
  int32_t second = room() - first;
  int32_t bar = static_cast<int32_t>(bar_);
  for (std::size_t i = 0; i < panes.size() && i < 2; ++i) {
    IRectangle rect;
    if (orientation_ == horizontal)
      rect = i == 0 ? IRectangle(0, 0, first, s.height())
                    : IRectangle(first + bar, 0, first + bar + second, s.height());
    else
      rect = i == 0 ? IRectangle(0, s.height() - first, s.width(), s.height())
                    : IRectangle(0, 0, s.width(), second);
    // Panes already in place are not moved again.
    if (panes[i]->rect() != rect) panes[i]->moveSizeTo(rect);
  }
}

ISplitCanvas& ISplitCanvas::setSplitWindowPercentage(IWindow* pane, uint32_t percent) {
  runOnGuiThread([&] {
    std::vector<IWindow*> panes = children();
    // Only the first two children count as panes; another window changes no percentage. The other
    // pane's share stays as it was, so the split depends on both.
    for (std::size_t i = 0; i < panes.size() && i < 2; ++i)
      if (panes[i] == pane) percent_[i] = percent;
    layoutChildren();
  });
  return *this;
}

uint32_t ISplitCanvas::splitWindowPercentage(IWindow* pane) const {
  return callOnGuiThread([&]() -> uint32_t {
    std::vector<IWindow*> panes = children();
    for (std::size_t i = 0; i < panes.size() && i < 2; ++i)
      if (panes[i] == pane) return percent_[i];
    return 0;
  });
}

ISplitCanvas& ISplitCanvas::setSplitBarThickness(uint32_t pixels) {
  runOnGuiThread([&] {
    bar_ = pixels;
    layoutChildren();
  });
  return *this;
}
