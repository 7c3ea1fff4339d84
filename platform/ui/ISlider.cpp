/*
 * Wraps a QSlider whose values are the arm's pixel offsets, from 0 to armRange(). Tick methods
 * convert to and from those offsets, and Qt's signals become arm notices. The range follows from
 * tick count and spacing, not from the window's size.
 */
#include "platform/ui/ISlider.h"

#include <algorithm>

#include <QSlider>

#include "platform/ui/ControlSupport.h"

ISlider::ISlider(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, uint32_t tickCount,
                 uint32_t tickSpacing, const Style& style)
    : ticks_(std::max<uint32_t>(tickCount, 2)), spacing_(tickSpacing) {
  runOnGuiThread([&] {
    auto* slider = new QSlider(style.has(vertical) ? Qt::Vertical : Qt::Horizontal, parentWidgetOf(parent));
    slider->setRange(0, static_cast<int>(armRange()));
    slider->setSingleStep(static_cast<int>(spacing_ ? spacing_ : 1));
    slider->setPageStep(static_cast<int>(spacing_ ? spacing_ : 1));
    slider->setTickInterval(static_cast<int>(spacing_ ? spacing_ : 1));
    slider->setTickPosition(QSlider::TicksBelow);
    adopt(slider, "ISlider", id, parent, owner, rect, style);
    QObject::connect(slider, &QSlider::valueChanged, slider, [this, slider] {
      // While the user holds the arm each change is reported as moving, so the release handler
      // below has to report the final position.
      notifyControl(this, slider->isSliderDown() ? IControlEvent::armMoving : IControlEvent::armPositionChanged);
    });
    QObject::connect(slider, &QSlider::sliderReleased, slider,
                     [this] { notifyControl(this, IControlEvent::armPositionChanged); });
  });
}

uint32_t ISlider::numberOfTicks() const { return ticks_; }
ISlider& ISlider::setNumberOfTicks(uint32_t tickCount) {
  ticks_ = std::max<uint32_t>(tickCount, 2);
  // If the arm lies beyond a shortened range, Qt moves it to the new end, and that change of value
  // sends a notice too.
  withControl<QSlider>(*this, [&](QSlider* s) { s->setRange(0, static_cast<int>(armRange())); });
  return *this;
}

uint32_t ISlider::tickSpacing() const { return spacing_; }
// 5 ticks with spacing 10 give (5 - 1) x 10 = 40. At least 2 ticks are kept, so the range is never
// empty for want of ticks.
uint32_t ISlider::armRange() const { return (ticks_ - 1) * (spacing_ ? spacing_ : 1); }

uint32_t ISlider::armPixelOffset() const {
  return askControl<QSlider>(*this, 0u, [](QSlider* s) { return s->value(); });
}

ISlider& ISlider::moveArmToPixel(uint32_t offset) {
  withControl<QSlider>(*this, [&](QSlider* s) {
    // Limited before the comparison: an offset beyond the end with the arm already there would
    // otherwise reach setValue, which emits nothing for an unchanged value.
    int to = static_cast<int>(std::min(offset, armRange()));
    // A move by the program notifies even when the arm is there already.
    if (s->value() == to) notifyControl(this, IControlEvent::armPositionChanged);
    else s->setValue(to);
  });
  return *this;
}

uint32_t ISlider::armTickOffset() const {
  uint32_t step = spacing_ ? spacing_ : 1;
  // Adding half a step rounds to the nearest tick: with step 10, offset 14 gives tick 1 and offset
  // 15 gives tick 2.
  return (armPixelOffset() + step / 2) / step;
}

ISlider& ISlider::moveArmToTick(uint32_t tick) {
  // The tick is limited before it is multiplied, so a very large tick cannot overflow into a small
  // offset.
  return moveArmToPixel(std::min(tick, ticks_ - 1) * (spacing_ ? spacing_ : 1));
}
