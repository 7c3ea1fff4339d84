#pragma once
// The splitter of the main window's client: its first child (the work
// area) left of a vertical bar 10 pixels wide, its second child (the side
// window) right of it. Only the first two children are laid out; with one
// child (the side window in a frame of its own) that child takes the whole
// window. The split window does not own its children.
//
// Button 1 on the bar drags it (the bar follows the pointer's x less 5,
// from 0 to the width less 10); a click on the grip, 60 pixels high in the
// bar's middle, collapses the side pane to the right edge and brings it
// back. Collapsed means the bar stands at the width less 10; a widened
// window widens the left pane, the right pane keeps its width.
//
// It is the main window's SplitWindowPane (app/MainWindowPanes.h), made by
// the program's pane factory.
//
// Threads: main thread.
#include <cstdint>
#include <optional>

#include "app/MainWindowPanes.h"
#include "platform/gfx/BitmapResource.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IHandler.h"

class SplitWindow;

class SplitWindowPaintHandler : public IPaintHandler {
public:
  explicit SplitWindowPaintHandler(SplitWindow* split) : split_(split) {}

protected:
  bool paintWindow(IPaintEvent& event) override;

private:
  SplitWindow* split_;
};

class SplitWindowResizeHandler : public IResizeHandler {
public:
  explicit SplitWindowResizeHandler(SplitWindow* split) : split_(split) {}

protected:
  bool windowResize(IResizeEvent& event) override;

private:
  SplitWindow* split_;
};

class SplitWindowMouseHandler : public IMouseHandler {
public:
  explicit SplitWindowMouseHandler(SplitWindow* split) : split_(split) {}

protected:
  bool mouseClicked(IMouseClickEvent& event) override;
  bool mouseMoved(IMouseEvent& event) override;
  bool mousePointerChange(IMousePointerEvent& event) override;

private:
  SplitWindow* split_;
};

class SplitWindow : public ICanvas, public SplitWindowPane {
public:
  static constexpr uint32_t kWindowId = 4115;
  static constexpr int32_t kBarWidth = 10;
  static constexpr int32_t kGripHeight = 60;
  // The bar's background (10 x 10, stretched), the grip's end pieces open
  // and collapsed (10 x 10) and its middle (10 x 40).
  static constexpr uint32_t kBarBitmap = 6328;
  static constexpr uint32_t kOpenGripEndBitmap = 6332;
  static constexpr uint32_t kCollapsedGripEndBitmap = 6333;
  static constexpr uint32_t kGripMiddleBitmap = 6334;

  // At an empty rectangle, the bar at 0. Raises what loading the bitmaps
  // raises.
  SplitWindow(uint32_t id, IWindow* parent, IWindow* owner);
  ~SplitWindow() override;

  IWindow& window() override { return *this; }
  bool hasTwoChildren() const;
  // Moves the bar to x and lays both panes out; nothing with fewer than two
  // children or at the bar's place. The first position is also where
  // expand returns to before any collapse.
  void setSplitPosition(int32_t x) override;
  void layoutDocked() override;
  void layoutUndocked() override;
  bool isSplit() const override;
  void collapse() override;
  void expand() override;

  // The bar's left edge, which is the left pane's width.
  int32_t barPosition() const { return bar_; }
  // Where expand puts the bar; none before the first position.
  std::optional<int32_t> rememberedPosition() const { return remembered_; }
  // The bar's rectangle and the grip's within it, for the current size.
  IRectangle barRect() const;
  IRectangle gripRect() const;

  // What the handlers call.
  bool windowResize(IResizeEvent& event);
  bool paintWindow(IPaintEvent& event);
  bool mouseClicked(IMouseClickEvent& event);
  bool mouseMoved(IMouseEvent& event);

private:
  // The layout rule for a left pane `left` pixels wide at the current size.
  void layout(int32_t left);
  // The bar at the right edge, compared as the window system compares
  // unsigned positions.
  bool isCollapsed() const;

  LoadedBitmap barBitmap_;
  LoadedBitmap openGripEndBitmap_;
  LoadedBitmap collapsedGripEndBitmap_;
  LoadedBitmap gripMiddleBitmap_;
  SplitWindowPaintHandler paintHandler_;
  SplitWindowResizeHandler resizeHandler_;
  SplitWindowMouseHandler mouseHandler_;
  int32_t bar_ = 0;
  std::optional<int32_t> remembered_;
  // The width the panes were last laid out for; 0 before the first layout.
  int32_t laidOutWidth_ = 0;
};
