#include "platform/ui/IViewPort.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/ui/ControlSupport.h"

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
    if (view->pos() != wanted) view->move(wanted);
  }

protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    bool answer = QScrollArea::eventFilter(object, event);
    if (object == widget() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) keepInPlace();
    return answer;
  }
};

ViewArea* areaOf(const IViewPort& port) { return controlWidget<ViewArea>(port); }
}  // namespace

IViewPort::IViewPort(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style) {
  runOnGuiThread([&] {
    auto* area = new ViewArea(parentWidgetOf(parent));
    if (style.has(noScrollBars)) {
      area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    adopt(area, "IViewPort", id, parent, owner, rect, style);
  });
}

void IViewPort::childAdded(IWindow* child) {
  ViewArea* area = areaOf(*this);
  if (!area || area->widget() || !child->widget()) return;
  bool shown = !child->widget()->isHidden();
  area->setWidget(child->widget());
  child->widget()->setVisible(shown);
  child->widget()->installEventFilter(area);
}

void IViewPort::layoutChildren() {
  ViewArea* area = areaOf(*this);
  IWindow* view = viewWindow();
  if (!area || !view || !view->widget()) return;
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
