/*
 * Paints a progress bar as a plain Qt widget and lets the program set its shaft and arm. Setters
 * store a value in the widget and ask for a repaint, and paintEvent works out the whole picture
 * from those values and the current window size. Positions count from the lower left, while Qt
 * paints from the upper left, so the painting code turns them over.
 */
#include "platform/ui/IProgressIndicator.h"

#include <algorithm>

#include <QPainter>

#include "platform/ui/ControlSupport.h"

namespace {
class ProgressWidget : public QWidget {
public:
  ProgressWidget(QWidget* parent, uint32_t ticks) : QWidget(parent), ticks(ticks) {}
  uint32_t ticks;
  uint32_t breadth = 14;
  // The y part counts upwards from the bottom edge, so paintEvent subtracts it from the height.
  QPoint shaft;  // lower-left offset
  uint32_t arm = 0;

  // Worked out from the present width at each call, so resizing the window changes it. A shaft
  // that starts beyond the right edge gives 0 instead of a negative number wrapped to a huge
  // unsigned one.
  uint32_t range() const { return static_cast<uint32_t>(std::max(0, width() - shaft.x())); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // With height 40, shaft y 5 and breadth 14 the top is 21: the groove fills rows 21 to 34 and
    // leaves 5 rows below it.
    int top = height() - shaft.y() - static_cast<int>(breadth);
    QRect groove(shaft.x(), top, static_cast<int>(range()), static_cast<int>(breadth));
    painter.fillRect(groove, palette().color(QPalette::Base));
    // The arm is limited again here because the window may have become narrower since
    // moveArmToPixel limited it.
    painter.fillRect(QRect(groove.left(), top, static_cast<int>(std::min(arm, range())), groove.height()),
                     palette().color(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::WindowText));
    // drawRect's outline reaches one pixel past the rectangle's width and height, so the rectangle
    // is shrunk to keep the line inside the groove.
    painter.drawRect(groove.adjusted(0, 0, -1, -1));
    // Ticks evenly along the shaft, above it when there is room.
    if (ticks > 1 && top > 1)
      for (uint32_t i = 0; i < ticks; ++i) {
        // The first tick falls on the groove's first pixel and the last on its last: 5 ticks over
        // 101 pixels stand at 0, 25, 50, 75 and 100. The test for more than one tick also keeps
        // the divisor from being zero.
        int x = groove.left() + static_cast<int>(static_cast<int64_t>(groove.width() - 1) * i / (ticks - 1));
        painter.drawLine(x, std::max(0, top - 4), x, top - 1);
      }
  }
};
}  // namespace

IProgressIndicator::IProgressIndicator(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                                       uint32_t tickCount, const Style& style)
    : ticks_(tickCount) {
  runOnGuiThread([&] {
    adopt(new ProgressWidget(parentWidgetOf(parent), tickCount), "IProgressIndicator", id, parent, owner, rect, style);
  });
}

IProgressIndicator& IProgressIndicator::setShaftBreadth(uint32_t pixels) {
  withControl<ProgressWidget>(*this, [&](ProgressWidget* w) {
    w->breadth = pixels;
    w->update();
  });
  return *this;
}

uint32_t IProgressIndicator::shaftBreadth() const {
  return askControl<ProgressWidget>(*this, 0u, [](ProgressWidget* w) { return w->breadth; });
}

IProgressIndicator& IProgressIndicator::setShaftPosition(const IPoint& position) {
  withControl<ProgressWidget>(*this, [&](ProgressWidget* w) {
    w->shaft = QPoint(position.x(), position.y());
    w->update();
  });
  return *this;
}

IPoint IProgressIndicator::shaftPosition() const {
  return askControl<ProgressWidget>(*this, IPoint(),
                                    [](ProgressWidget* w) { return IPoint(w->shaft.x(), w->shaft.y()); });
}

uint32_t IProgressIndicator::armRange() const {
  return askControl<ProgressWidget>(*this, 0u, [](ProgressWidget* w) { return w->range(); });
}

IProgressIndicator& IProgressIndicator::moveArmToPixel(uint32_t offset) {
  withControl<ProgressWidget>(*this, [&](ProgressWidget* w) {
    // Limited to the range at the time of the call; a window widened later does not bring back the
    // part cut off.
    w->arm = std::min(offset, w->range());
    w->update();
  });
  return *this;
}

uint32_t IProgressIndicator::armPixelOffset() const {
  return askControl<ProgressWidget>(*this, 0u, [](ProgressWidget* w) { return w->arm; });
}
