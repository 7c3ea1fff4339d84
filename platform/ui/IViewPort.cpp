/*
 * Shows one child window through a Qt scroll area. childAdded hands the first child's widget to
 * the area, layoutChildren gives it its minimum size, and keepInPlace ties its position to the
 * scroll bars. Scroll bar actions pass through offerScroll, which lets the view window's handlers
 * act before Qt applies them.
 */
#include "platform/ui/IViewPort.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/ui/ControlSupport.h"
#include "platform/ui/IScrollBar.h"

namespace {
// Keeps the view window where the scroll bars put it, whatever the window
// itself asks for its position.
class ViewArea : public QScrollArea {
public:
  explicit ViewArea(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

  void keepInPlace() {
    QWidget* view = widget();
    if (!view) return;
    QPoint wanted(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    // Scroll values 120 and 40 put the view at (-120, -40). The comparison ends the recursion,
    // because move raises a Move event that comes back here through eventFilter.
    if (view->pos() != wanted) view->move(wanted);
  }

protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    // The base class goes first so that the scroll bars already fit a resized view when its
    // position is worked out.
    bool answer = QScrollArea::eventFilter(object, event);
    if (object == widget() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) keepInPlace();
    return answer;
  }
};

ViewArea* areaOf(const IViewPort& port) { return controlWidget<ViewArea>(port); }

// Both directions share these codes; the message id tells them apart. Actions that map to 0 are
// not offered to handlers.
uint32_t scrollCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderMove: return SB_SLIDERTRACK;
    default: return 0;
  }
}
}  // namespace

// The view port's scroll bars offer their actions to the view window's
// handlers first; one that takes an action keeps the view where it is.
void IViewPort::offerScroll(QScrollBar* bar, bool vertical, int action) {
  uint32_t code = scrollCode(action);
  IWindow* view = viewWindow();
  if (!code || !view) return;
  IScrollEvent event(view, vertical ? WM_VSCROLL : WM_HSCROLL, id(), code,
                     code == SB_SLIDERTRACK ? bar->sliderPosition() : bar->value());
  bool handled = false;
  try {
    handled = view->dispatch(event);
  } catch (...) {
  }
  // Qt has already moved the slider position but not yet the value. At value 40 a step of 10 makes
  // the position 50; setting it back to 40 cancels the step.
  if (handled && code != SB_SLIDERTRACK) bar->setSliderPosition(bar->value());
}

IViewPort::IViewPort(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style) {
  runOnGuiThread([&] {
    auto* area = new ViewArea(parentWidgetOf(parent));
    if (style.has(noScrollBars) || style.has(noHorizontalScrollBar))
      area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (style.has(noScrollBars)) area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    adopt(area, "IViewPort", id, parent, owner, rect, style);
    QObject::connect(area->verticalScrollBar(), &QScrollBar::actionTriggered, area,
                     [this, area](int action) { offerScroll(area->verticalScrollBar(), true, action); });
    QObject::connect(area->horizontalScrollBar(), &QScrollBar::actionTriggered, area,
                     [this, area](int action) { offerScroll(area->horizontalScrollBar(), false, action); });
  });
}

void IViewPort::childAdded(IWindow* child) {
  ViewArea* area = areaOf(*this);
  if (!area || area->widget() || !child->widget()) return;
  // setWidget reparents the widget, which hides it, so its own visibility is noted first and
  // restored after.
  bool shown = !child->widget()->isHidden();
  area->setWidget(child->widget());
  child->widget()->setVisible(shown);
  child->widget()->installEventFilter(area);
}

void IViewPort::layoutChildren() {
  ViewArea* area = areaOf(*this);
  IWindow* view = viewWindow();
  if (!area || !view || !view->widget()) return;
  // A minimum size of 800 in a visible width of 300 gives horizontal offsets from 0 to 500.
  // Without one the view keeps its present size.
  if (view->hasMinimumSize()) {
    ISize size = view->minimumSize();
    view->widget()->resize(size.width(), size.height());
  }
  area->keepInPlace();
}

IWindow* IViewPort::viewWindow() const {
  return callOnGuiThread([&]() -> IWindow* {
    std::vector<IWindow*> all = children();
    return all.empty() ? nullptr : all.front();
  });
}

ISize IViewPort::viewWindowSize() const {
  IWindow* view = viewWindow();
  return view ? view->size() : ISize();
}

ISize IViewPort::visibleSize() const {
  return askControl<ViewArea>(*this, ISize(), [](ViewArea* a) {
    return ISize(a->viewport()->width(), a->viewport()->height());
  });
}

IPoint IViewPort::viewOffset() const {
  return askControl<ViewArea>(*this, IPoint(), [](ViewArea* a) {
    return IPoint(a->horizontalScrollBar()->value(), a->verticalScrollBar()->value());
  });
}

IViewPort& IViewPort::scrollViewHorizontallyTo(int32_t x) {
  withControl<ViewArea>(*this, [&](ViewArea* a) {
    // The scroll bar clamps x to its range. An unchanged value scrolls nothing, so keepInPlace
    // still corrects a displaced view.
    a->horizontalScrollBar()->setValue(x);
    a->keepInPlace();
  });
  return *this;
}

IViewPort& IViewPort::scrollViewVerticallyTo(int32_t y) {
  withControl<ViewArea>(*this, [&](ViewArea* a) {
    a->verticalScrollBar()->setValue(y);
    a->keepInPlace();
  });
  return *this;
}
