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
