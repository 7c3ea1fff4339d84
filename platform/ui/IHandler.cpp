/*
 * Links handlers to windows and turns each raw event into a call of a typed virtual method. The
 * link is made through the window: attaching and detaching go to its addHandler and removeHandler,
 * and a null window is ignored. Each dispatchHandlerEvent tests the event's kind before the
 * static_cast, which checks nothing itself, and answers false for other kinds so that the next
 * handler can be offered the event.
 */
#include "platform/ui/IHandler.h"

#include <algorithm>
#include <atomic>

#include "platform/ui/IWindow.h"

namespace {
std::atomic<HandlerTrace> handlerTrace{nullptr};
}  // namespace

void setHandlerTraceForTesting(HandlerTrace trace) { handlerTrace = trace; }

void traceHandler(HandlerTraceEvent event, const IHandler* handler, const IWindow* window) {
  // The pointer is read once into a local, so a recorder reset to null between the test and the
  // call cannot lead to a null call.
  if (HandlerTrace trace = handlerTrace) trace(event, handler, window);
}

// Each pass detaches the last window, and the loop ends only if removeHandler takes that window
// out of windows_. Asking for back() anew each time keeps no iterator into the shrinking vector.
IHandler::~IHandler() {
  traceHandler(HandlerTraceEvent::handlerDestroyed, this, nullptr);
  while (!windows_.empty()) stopHandlingEventsFor(windows_.back());
}

IHandler& IHandler::handleEventsFor(IWindow* window) {
  if (window) window->addHandler(this);
  return *this;
}

IHandler& IHandler::stopHandlingEventsFor(IWindow* window) {
  if (window) {
    window->removeHandler(this);
  }
  return *this;
}

bool ICommandHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() == IEvent::command) return command(static_cast<ICommandEvent&>(event));
  if (event.kind() == IEvent::systemCommand) return systemCommand(static_cast<ICommandEvent&>(event));
  return false;
}

bool IPaintHandler::dispatchHandlerEvent(IEvent& event) {
  return event.kind() == IEvent::paint && paintWindow(static_cast<IPaintEvent&>(event));
}

bool IMouseHandler::dispatchHandlerEvent(IEvent& event) {
  switch (event.kind()) {
    case IEvent::mouseClick: return mouseClicked(static_cast<IMouseClickEvent&>(event));
    case IEvent::mouseMove: return mouseMoved(static_cast<IMouseEvent&>(event));
    case IEvent::pointerChange: return mousePointerChange(static_cast<IMousePointerEvent&>(event));
    default: return false;
  }
}

bool IKeyboardHandler::dispatchHandlerEvent(IEvent& event) {
  return event.kind() == IEvent::key && key(static_cast<IKeyboardEvent&>(event));
}

bool IKeyboardHandler::key(IKeyboardEvent& event) {
  // An event can be both virtual and character. The virtual key goes first, and characterKeyPress
  // sees the event only when virtualKeyPress left it unused.
  if (event.isVirtual() && virtualKeyPress(event)) return true;
  return event.isCharacter() && characterKeyPress(event);
}

bool IResizeHandler::dispatchHandlerEvent(IEvent& event) {
  return event.kind() == IEvent::resize && windowResize(static_cast<IResizeEvent&>(event));
}

bool IFocusHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::focus) return false;
  auto& focus = static_cast<IFocusEvent&>(event);
  return focus.isGainingFocus() ? gotFocus(focus) : lostFocus(focus);
}

bool ITimerHandler::dispatchHandlerEvent(IEvent& event) {
  return event.kind() == IEvent::timer && timerExpired(static_cast<ITimerEvent&>(event));
}

bool ISpinHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::control) return false;
  auto& notice = static_cast<IControlEvent&>(event);
  switch (notice.notification()) {
    case IControlEvent::arrowUp: return arrowUp(notice);
    case IControlEvent::arrowDown: return arrowDown(notice);
    case IControlEvent::spinEnded: return spinEnded(notice);
    case IControlEvent::changed: return valueChanged(notice);
    default: return false;
  }
}

bool IMenuHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::menu) return false;
  auto& menuEvent = static_cast<IMenuEvent&>(event);
  if (menuEvent.reason() == IMenuEvent::popUpRequest) return makePopUpMenu(menuEvent);
  // Reasons other than popUpRequest need a submenu, since menuShowing takes it by reference; an
  // event with a null one stays unhandled.
  return menuEvent.submenu() && menuShowing(menuEvent, *menuEvent.submenu());
}

bool IFrameHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::frame) return false;
  auto& frameEvent = static_cast<IFrameEvent&>(event);
  // Any reason other than activated counts as a deactivation.
  return frameEvent.reason() == IFrameEvent::activated ? activated(frameEvent) : deactivated(frameEvent);
}

bool IMoveHandler::dispatchHandlerEvent(IEvent& event) {
  return event.kind() == IEvent::move && windowMoved(event);
}
