#pragma once
// Handlers receive a window's events. A window offers each event to its
// handlers, the most recently attached first, until one answers true
// (handled); an event nobody handles gets the window's default processing.
//
// Threads: attaching, detaching and dispatching run on the GUI thread
// (attaching from another thread goes through the hand-over).
#include <vector>

#include "platform/ui/IEvent.h"

class IHandler {
public:
  IHandler() = default;
  IHandler(const IHandler&) = delete;
  IHandler& operator=(const IHandler&) = delete;
  // Detaches from every window it still handles.
  virtual ~IHandler();

  IHandler& handleEventsFor(IWindow* window);
  IHandler& stopHandlingEventsFor(IWindow* window);

  bool isEnabled() const { return enabled_; }
  IHandler& enable(bool enable = true) { enabled_ = enable; return *this; }
  IHandler& disable() { return enable(false); }

  // Offers the event; true when it was handled.
  virtual bool dispatchHandlerEvent(IEvent& event) = 0;

private:
  friend class IWindow;
  std::vector<IWindow*> windows_;
  bool enabled_ = true;
};

// Tests: a recorder told of every attachment and detachment of a handler,
// of a handler's destruction (before it detaches itself from what it still
// handles) and of a window's destruction (before it lets go of its
// handlers). Null, the default, records nothing.
enum class HandlerTraceEvent { attached, detached, handlerDestroyed, windowDestroyed };
using HandlerTrace = void (*)(HandlerTraceEvent event, const IHandler* handler, const IWindow* window);
void setHandlerTraceForTesting(HandlerTrace trace);
void traceHandler(HandlerTraceEvent event, const IHandler* handler, const IWindow* window);

class ICommandHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool command(ICommandEvent&) { return false; }
  virtual bool systemCommand(ICommandEvent&) { return false; }
};

class IPaintHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool paintWindow(IPaintEvent&) { return false; }
};

class IMouseHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool mouseClicked(IMouseClickEvent&) { return false; }
  virtual bool mouseMoved(IMouseEvent&) { return false; }
  virtual bool mousePointerChange(IMousePointerEvent&) { return false; }
};

class IKeyboardHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  // The default splits the event into the two kinds below.
  virtual bool key(IKeyboardEvent& event);
  virtual bool virtualKeyPress(IKeyboardEvent&) { return false; }
  virtual bool characterKeyPress(IKeyboardEvent&) { return false; }
};

class IResizeHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool windowResize(IResizeEvent&) { return false; }
};

class IFocusHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool gotFocus(IFocusEvent&) { return false; }
  virtual bool lostFocus(IFocusEvent&) { return false; }
};

class ITimerHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool timerExpired(ITimerEvent&) { return false; }
};

// The notices of spin buttons, at their owner.
class ISpinHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool arrowUp(IControlEvent&) { return false; }
  virtual bool arrowDown(IControlEvent&) { return false; }
  virtual bool spinEnded(IControlEvent&) { return false; }
  virtual bool valueChanged(IControlEvent&) { return false; }
};

class ISubmenu;

// Menus of the windows it handles: menuShowing before a submenu or pop-up
// menu of theirs is shown, makePopUpMenu when the user asks for one.
class IMenuHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool makePopUpMenu(IMenuEvent&) { return false; }
  virtual bool menuShowing(IMenuEvent&, ISubmenu&) { return false; }
};

// ---------------------------------------------------------------- controls
// The notices of the standard controls, at the control and then its owner.

// Selection controls: list and combo boxes, check boxes and radio buttons.
class ISelectHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  // A double click or Enter on an item.
  virtual bool enter(IControlEvent&) { return false; }
  virtual bool selected(IControlEvent&) { return false; }
};

// A changed text or value of an entry field, multi-line edit, combo box
// entry, spin button or slider (its arm's new position), typed or set by
// the program.
class IEditHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool edit(IControlEvent&) { return false; }
};

// A slider's arm: moving while dragged, positionChanged once it has moved.
class ISliderArmHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool moving(IControlEvent&) { return false; }
  virtual bool positionChanged(IControlEvent&) { return false; }
};

// The events of an owner-drawn list box.
class IListBoxDrawItemHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool setItemSize(IListBoxSizeItemEvent&) { return false; }
  virtual bool drawItem(IListBoxDrawItemEvent&) { return false; }
  virtual bool selectItem(IListBoxDrawItemEvent&) { return false; }
  virtual bool deselectItem(IListBoxDrawItemEvent&) { return false; }
};

// Scroll events by their code; the horizontal bar's codes 1 to 4 are the
// left and right ones.
class IScrollHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool lineUp(IScrollEvent&) { return false; }
  virtual bool lineDown(IScrollEvent&) { return false; }
  virtual bool lineLeft(IScrollEvent&) { return false; }
  virtual bool lineRight(IScrollEvent&) { return false; }
  virtual bool pageUp(IScrollEvent&) { return false; }
  virtual bool pageDown(IScrollEvent&) { return false; }
  virtual bool pageLeft(IScrollEvent&) { return false; }
  virtual bool pageRight(IScrollEvent&) { return false; }
  virtual bool scrollBoxTrack(IScrollEvent&) { return false; }
  virtual bool scrollBoxPosition(IScrollEvent&) { return false; }
  virtual bool endScroll(IScrollEvent&) { return false; }
};

// ---------------------------------------------------------------- frames

// Frames: activation and deactivation.
class IFrameHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool activated(IFrameEvent&) { return false; }
  virtual bool deactivated(IFrameEvent&) { return false; }
};

// A window was moved; its new position is its rect().
class IMoveHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  virtual bool windowMoved(IEvent&) { return false; }
};
