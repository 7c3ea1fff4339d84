#pragma once
// A frame: a title, a client window, an optional menu bar and information
// area, frame extensions around the client, and modal runs that end with a
// result.
//
// A frame whose parent is the desktop (or null) is a top-level window: the
// window manager draws its decorations, so its rectangle is what lies
// inside them. A frame with a window as parent (the work area's document
// windows) is a child frame that the layer draws in the style of the
// desktop: sizing borders, a title bar (window id 0x8003) with the system
// menu button, the icon and the minimise and maximise buttons. Dragging its
// title moves it, dragging a border sizes it; both go through the
// adjust-window-position message (WM_ADJUSTWINDOWPOS, plugins/WinCalls.h).
// A child frame may lie partly outside its parent, which clips it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/IWindow.h"

class QObject;
class QWidget;
class IResourceLibrary;
class IInfoArea;
class ISystemMenu;
class FrameTitleBar;

class IFrameWindow : public IWindow {
public:
  // The frame styles.
  static constexpr Style titleBar{0x00000001};
  static constexpr Style systemMenu{0x00000002};
  static constexpr Style dialogBorder{0x00000004};
  static constexpr Style sizingBorder{0x00000008};
  static constexpr Style minimizeButton{0x00000010};
  static constexpr Style maximizeButton{0x00000020};
  static constexpr Style dialogBackground{0x00000040};
  // A top-level frame that is a small tool window of its owner: the window
  // manager keeps it above the owner.
  static constexpr Style toolWindow{0x00000080};
  static constexpr Style defaultStyle{0x0000003B};

  // The title is string `resourceId` of the user resource library, when the
  // library has one.
  IFrameWindow(uint32_t resourceId, IWindow* owner, const Style& style = defaultStyle);
  IFrameWindow(const IString& title, uint32_t id, IWindow* owner, const Style& style = defaultStyle);
  ~IFrameWindow() override;

  // A top-level frame for a null parent or the desktop, else a child frame
  // inside `parent`.
  IFrameWindow(uint32_t resourceId, IWindow* parent, IWindow* owner, const Style& style);
  IFrameWindow(const IString& title, uint32_t id, IWindow* parent, IWindow* owner, const Style& style);

  IFrameWindow& setClient(IWindow* client);
  IWindow* client() const { return client_; }
  // The frame rectangle for a client rectangle, and back, in the parent's
  // coordinates: the borders and title bar of a child frame, the menu bar,
  // the information area and the extensions lie between the two.
  IRectangle frameRectFor(const IRectangle& clientRect) const;
  IRectangle clientRectFor(const IRectangle& frameRect) const;

  // ------------------------------------------------ extensions and layout
  enum Location { leftOfClient, rightOfClient, aboveClient, belowClient, rightOfMenuBar };
  // A line between an extension and the client: 1 or 2 pixels.
  enum SeparatorType { none, thinLine, thickLine };
  // Adds `extension` (made the frame's child) with a width (left, right)
  // or depth (above, below); then `update` lays the frame out again.
  IFrameWindow& addExtension(IWindow* extension, Location location, int32_t size, SeparatorType separator = none);
  // The same with the window's own size: its natural size (a bitmap
  // control's bitmap), else its current one.
  IFrameWindow& addExtension(IWindow* extension, Location location, SeparatorType separator = none);
  // Takes the extension out of the layout (the window stays where it is);
  // the frame is laid out again at once unless `updateFrame` is false.
  IFrameWindow& removeExtension(IWindow* extension, bool updateFrame = true);
  bool isAnExtension(const IWindow* window) const;
  // Lays the frame out again: menu bar, extensions, information area and
  // client.
  IFrameWindow& update();
  IInfoArea* infoArea() const { return infoArea_; }

  // ------------------------------------------------ child frames
  bool isChildFrame() const { return child_; }
  // The width and height of the sizing border (WM_QUERYBORDERSIZE); 0 for
  // top-level frames.
  ISize borderSize() const;
  // The height of the title bar and its buttons (SV_CYMINMAXBUTTON), and
  // the width of a child frame's sizing border (SV_CXSIZEBORDER).
  static int32_t titleBarHeight();
  static int32_t sizingBorderWidth();
  // The title bar of a child frame (window id 0x8003), else null.
  IWindow* titleBarWindow() const;
  // The system menu that the system menu button shows: the one made for the
  // frame last, else one of the frame's own.
  ISystemMenu& currentSystemMenu();
  // The frame's icon: icon `iconId` of `library` (the user resource
  // library for null). A missing icon raises IAccessError.
  IFrameWindow& setIcon(uint32_t iconId, const IResourceLibrary* library = nullptr);

  // Activates the frame: a top-level frame gets the input focus; a child
  // frame becomes its parent's active frame (the one active before is
  // deactivated), is raised and takes the keys: the window inside it that
  // had the focus last gets it, else its client. Frame handlers hear of
  // both. A child frame is activated as well by a press anywhere on it and
  // by the focus given to a window inside it (setFocus), whether or not the
  // window system gives the application the focus. When the active child
  // frame is destroyed, the one right below it becomes active once the
  // event that destroyed it is over (the top-most one when that went too),
  // unless another became active meanwhile.
  IFrameWindow& activate();
  bool isActive() const;
  bool isMinimized() const;
  bool isMaximized() const;

  IWindow& setText(const IString& text) override;
  // A disabled frame shows the wait pointer over itself and its owned
  // windows.
  IWindow& enable(bool enable = true) override;

  // Shows the frame modally to its owner (or the application) and returns
  // the result of dismiss. The run dispatches the program's queue, so timer
  // ticks and posted messages arrive while it lasts; it also ends when the
  // application is asked to quit. While it lasts the other windows take no
  // input; they take it again however the run ends, also by an exception,
  // which passes on. From another thread the run is on the GUI thread and
  // the caller waits.
  uint32_t showModally();
  bool isModal() const { return run_ != nullptr; }
  // Ends the modal run with `result`, or hides a modeless frame.
  IFrameWindow& dismiss(uint32_t result);
  uint32_t result() const { return result_; }

  // Places the frame centred on `window` (the desktop for null): its
  // position is the window's plus half the difference of the sizes.
  IFrameWindow& centerOn(const IWindow* window);

protected:
  // An unhandled close: a modal frame gets the Cancel command (2) and is
  // dismissed with 2 when that is not handled either; a modeless one hides.
  // An unused Escape in a dialog (a modal run, or a frame made modal for a
  // dialog loop of its own) is that Cancel command from an accelerator;
  // an unused Enter presses the default push button. Unhandled commands
  // end here.
  bool defaultProcessing(IEvent& event) override;

  // The menu bar runs along the top with the extensions at its right, the
  // information area along the bottom, the other extensions around the
  // client, and the client fills the rest.
  void layoutChildren() override;
  // A press inside a child frame activates it; so does the focus given to
  // a window inside it while it is shown.
  void buttonPressedWithin() override;
  void focusGivenWithin() override;

private:
  friend class FrameTitleBar;
  friend class IInfoArea;
  friend class ISystemMenu;
  struct Extension {
    IWindow* window;
    Location location;
    int32_t size;  // < 0: the window's own size
    SeparatorType separator;
  };
  // Pixels between the frame's edges and its client's.
  struct Insets {
    int32_t left = 0, bottom = 0, right = 0, top = 0;
  };
  void build(const IString& title, uint32_t id, IWindow* parent, IWindow* owner, const Style& style);
  Insets insets() const;
  int32_t menuRowHeight() const;
  ISize extensionSize(const Extension& extension) const;
  void setActive(bool active);
  // The focus into the frame, unless it is inside already.
  void focusInside();
  // The child frame of `parent` whose widget is `widget`, or null.
  static IFrameWindow* childFrameOf(const IWindow& parent, const QObject* widget);
  void passActivationOn();
  // Moves or sizes a child frame as the user asked: the handlers may
  // adjust the new rectangle first.
  void proposeRect(const IRectangle& rect, uint32_t flags);
  bool sizingMouse(IEvent& event);
  bool systemCommandDefault(uint32_t commandId);
  void applyWaitPointer(bool wait);
  // A modal run, or a window made modal for a dialog loop of its own.
  bool isDialogRunning() const;
  // The Cancel command (2) to the frame's handlers; a modal run they leave
  // running ends with 2.
  void cancelDialog(ICommandEvent::Source source);

  struct ModalRun {
    bool ended = false;
    bool destroyed = false;
  };
  friend class IMenuBar;
  IWindow* client_ = nullptr;
  QWidget* menuBar_ = nullptr;
  IInfoArea* infoArea_ = nullptr;
  std::vector<Extension> extensions_;
  bool child_ = false;
  bool active_ = false;
  bool minimized_ = false;
  bool maximized_ = false;
  IRectangle restoreRect_;
  Style frameStyle_;
  FrameTitleBar* titleBar_ = nullptr;
  ISystemMenu* systemMenu_ = nullptr;
  std::unique_ptr<ISystemMenu> ownSystemMenu_;
  // A border drag: the edges that follow the pointer (1 left, 2 bottom,
  // 4 right, 8 top; all four move the frame), where it began.
  uint32_t dragEdges_ = 0;
  IPoint dragStart_;
  IRectangle dragStartRect_;
  ModalRun* run_ = nullptr;
  uint32_t result_ = 0;
  bool closing_ = false;
};

// The window id of a child frame's title bar.
inline constexpr uint32_t FID_TITLEBAR = 0x8003;
