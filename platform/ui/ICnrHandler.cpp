/*
 * Turns container events into calls of the handlers' virtual methods. Each dispatcher first checks
 * the event's kind, then picks the concrete event class by notification, and returns false for
 * what it does not know. The menu handler also looks up the object under the pointer and manages
 * its source emphasis around the ordinary menu dispatch.
 */
#include "platform/ui/ICnrHandler.h"

#include <QApplication>
#include <QMenu>

#include "platform/ui/IContainerControl.h"

ICnrEvent::ICnrEvent(IContainerControl* container, Notification notification, IContainerObject* object)
    : IControlEvent(container, container, container->id(), notification), container_(container), object_(object) {}

// The notification alone justifies the unchecked casts: each concrete event class passes its own
// one to ICnrEvent, and a new class must keep that pairing.
bool ICnrHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::control) return false;
  auto& notice = static_cast<IControlEvent&>(event);
  if (notice.notification() == IControlEvent::cnrEmphasis) return selectedChanged(static_cast<ICnrEmphasisEvent&>(notice));
  if (notice.notification() == IControlEvent::cnrEnter) return enter(static_cast<ICnrEnterEvent&>(notice));
  return false;
}

bool ICnrDrawHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::control) return false;
  auto& notice = static_cast<IControlEvent&>(event);
  if (notice.notification() == IControlEvent::cnrDrawBackground)
    return drawBackground(static_cast<ICnrDrawBackgroundEvent&>(notice));
  if (notice.notification() != IControlEvent::cnrDrawItem) return false;
  auto& item = static_cast<ICnrDrawItemEvent&>(notice);
  switch (item.part()) {
    case ICnrDrawItemEvent::icon: return drawIcon(item);
    case ICnrDrawItemEvent::text: return drawText(item);
    case ICnrDrawItemEvent::detailsCell: return drawDetailsItem(item);
    case ICnrDrawItemEvent::title: return drawTitle(item);
  }
  return false;
}

bool ICnrEditHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::control) return false;
  auto& notice = static_cast<IControlEvent&>(event);
  if (notice.notification() == IControlEvent::cnrBeginEdit) {
    auto& begin = static_cast<ICnrBeginEditEvent&>(notice);
    // Attached before beginEdit is called, so the editor has its handler whatever beginEdit
    // returns.
    if (editorHandler_ && begin.editor()) editorHandler_->handleEventsFor(begin.editor());
    return beginEdit(begin);
  }
  if (notice.notification() == IControlEvent::cnrEndEdit) return endEdit(static_cast<ICnrEndEditEvent&>(notice));
  return false;
}

bool ICnrMenuHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::menu) return false;
  auto& request = static_cast<IMenuEvent&>(event);
  // A request from a control that is not a container, or a menu event with another reason, takes
  // the plain menu path without emphasis.
  auto* container = dynamic_cast<IContainerControl*>(request.controlWindow());
  if (request.reason() != IMenuEvent::popUpRequest || !container) return IMenuHandler::dispatchHandlerEvent(event);
  // The request's position is relative to the window it was sent to, which may be the owner,
  // whereas objectAt is asked in the container's coordinates.
  const IPoint at = IWindow::mapPoint(request.mousePosition(), request.window(), container);
  // Set only while the base dispatch runs and cleared on both ways out, so popupMenuObject is null
  // outside it.
  popUpObject_ = container->objectAt(at);
  container->setSourceEmphasis(popUpObject_);
  bool handled = false;
  try {
    handled = IMenuHandler::dispatchHandlerEvent(event);
  } catch (...) {
    popUpObject_ = nullptr;
    container->setSourceEmphasis(nullptr);
    throw;
  }
  popUpObject_ = nullptr;
  // The emphasis lasts while the menu opened for it shows.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  // A menu still visible here keeps the emphasis until it hides; otherwise it is removed at once.
  // The lambda checks the handle before it touches the container pointer, which may be dangling by
  // then.
  if (menu && menu->isVisible()) {
    // A menu that closes because the container goes finds it gone.
    QObject::connect(menu, &QMenu::aboutToHide, container->widget(), [container, handle = container->handle()] {
      if (IWindow::windowWithHandle(handle)) container->setSourceEmphasis(nullptr);
    }, Qt::SingleShotConnection);
  } else {
    container->setSourceEmphasis(nullptr);
  }
  return handled;
}
