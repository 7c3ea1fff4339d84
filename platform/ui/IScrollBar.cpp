/*
 * Turns the actions of a QScrollBar into scroll messages for the owner. The inner ScrollBar class
 * listens to Qt's signals, translates each action to a scroll code and posts it; IScrollBar's
 * methods set and read the range, box and increments. Line and page steps leave the box where it
 * was until the owner calls moveScrollBoxTo, whereas dragging moves it directly.
 */
#include "platform/ui/IScrollBar.h"

#include <QMouseEvent>
#include <QScrollBar>

#include "platform/ui/ControlSupport.h"
#include "plugins/WinCalls.h"

namespace {
class ScrollBar : public QScrollBar {
public:
  ScrollBar(Qt::Orientation orientation, QWidget* parent, IScrollBar* window)
      : QScrollBar(orientation, parent), window_(window) {
    connect(this, &QScrollBar::actionTriggered, this, [this](int action) { act(action); });
    // The end of a drag gives two messages in this order: the final position, then the end of
    // scrolling.
    connect(this, &QScrollBar::sliderReleased, this, [this] {
      post(SB_SLIDERPOSITION, sliderPosition());
      post(SB_ENDSCROLL, value());
    });
  }

protected:
  // Holding an arrow repeats the step, so the end of scrolling is posted at the release and not
  // after each step. The flag is taken and cleared before Qt handles the event.
  void mouseReleaseEvent(QMouseEvent* event) override {
    bool stepping = stepping_;
    stepping_ = false;
    QScrollBar::mouseReleaseEvent(event);
    if (stepping) post(SB_ENDSCROLL, value());
  }

private:
  // Qt emits actionTriggered after it has changed the slider position but before it changes the
  // value. That is why setting the position back to value() cancels a step, and why a dragged box
  // must be read with sliderPosition().
  void act(int action) {
    uint16_t code = 0;
    switch (action) {
      case SliderSingleStepSub: code = SB_LINEUP; break;
      case SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case SliderPageStepSub: code = SB_PAGEUP; break;
      case SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case SliderMove: post(SB_SLIDERTRACK, sliderPosition()); return;
      // Other actions, such as a jump to either end, post nothing and keep Qt's own move.
      default: return;
    }
    // The owner moves the box for steps: Qt's own move is undone.
    setSliderPosition(value());
    stepping_ = true;
    post(code, value());
  }

  void post(uint16_t code, int position) {
    IWindow* owner = window_->owner() ? window_->owner() : window_->parent();
    if (!owner) return;
    MPARAM mp1 = window_->id() & 0xFFFF;
    // A line down at position 30 gives 0x0002001E. Only the low 16 bits of the position fit, so -1
    // travels as 0xFFFF.
    MPARAM mp2 = (MPARAM{code} << 16) | (static_cast<uint32_t>(position) & 0xFFFF);
    WinPostMsg(owner->handle().asUnsigned(), window_->isVertical() ? WM_VSCROLL : WM_HSCROLL, mp1, mp2);
  }

  IScrollBar* window_;
  bool stepping_ = false;
};
}  // namespace

IScrollBar::IScrollBar(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style)
    : vertical_(style.has(vertical)) {
  runOnGuiThread([&] {
    auto* bar = new ScrollBar(vertical_ ? Qt::Vertical : Qt::Horizontal, parentWidgetOf(parent), this);
    bar->setRange(0, 100);
    adopt(bar, "IScrollBar", id, parent, owner, rect, style);
  });
}

IScrollBar& IScrollBar::setScrollableRange(int32_t low, int32_t high) {
  // A high end below the low end is raised to it: 10 and 5 give the range 10 to 10.
  withControl<QScrollBar>(*this, [&](QScrollBar* b) { b->setRange(low, std::max(low, high)); });
  return *this;
}

int32_t IScrollBar::lowEnd() const {
  return askControl<QScrollBar>(*this, 0, [](QScrollBar* b) { return b->minimum(); });
}

int32_t IScrollBar::highEnd() const {
  return askControl<QScrollBar>(*this, 0, [](QScrollBar* b) { return b->maximum(); });
}

IScrollBar& IScrollBar::setVisibleCount(uint32_t count) {
  withControl<QScrollBar>(*this, [&](QScrollBar* b) { b->setPageStep(static_cast<int>(count)); });
  return *this;
}

uint32_t IScrollBar::visibleCount() const {
  return askControl<QScrollBar>(*this, 0u, [](QScrollBar* b) { return b->pageStep(); });
}

IScrollBar& IScrollBar::setMinScrollIncrement(uint32_t increment) {
  runOnGuiThread([&] { minIncrement_ = increment; });
  // Qt gets a step of at least 1, while minScrollIncrement() still returns the number that was
  // set, even 0.
  withControl<QScrollBar>(*this, [&](QScrollBar* b) { b->setSingleStep(static_cast<int>(std::max(1u, increment))); });
  return *this;
}

uint32_t IScrollBar::minScrollIncrement() const {
  return callOnGuiThread([&] { return minIncrement_; });
}

IScrollBar& IScrollBar::setPageScrollIncrement(uint32_t increment) {
  // Only kept for the program to read back. Qt's page step is left alone because setVisibleCount
  // uses it for the size of the box.
  runOnGuiThread([&] { pageIncrement_ = increment; });
  return *this;
}

uint32_t IScrollBar::pageScrollIncrement() const {
  return callOnGuiThread([&] { return pageIncrement_; });
}

IScrollBar& IScrollBar::moveScrollBoxTo(int32_t position) {
  // setValue does not trigger a slider action, so an owner can call this while answering a scroll
  // message without causing another one.
  withControl<QScrollBar>(*this, [&](QScrollBar* b) { b->setValue(position); });
  return *this;
}

int32_t IScrollBar::scrollBoxPosition() const {
  return askControl<QScrollBar>(*this, 0, [](QScrollBar* b) { return b->value(); });
}
