/*
 * Plays either end of a drag without a real pointer. SyntheticDrag acts as the source: it sends Qt
 * drag events straight to the target's widget on the GUI thread and reads the answer from each
 * event after delivery. It does not check the order of calls, so the caller keeps to enter, move,
 * then leave or drop. DragCatcher acts as the system: while it lives, its drag runner records what
 * a source offers and returns a fixed action.
 */
#include "platform/testing/DragTest.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "platform/ui/DragSupport.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IWindow.h"

namespace {
Qt::DropActions actionsOf(uint32_t operations) {
  Qt::DropActions actions;
  if (operations & IDM::copy) actions |= Qt::CopyAction;
  if (operations & IDM::move) actions |= Qt::MoveAction;
  if (operations & IDM::link) actions |= Qt::LinkAction;
  return actions;
}

IDM::Operation operationOf(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction: return IDM::copy;
    case Qt::MoveAction: return IDM::move;
    case Qt::LinkAction: return IDM::link;
    default: return IDM::noOperation;
  }
}
}  // namespace

// The events carry only a pointer to `data`, so the state has to outlive each send. The target is
// not owned and must outlive the drag.
struct SyntheticDrag::State {
  IWindow* target;
  QMimeData data;
  Qt::DropActions actions;
  Qt::DropAction proposed;

  // Turns a point counted from the bottom left into Qt's top-left one: in a widget 100 high, y 0
  // becomes 99 and y 99 becomes 0.
  QPointF point(const IPoint& at) const { return QPointF(at.x(), target->widget()->height() - 1 - at.y()); }
  template <class E>
  DropAnswer send(E& event) {
    // sendEvent returns after the handlers have run, so the event already holds the target's
    // answer.
    QApplication::sendEvent(target->widget(), &event);
    // A target may take an enter only to hear of the leave: no drop is
    // possible while its drop action is none.
    const bool accepted = event.isAccepted() && event.dropAction() != Qt::IgnoreAction;
    return DropAnswer{accepted, accepted ? operationOf(event.dropAction()) : IDM::noOperation};
  }
};

SyntheticDrag::SyntheticDrag(IWindow& target, const std::vector<IString>& urls, uint32_t operations)
    : state_(std::make_unique<State>()) {
  state_->target = &target;
  QList<QUrl> list;
  for (const IString& url : urls) list << QUrl(QString::fromStdString(url.str()));
  state_->data.setUrls(list);
  state_->actions = actionsOf(operations);
  state_->proposed = (operations & IDM::move) ? Qt::MoveAction : (operations & IDM::copy) ? Qt::CopyAction : Qt::LinkAction;
}

SyntheticDrag::~SyntheticDrag() = default;

DropAnswer SyntheticDrag::enter(const IPoint& at) {
  return callOnGuiThread([&] {
    QDragEnterEvent event(state_->point(at).toPoint(), state_->actions, &state_->data, Qt::LeftButton, Qt::NoModifier);
    return state_->send(event);
  });
}

DropAnswer SyntheticDrag::move(const IPoint& at) {
  return callOnGuiThread([&] {
    QDragMoveEvent event(state_->point(at).toPoint(), state_->actions, &state_->data, Qt::LeftButton, Qt::NoModifier);
    return state_->send(event);
  });
}

void SyntheticDrag::leave() {
  runOnGuiThread([&] {
    QDragLeaveEvent event;
    QApplication::sendEvent(state_->target->widget(), &event);
  });
}

DropAnswer SyntheticDrag::drop(const IPoint& at) {
  return callOnGuiThread([&] {
    // The drop carries no button, since letting go of it is what ends a drag.
    QDropEvent event(state_->point(at), state_->actions, &state_->data, Qt::NoButton, Qt::NoModifier);
    return state_->send(event);
  });
}

DragCatcher::DragCatcher(IDM::Operation answer) {
  const Qt::DropAction action = answer == IDM::copy   ? Qt::CopyAction
                                : answer == IDM::move ? Qt::MoveAction
                                : answer == IDM::link ? Qt::LinkAction
                                                      : Qt::IgnoreAction;
  // The runner captures `this`, so the destructor must take it out again. The count adds up over
  // drags, while the paths, operations and image size describe the last one.
  setDragRunner([this, action](QDrag& drag, Qt::DropActions actions) {
    ++count_;
    paths_.clear();
    for (const QUrl& url : drag.mimeData()->urls())
      paths_.push_back(IString(url.isLocalFile() ? url.toLocalFile().toStdString() : url.toString().toStdString()));
    operations_ = 0;
    if (actions & Qt::CopyAction) operations_ |= IDM::copy;
    if (actions & Qt::MoveAction) operations_ |= IDM::move;
    if (actions & Qt::LinkAction) operations_ |= IDM::link;
    imageWidth_ = drag.pixmap().width();
    imageHeight_ = drag.pixmap().height();
    // An action the source does not offer becomes IgnoreAction: a catcher answering move to a
    // copy-only drag refuses it.
    return (actions & action) ? action : Qt::IgnoreAction;
  });
}

DragCatcher::~DragCatcher() { setDragRunner(nullptr); }
