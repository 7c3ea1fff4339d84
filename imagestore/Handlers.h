/*
 * Connects the toolkit's virtual event handlers to ordinary member functions of a window class,
 * chosen at compile time. Each handler template inherits its owner pointer from OwnedHandler, and
 * one macro writes its overrides. A call goes from the override through guardHandler to
 * handlers::answer, which calls the owner and turns its result into a bool, while qualifiedName
 * supplies the text for a failure report. The macro is undefined at the end, so it cannot leak
 * into including files.
 */
#pragma once
// The handler templates: each forwards one kind of event to the member
// function of the same name of its owner window (a class T), inside the
// guard of the layer. The guard starts with the answer true; the owner's
// answer replaces it; an exception gets the operation's qualified name, for
// example "CommandHandler<MainWindow>::command(ICommandEvent&)", appended
// as a text line, goes to showProductMessage, and the event counts as
// handled. An operation whose member the owner lacks answers false, so the
// event gets its default processing.
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/ui/IHandler.h"
#include "platform/ui/IWindow.h"

namespace handlers {
// The name of T as the compiler spells it.
template <class T>
std::string_view typeName() {
  // The type is cut out of the compiler's own text for this function. From "[with T = MainWindow;
  // ...]" or "[T = MainWindow]" it takes what lies between "T = " and the next ";" or "]". The
  // view points into a string of static lifetime, so it may be returned.
  std::string_view pretty = __PRETTY_FUNCTION__;
  std::size_t start = pretty.find("T = ");
  if (start == std::string_view::npos) return "?";
  start += 4;
  std::size_t end = pretty.find_first_of(";]", start);
  return pretty.substr(start, end - start);
}

template <class T>
const char* qualifiedName(const char* handler, const char* operation, std::string& cache) {
  // The text is built on the first call and then reused. A filled cache is returned whatever the
  // other arguments are, so each operation needs a string of its own; the macro gives it a
  // function-local static. The returned pointer is good only while that string lives unchanged.
  if (cache.empty()) cache = std::string(handler) + "<" + std::string(typeName<T>()) + ">::" + operation;
  return cache.c_str();
}

template <class R, class F>
bool answer(F&& call) {
  // A void member has no result to convert, so running to its end counts as handled. The branch
  // must be chosen at compile time, because a cast from void to bool would not compile.
  if constexpr (std::is_void_v<R>) {
    call();
    return true;
  } else {
    return static_cast<bool>(call());
  }
}
}  // namespace handlers

// The part every template shares: the owner the events go to.
template <class Base, class T>
class OwnedHandler : public Base {
public:
  // The pointer is stored without taking ownership, so the owner must still exist whenever an
  // event arrives.
  explicit OwnedHandler(T* owner) : owner_(owner) {}

protected:
  T* owner_;
};

// One forwarding operation: `Member(Event&)` of handler class `Handler`.
#define VL_FORWARD_EVENT(Handler, Member, Event)                                                   \
  bool Member(Event& event) override {                                                             \
    if constexpr (requires(T * o, Event & e) { o->Member(e); }) {                                   \
      static std::string name;                                                                     \
      return guardHandler(handlers::qualifiedName<T>(#Handler, #Member "(" #Event "&)", name), true, \
                          [&] { return handlers::answer<decltype(owner_->Member(event))>(           \
                                    [&] { return owner_->Member(event); }); });                     \
    } else {                                                                                       \
      return false;                                                                                \
    }                                                                                              \
  }

template <class T>
class CommandHandler : public OwnedHandler<ICommandHandler, T> {
public:
  using OwnedHandler<ICommandHandler, T>::OwnedHandler;

protected:
  using OwnedHandler<ICommandHandler, T>::owner_;
  // The check for the member is made when the template is instantiated. A member of T with a
  // misspelled name or an unsuitable parameter therefore gives no compile error; the override just
  // answers false.
  VL_FORWARD_EVENT(CommandHandler, command, ICommandEvent)
  VL_FORWARD_EVENT(CommandHandler, systemCommand, ICommandEvent)
};

template <class T>
class PaintHandler : public OwnedHandler<IPaintHandler, T> {
public:
  using OwnedHandler<IPaintHandler, T>::OwnedHandler;

protected:
  using OwnedHandler<IPaintHandler, T>::owner_;
  VL_FORWARD_EVENT(PaintHandler, paintWindow, IPaintEvent)
};

template <class T>
class MouseHandler : public OwnedHandler<IMouseHandler, T> {
public:
  using OwnedHandler<IMouseHandler, T>::OwnedHandler;

protected:
  using OwnedHandler<IMouseHandler, T>::owner_;
  // Each operation is checked on its own and has its own event type, so an owner with only
  // mouseMoved leaves clicks and pointer changes to their default processing.
  VL_FORWARD_EVENT(MouseHandler, mouseClicked, IMouseClickEvent)
  VL_FORWARD_EVENT(MouseHandler, mouseMoved, IMouseEvent)
  VL_FORWARD_EVENT(MouseHandler, mousePointerChange, IMousePointerEvent)
};

template <class T>
class KeyboardHandler : public OwnedHandler<IKeyboardHandler, T> {
public:
  using OwnedHandler<IKeyboardHandler, T>::OwnedHandler;

protected:
  using OwnedHandler<IKeyboardHandler, T>::owner_;
  // Both operations take the same event type, so only the member's name tells the owner which kind
  // of key press arrived.
  VL_FORWARD_EVENT(KeyboardHandler, virtualKeyPress, IKeyboardEvent)
  VL_FORWARD_EVENT(KeyboardHandler, characterKeyPress, IKeyboardEvent)
};

template <class T>
class ResizeHandler : public OwnedHandler<IResizeHandler, T> {
public:
  using OwnedHandler<IResizeHandler, T>::OwnedHandler;

protected:
  using OwnedHandler<IResizeHandler, T>::owner_;
  VL_FORWARD_EVENT(ResizeHandler, windowResize, IResizeEvent)
};

template <class T>
class FocusHandler : public OwnedHandler<IFocusHandler, T> {
public:
  using OwnedHandler<IFocusHandler, T>::OwnedHandler;

protected:
  using OwnedHandler<IFocusHandler, T>::owner_;
  VL_FORWARD_EVENT(FocusHandler, gotFocus, IFocusEvent)
  VL_FORWARD_EVENT(FocusHandler, lostFocus, IFocusEvent)
};

template <class T>
class SpinHandler : public OwnedHandler<ISpinHandler, T> {
public:
  using OwnedHandler<ISpinHandler, T>::OwnedHandler;

protected:
  using OwnedHandler<ISpinHandler, T>::owner_;
  // An owner returning bool decides for itself whether the event is handled, while one returning
  // void always reports it as handled unless the guard says otherwise.
  VL_FORWARD_EVENT(SpinHandler, arrowUp, IControlEvent)
  VL_FORWARD_EVENT(SpinHandler, arrowDown, IControlEvent)
  VL_FORWARD_EVENT(SpinHandler, spinEnded, IControlEvent)
  VL_FORWARD_EVENT(SpinHandler, valueChanged, IControlEvent)
};

template <class T>
class SelectHandler : public OwnedHandler<ISelectHandler, T> {
public:
  using OwnedHandler<ISelectHandler, T>::OwnedHandler;

protected:
  using OwnedHandler<ISelectHandler, T>::owner_;
  VL_FORWARD_EVENT(SelectHandler, enter, IControlEvent)
  VL_FORWARD_EVENT(SelectHandler, selected, IControlEvent)
};

template <class T>
class EditHandler : public OwnedHandler<IEditHandler, T> {
public:
  using OwnedHandler<IEditHandler, T>::OwnedHandler;

protected:
  using OwnedHandler<IEditHandler, T>::owner_;
  VL_FORWARD_EVENT(EditHandler, edit, IControlEvent)
};

template <class T>
class SliderMonitor : public OwnedHandler<ISliderArmHandler, T> {
public:
  using OwnedHandler<ISliderArmHandler, T>::OwnedHandler;

protected:
  using OwnedHandler<ISliderArmHandler, T>::owner_;
  // Failure texts use the template's name, not that of its interface:
  // "SliderMonitor<MainWindow>::moving(IControlEvent&)".
  VL_FORWARD_EVENT(SliderMonitor, moving, IControlEvent)
  VL_FORWARD_EVENT(SliderMonitor, positionChanged, IControlEvent)
};

template <class T>
class ScrollHandler : public OwnedHandler<IScrollHandler, T> {
public:
  using OwnedHandler<IScrollHandler, T>::OwnedHandler;

protected:
  using OwnedHandler<IScrollHandler, T>::owner_;
  // The owner may implement any subset of these eleven operations. A new one needs a matching
  // virtual function in IScrollHandler, since the macro marks each function as an override.
  VL_FORWARD_EVENT(ScrollHandler, lineUp, IScrollEvent)
  VL_FORWARD_EVENT(ScrollHandler, lineDown, IScrollEvent)
  VL_FORWARD_EVENT(ScrollHandler, lineLeft, IScrollEvent)
  VL_FORWARD_EVENT(ScrollHandler, lineRight, IScrollEvent)
  VL_FORWARD_EVENT(ScrollHandler, pageUp, IScrollEvent)
  VL_FORWARD_EVENT(ScrollHandler, pageDown, IScrollEvent)
  VL_FORWARD_EVENT(ScrollHandler, pageLeft, IScrollEvent)
  VL_FORWARD_EVENT(ScrollHandler, pageRight, IScrollEvent)
  VL_FORWARD_EVENT(ScrollHandler, scrollBoxTrack, IScrollEvent)
  VL_FORWARD_EVENT(ScrollHandler, scrollBoxPosition, IScrollEvent)
  VL_FORWARD_EVENT(ScrollHandler, endScroll, IScrollEvent)
};

#undef VL_FORWARD_EVENT
