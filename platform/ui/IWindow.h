#pragma once
// IWindow wraps one widget in the framework's model: a window id, a parent
// and a separate owner, style flags, geometry in the parent's lower-left
// coordinates (the desktop's for top-level windows) and children in creation
// order. Events go to the attached handlers (IHandler.h).
//
// Threads: every operation may be called on any thread; off the GUI thread
// it runs there while the caller waits (GuiThread.h). Handlers run on the
// GUI thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/IPoint.h"
#include "platform/base/IRectangle.h"
#include "platform/base/IString.h"
#include "platform/gfx/IColor.h"
#include "platform/gfx/IFont.h"
#include "platform/ui/IEvent.h"

class QWidget;
class IDMItemProvider;
class IHandler;
class IWindow;
class WindowBridge;

// A window handle: pointer-sized, valid while its window lives.
class IWindowHandle {
public:
  constexpr IWindowHandle() = default;
  explicit constexpr IWindowHandle(uintptr_t value) : value_(value) {}
  constexpr uintptr_t asUnsigned() const { return value_; }
  constexpr bool isValid() const { return value_ != 0; }
  friend constexpr bool operator==(IWindowHandle, IWindowHandle) = default;

private:
  uintptr_t value_ = 0;
};

// The window system's part of a window's styles.
inline constexpr uint32_t WS_VISIBLE = 0x80000000;
inline constexpr uint32_t WS_DISABLED = 0x40000000;
inline constexpr uint32_t WS_CLIPCHILDREN = 0x20000000;
inline constexpr uint32_t WS_CLIPSIBLINGS = 0x10000000;
inline constexpr uint32_t WS_SAVEBITS = 0x08000000;
inline constexpr uint32_t WS_SYNCPAINT = 0x04000000;

// Window style flags.
class IWindowStyle {
public:
  constexpr IWindowStyle() = default;
  explicit constexpr IWindowStyle(uint32_t bits) : bits_(bits) {}
  constexpr uint32_t asUnsignedLong() const { return bits_; }
  constexpr bool has(const IWindowStyle& s) const { return (bits_ & s.bits_) == s.bits_; }
  friend constexpr IWindowStyle operator|(IWindowStyle a, IWindowStyle b) { return IWindowStyle(a.bits_ | b.bits_); }
  friend constexpr IWindowStyle operator&(IWindowStyle a, IWindowStyle b) { return IWindowStyle(a.bits_ & b.bits_); }
  friend constexpr IWindowStyle operator~(IWindowStyle a) { return IWindowStyle(~a.bits_); }
  friend constexpr bool operator==(IWindowStyle, IWindowStyle) = default;

private:
  uint32_t bits_ = 0;
};

class IWindow {
public:
  using Style = IWindowStyle;
  static constexpr Style noStyle{0};
  static constexpr Style visible{WS_VISIBLE};
  static constexpr Style disabled{WS_DISABLED};
  static constexpr Style clipChildren{WS_CLIPCHILDREN};
  static constexpr Style clipSiblings{WS_CLIPSIBLINGS};
  static constexpr Style saveBits{WS_SAVEBITS};
  static constexpr Style synchPaint{WS_SYNCPAINT};
  // The styles common to every window; only these reach the window system.
  static constexpr Style commonStyles{WS_VISIBLE | WS_DISABLED | WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                                      WS_SAVEBITS | WS_SYNCPAINT};

  IWindow(const IWindow&) = delete;
  IWindow& operator=(const IWindow&) = delete;
  // Detaches every handler, destroys the widget and the children that were
  // left to the window (setAutoDeleteObject).
  virtual ~IWindow();

  uint32_t id() const { return id_; }
  IWindow* parent() const { return parent_; }
  IWindow* owner() const { return owner_; }
  IWindow& setOwner(IWindow* owner);
  IWindow& setParent(IWindow* parent);
  // The children in creation order.
  std::vector<IWindow*> children() const;
  IWindow* childWithId(uint32_t id) const;
  IWindowHandle handle() const { return IWindowHandle(reinterpret_cast<uintptr_t>(this)); }
  // The live window of a handle, or null.
  static IWindow* windowWithHandle(IWindowHandle handle);
  // The window class: "VLCANVAS" and the like for custom-painted windows,
  // else the control's kind.
  const IString& className() const { return className_; }
  Style style() const { return style_; }

  // Geometry in the parent's lower-left coordinates.
  IRectangle rect() const;
  IPoint position() const { return rect().bottomLeft(); }
  ISize size() const { return rect().size(); }
  IWindow& moveSizeTo(const IRectangle& rect);
  IWindow& moveTo(const IPoint& position);
  IWindow& sizeTo(const ISize& size);
  // The size layout canvases and view ports give the window: the one set,
  // else the control's natural size.
  IWindow& setMinimumSize(const ISize& size);
  ISize minimumSize() const;
  bool hasMinimumSize() const;
  // The window's own area: (0, 0) to its size.
  IRectangle clientRect() const { return IRectangle(size()); }
  // `point` in `from`'s coordinates mapped to `to`'s; null is the desktop.
  static IPoint mapPoint(const IPoint& point, const IWindow* from, const IWindow* to);
  // The pointer position on the desktop.
  static IPoint pointerPosition();
  // The desktop's size.
  static ISize desktopSize();

  virtual IWindow& show(bool show = true);
  IWindow& hide() { return show(false); }
  bool isVisible() const;
  virtual IWindow& enable(bool enable = true);
  IWindow& disable() { return enable(false); }
  bool isEnabled() const;
  IWindow& setFocus();
  bool hasFocus() const;
  IWindow& capturePointer(bool capture = true);
  IWindow& releasePointer() { return capturePointer(false); }
  bool hasPointerCaptured() const;
  IWindow& setMousePointer(IPointer pointer);
  // Puts the window on top of its siblings.
  IWindow& raise();

  // Asks for a paint event for the rectangle (the whole window by default).
  IWindow& refresh();
  IWindow& refresh(const IRectangle& rect);
  // Paints what is invalid now, without waiting for the event loop.
  IWindow& flushPaint();

  // Drag and drop: the provider that serves drops on the window and drags
  // out of it (IDMHandler.h); null for none.
  IWindow& setItemProvider(IDMItemProvider* provider);
  IDMItemProvider* itemProvider() const;

  IWindow& setBackgroundColor(const IColor& color);
  IColor backgroundColor() const;
  IWindow& setFont(const IFont& font);
  IFont font() const;
  virtual IWindow& setText(const IString& text);
  virtual IString text() const;

  // A timer whose ticks come to the timer handlers; returns its id.
  uint32_t startTimer(uint32_t milliseconds);
  IWindow& stopTimer(uint32_t timerId);

  // Delivers a command to this window's handlers as a control or menu would.
  IWindow& sendCommand(uint32_t commandId, ICommandEvent::Source source = ICommandEvent::unknownSource);
  IWindow& postCommand(uint32_t commandId, ICommandEvent::Source source = ICommandEvent::unknownSource);
  IWindow& sendSystemCommand(uint32_t commandId);

  // ------------------------------------------------ parents, styles, order
  // The desktop, parent of top-level windows (a window whose parent is the
  // desktop answers null for parent()), and the object window: the
  // invisible holder of windows that are not on the screen. Giving a window
  // back its parent shows it at its place again.
  static IWindow* desktopWindow();
  static IWindow* objectWindow();
  // Every style bit (the common ones and the class's own); setting bits
  // under `mask` shows, hides, enables or disables the window as WS_VISIBLE
  // and WS_DISABLED say, and WS_TOPMOST keeps it above its siblings that
  // lack it.
  uint32_t styleBits() const;
  IWindow& setStyleBits(uint32_t bits, uint32_t mask);
  // Puts the window at the bottom of its siblings, or right behind one.
  IWindow& lower();
  IWindow& placeBehind(IWindow* sibling);
  // The sibling right above this one in the order, or null at the top.
  IWindow* siblingAbove() const;
  // Scrolls the window's contents inside `area` by (dx, dy); with
  // `invalidate` the part uncovered is invalid and gets a paint event.
  // Answers the uncovered part's bounding rectangle.
  IRectangle scrollContents(int32_t dx, int32_t dy, const IRectangle& area, bool invalidate);
  IWindow& setMousePointer(HPOINTER pointer);

  // Makes the parent destroy this object when the parent is destroyed.
  IWindow& setAutoDeleteObject(bool autoDelete = true) { autoDelete_ = autoDelete; return *this; }

  // Offers the event to the handlers, most recent first, then to the default
  // processing; true when a handler used it, or when the default processing
  // used a key (the key then goes no further).
  // Exceptions never leave it: they go to the handler exception reporter.
  bool dispatch(IEvent& event);

  // The layer's widget; only inside the layer, on the GUI thread.
  QWidget* widget() const;
  // The presentation space on the backing image of a custom-painted window
  // (null for other windows): a graphic context made on it draws at any
  // moment, from any thread. It lives as long as the window.
  HPS presSpace() const;

protected:
  IWindow();
  // Makes the window: `className` is a registered private class (a
  // custom-painted window with a backing image). Raises IAccessError
  // (message 21, "WinCreateWindow") for a class that is not registered.
  void create(uint32_t id, const char* className, IWindow* parent, IWindow* owner, const IRectangle& rect,
              const Style& style);
  // Wraps a widget made by a control class; the window owns it.
  void adopt(QWidget* widget, const char* className, uint32_t id, IWindow* parent, IWindow* owner,
             const IRectangle& rect, const Style& style);

  // What happens to an event that no handler took. Commands and control
  // notices go on to the owner; a paint event clears to the background.
  virtual bool defaultProcessing(IEvent& event);
  // Places the children after the window's size changed; the default keeps
  // each child at its lower-left position.
  virtual void layoutChildren();
  // A mouse button went down on this window or on one inside it.
  virtual void buttonPressedWithin() {}
  // setFocus gave the focus to this window or to one inside it.
  virtual void focusGivenWithin() {}
  // Delivers the mouse events of `part`, a widget inside the window's own,
  // to the handlers before the part's own processing.
  void watchMouseOf(QWidget* part);
  // The minimum size when none is set: the control's natural size.
  virtual ISize calcMinimumSize() const;
  // A child was made in this window or moved into it.
  virtual void childAdded(IWindow*) {}
  // A child is being destroyed or moved to another parent.
  virtual void childRemoved(IWindow*) {}

private:
  friend class IHandler;
  friend class WindowBridge;
  void addHandler(IHandler* handler);
  void removeHandler(IHandler* handler);
  void placeWidget();
  void attachToParent();
  void detachFromParent();
  void keepAboveOwner();
  void raiseTopMostSiblings();

  uint32_t id_ = 0;
  IWindow* parent_ = nullptr;
  IWindow* owner_ = nullptr;
  std::vector<IWindow*> children_;
  std::vector<IHandler*> handlers_;
  IDMItemProvider* itemProvider_ = nullptr;
  IString className_;
  Style style_;
  IRectangle rect_;
  // The style bits beyond the common ones.
  uint32_t classBits_ = 0;
  ISize minimumSize_;
  bool hasMinimumSize_ = false;
  bool autoDelete_ = false;
  std::shared_ptr<bool> alive_;
  std::unique_ptr<WindowBridge> bridge_;
};

// The handler exception reporter: what the layer does with an exception that
// escapes a handler. The image store installs the program's reporter; until
// then exceptions are dropped. The reporter must not raise.
class IException;
using HandlerExceptionReporter = void (*)(IException& exception);
void setHandlerExceptionReporter(HandlerExceptionReporter reporter);
HandlerExceptionReporter handlerExceptionReporter();
// Runs `work`; an escaping exception gets `name` appended as a text line and
// goes to the reporter, and the answer is then `answerOnError`.
bool guardHandlerCall(const char* name, bool answerOnError, bool (*work)(void*), void* context);
template <class F>
bool guardHandler(const char* name, bool answerOnError, F&& work) {
  return guardHandlerCall(name, answerOnError, [](void* c) -> bool { return (*static_cast<F*>(c))(); }, &work);
}
