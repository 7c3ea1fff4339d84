#pragma once
// The framework's events: what a window hands to its handlers. Positions
// and rectangles are in the receiving window's lower-left coordinates.
#include <cstdint>

#include "platform/base/IPoint.h"
#include "platform/base/IRectangle.h"
#include "platform/gfx/Gpi.h"
#include "platform/gfx/IColor.h"
#include "plugins/WinCalls.h"

class IWindow;

class IEvent {
public:
  enum Kind {
    command, systemCommand, control, paint, mouseClick, mouseMove, pointerChange,
    key, resize, focus, timer,
    // A message without an event class of its own (WinDispatchMsg).
    userMessage,
    // A menu about to be shown, or a request for a pop-up menu (IMenuEvent).
    menu,
    // A frame activated or deactivated (IFrameEvent); a window moved.
    frame, move,
    // A scroll bar's action (IScrollEvent).
    scroll
  };
  IEvent(Kind kind, IWindow* window) : kind_(kind), window_(window) {}
  virtual ~IEvent() = default;

  Kind kind() const { return kind_; }
  // The window whose handlers get the event.
  IWindow* window() const { return window_; }
  IEvent& setWindow(IWindow* window) { window_ = window; return *this; }
  // The window where the event arose (a control for its commands).
  IWindow* controlWindow() const { return control_ ? control_ : window_; }
  IEvent& setControlWindow(IWindow* window) { control_ = window; return *this; }

  // The message behind the event: its id and both parameters, for the
  // generic handlers; the result goes back to WinSendMsg.
  uint32_t eventId() const { return eventId_; }
  MPARAM parameter1() const { return parameter1_; }
  MPARAM parameter2() const { return parameter2_; }
  IEvent& setMessage(uint32_t eventId, MPARAM parameter1, MPARAM parameter2) {
    eventId_ = eventId;
    parameter1_ = parameter1;
    parameter2_ = parameter2;
    return *this;
  }
  MRESULT result() const { return result_; }
  IEvent& setResult(MRESULT result) { result_ = result; return *this; }

private:
  Kind kind_;
  IWindow* window_;
  IWindow* control_ = nullptr;
  uint32_t eventId_ = WM_NULL;
  MPARAM parameter1_ = 0;
  MPARAM parameter2_ = 0;
  MRESULT result_ = 0;
};

// A command (menu item, push button, accelerator) or a system command
// (close, minimise, maximise, restore).
class ICommandEvent : public IEvent {
public:
  enum Source { unknownSource, pushButtonSource, menuSource, acceleratorSource };
  ICommandEvent(IWindow* window, uint32_t commandId, bool isSystem, Source source = unknownSource)
      : IEvent(isSystem ? systemCommand : command, window), id_(commandId), source_(source) {
    setMessage(isSystem ? WM_SYSCOMMAND : WM_COMMAND, commandId, static_cast<MPARAM>(source));
  }
  uint32_t commandId() const { return id_; }
  Source source() const { return source_; }

private:
  uint32_t id_;
  Source source_;
};

// System command ids.
inline constexpr uint32_t SC_SIZE = 0x8000;
inline constexpr uint32_t SC_MOVE = 0x8001;
inline constexpr uint32_t SC_MINIMIZE = 0x8002;
inline constexpr uint32_t SC_MAXIMIZE = 0x8003;
inline constexpr uint32_t SC_CLOSE = 0x8004;
inline constexpr uint32_t SC_RESTORE = 0x8008;
inline constexpr uint32_t SC_HIDE = 0x8011;

// A notice from a control, to its own handlers and then its owner's (a spin
// button's arrows, the end of a held arrow, a changed value or text, a
// selection, a slider's arm).
class IControlEvent : public IEvent {
public:
  enum Notification {
    changed, arrowUp, arrowDown, spinEnded, pageSelected,
    // selection controls, sliders and owner-drawn list boxes
    selected, enter, armMoving, armPositionChanged, measureItem, drawItem,
    // containers (ICnrEvent.h)
    cnrEmphasis, cnrEnter, cnrBeginEdit, cnrEndEdit, cnrDrawItem, cnrDrawBackground
  };
  IControlEvent(IWindow* owner, IWindow* control, uint32_t controlId, Notification notification)
      : IEvent(IEvent::control, owner), id_(controlId), notification_(notification) {
    setControlWindow(control);
  }
  uint32_t controlId() const { return id_; }
  Notification notification() const { return notification_; }

private:
  uint32_t id_;
  Notification notification_;
};

// The part of a window to paint. A graphic context made on its presentation
// space draws into the window's backing image, clipped to what is to be
// painted.
class IPaintEvent : public IEvent {
public:
  IPaintEvent(IWindow* window, const IRectangle& rect, HPS ps)
      : IEvent(paint, window), rect_(rect), ps_(ps) {}
  const IRectangle& rect() const { return rect_; }
  HPS presSpaceHandle() const { return ps_; }
  // Fills the rectangle to paint (or `rect`) with `color`.
  IPaintEvent& clearBackground(const IColor& color);
  IPaintEvent& clearBackground(const IRectangle& rect, const IColor& color);

private:
  IRectangle rect_;
  HPS ps_;
};

// Modifier keys held during a pointer or keyboard event.
struct IKeyState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

class IMouseEvent : public IEvent {
public:
  IMouseEvent(Kind kind, IWindow* window, const IPoint& position, IKeyState keys)
      : IEvent(kind, window), position_(position), keys_(keys) {}
  const IPoint& mousePosition() const { return position_; }
  bool isShiftKeyDown() const { return keys_.shift; }
  bool isCtrlKeyDown() const { return keys_.ctrl; }
  bool isAltKeyDown() const { return keys_.alt; }

private:
  IPoint position_;
  IKeyState keys_;
};

class IMouseClickEvent : public IMouseEvent {
public:
  enum MouseButton { button1 = 1, button2, button3 };
  enum MouseAction { down, up, click, doubleClick };
  IMouseClickEvent(IWindow* window, const IPoint& position, IKeyState keys, MouseButton button, MouseAction action)
      : IMouseEvent(mouseClick, window, position, keys), button_(button), action_(action) {}
  MouseButton mouseButton() const { return button_; }
  MouseAction mouseAction() const { return action_; }

private:
  MouseButton button_;
  MouseAction action_;
};

// The system's pointer shapes.
enum class IPointer { arrow, wait, text, cross, move, sizeAll, hand, forbidden, sizeHorizontal, sizeVertical,
                      // upper left to lower right
                      sizeDiagonal };

// Asks which pointer to show while the mouse is over the window. The
// request names the window under the pointer (windowId) and comes first by
// way of that window's owner (dispatchingWindow the owner), then from the
// window itself when the first was not answered; both go to the handlers
// of the named window.
class IMousePointerEvent : public IMouseEvent {
public:
  IMousePointerEvent(IWindow* window, const IPoint& position, IKeyState keys)
      : IMouseEvent(pointerChange, window, position, keys) {}
  IMousePointerEvent& setMousePointer(IPointer pointer) {
    pointer_ = pointer;
    handle_ = nullptr;
    set_ = true;
    return *this;
  }
  // A pointer of the resource library or the system (WinQuerySysPointer).
  IMousePointerEvent& setMousePointer(HPOINTER pointer) {
    handle_ = pointer;
    set_ = pointer != nullptr;
    return *this;
  }
  bool hasMousePointer() const { return set_; }
  IPointer mousePointer() const { return pointer_; }
  HPOINTER mousePointerHandle() const { return handle_; }
  // The id of the window under the pointer, and the window whose request
  // this is.
  uint32_t windowId() const { return windowId_; }
  IWindow* dispatchingWindow() const { return dispatching_; }
  IMousePointerEvent& setRoute(uint32_t windowId, IWindow* dispatching) {
    windowId_ = windowId;
    dispatching_ = dispatching;
    return *this;
  }

private:
  IPointer pointer_ = IPointer::arrow;
  HPOINTER handle_ = nullptr;
  bool set_ = false;
  uint32_t windowId_ = 0;
  IWindow* dispatching_ = nullptr;
};

class IKeyboardEvent : public IEvent {
public:
  enum VirtualKey {
    noVirtualKey, esc, enter, newLine, backSpace, tab, backTab, space, left, right, up, down,
    pageUp, pageDown, home, end, insert, deleteKey, shift, ctrl, alt, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12
  };
  IKeyboardEvent(IWindow* window, VirtualKey virtualKey, uint32_t character, bool upTransition, IKeyState keys)
      : IEvent(key, window), virtual_(virtualKey), character_(character), up_(upTransition), keys_(keys) {}
  bool isVirtual() const { return virtual_ != noVirtualKey; }
  VirtualKey virtualKey() const { return virtual_; }
  bool isCharacter() const { return character_ != 0; }
  // The character as a Unicode code point (0 for none).
  uint32_t character() const { return character_; }
  bool isUpTransition() const { return up_; }
  bool isShiftDown() const { return keys_.shift; }
  bool isCtrlDown() const { return keys_.ctrl; }
  bool isAltDown() const { return keys_.alt; }

private:
  VirtualKey virtual_;
  uint32_t character_;
  bool up_;
  IKeyState keys_;
};

class IResizeEvent : public IEvent {
public:
  IResizeEvent(IWindow* window, const ISize& oldSize, const ISize& newSize)
      : IEvent(resize, window), old_(oldSize), new_(newSize) {}
  const ISize& oldSize() const { return old_; }
  const ISize& newSize() const { return new_; }

private:
  ISize old_;
  ISize new_;
};

class IFocusEvent : public IEvent {
public:
  IFocusEvent(IWindow* window, bool gaining) : IEvent(focus, window), gaining_(gaining) {}
  bool isGainingFocus() const { return gaining_; }

private:
  bool gaining_;
};

class ITimerEvent : public IEvent {
public:
  ITimerEvent(IWindow* window, uint32_t timerId) : IEvent(timer, window), id_(timerId) {
    setMessage(WM_TIMER, timerId, 0);
  }
  uint32_t timerId() const { return id_; }

private:
  uint32_t id_;
};

class ISubmenu;

// Menus: a submenu or pop-up menu is about to be shown (`submenu` is it),
// or the user asked for a pop-up menu (the right button, the menu key) at
// `mousePosition` in the window's coordinates.
class IMenuEvent : public IEvent {
public:
  enum Reason { showing, popUpRequest };
  IMenuEvent(IWindow* window, Reason reason, const IPoint& position = IPoint(), ISubmenu* submenu = nullptr)
      : IEvent(menu, window), reason_(reason), position_(position), submenu_(submenu) {}
  Reason reason() const { return reason_; }
  const IPoint& mousePosition() const { return position_; }
  ISubmenu* submenu() const { return submenu_; }

private:
  Reason reason_;
  IPoint position_;
  ISubmenu* submenu_;
};

// ---------------------------------------------------------------- controls

// An owner-drawn list box asks for the size of an item: the one at its
// index, or any item for notFound (-1).
class IListBoxSizeItemEvent : public IControlEvent {
public:
  IListBoxSizeItemEvent(IWindow* control, uint32_t controlId, int32_t index = -1)
      : IControlEvent(control, control, controlId, measureItem), index_(index) {}
  int32_t itemIndex() const { return index_; }
  const ISize& itemSize() const { return size_; }
  IListBoxSizeItemEvent& setItemSize(const ISize& size) { size_ = size; return *this; }

private:
  int32_t index_;
  ISize size_;
};

// An owner-drawn list box item to draw: its index, its rectangle in the
// list box's lower-left coordinates, and a presentation space that draws
// into it.
class IListBoxDrawItemEvent : public IControlEvent {
public:
  enum State { draw, select, deselect };
  IListBoxDrawItemEvent(IWindow* control, uint32_t controlId, int32_t index, const IRectangle& rect, HPS ps,
                        bool isSelected, State state)
      : IControlEvent(control, control, controlId, drawItem), index_(index), rect_(rect), ps_(ps),
        selected_(isSelected), state_(state) {}
  int32_t itemIndex() const { return index_; }
  const IRectangle& itemRect() const { return rect_; }
  HPS itemPresSpaceHandle() const { return ps_; }
  bool isSelected() const { return selected_; }
  State state() const { return state_; }

private:
  int32_t index_;
  IRectangle rect_;
  HPS ps_;
  bool selected_;
  State state_;
};

// A scroll bar's action at its owner: WM_HSCROLL or WM_VSCROLL with the
// bar's id in the low 16 bits of the first parameter and, in the second,
// the box position (signed) in the low 16 bits and the scroll code (1 to 7)
// in the high 16 bits.
class IScrollEvent : public IEvent {
public:
  IScrollEvent(IWindow* window, uint32_t message, uint32_t scrollBarId, uint32_t code, int32_t position)
      : IEvent(scroll, window) {
    MPARAM box = static_cast<uint32_t>(position) & 0xFFFF;
    setMessage(message, scrollBarId & 0xFFFF, (MPARAM{code & 0xFFFF} << 16) | box);
  }
  uint32_t message() const { return eventId(); }
  bool isVertical() const { return eventId() == WM_VSCROLL; }
  uint32_t scrollBarId() const { return static_cast<uint32_t>(parameter1() & 0xFFFF); }
  uint32_t scrollCode() const { return static_cast<uint32_t>((parameter2() >> 16) & 0xFFFF); }
  int32_t scrollBoxPosition() const { return static_cast<int16_t>(parameter2() & 0xFFFF); }
};

// ---------------------------------------------------------------- frames

// A frame became the active one, or stopped being it.
class IFrameEvent : public IEvent {
public:
  enum Reason { activated, deactivated };
  IFrameEvent(IWindow* frame, Reason reason) : IEvent(IEvent::frame, frame), reason_(reason) {}
  Reason reason() const { return reason_; }

private:
  Reason reason_;
};
