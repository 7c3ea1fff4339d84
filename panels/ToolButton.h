#pragma once
// One button of the tool bar: a 24 x 24 canvas whose window id is its
// tool's id. It paints a cell of the bitmap strip with that id (72 x 24:
// normal, pressed, under the pointer), makes its tool current on a click of
// button 1 and opens or hides the tool's panel on a click of button 2. The
// one button drawn pressed is ToolButton::pressedButton. While the pointer
// rests on it the button holds the pointer capture, draws its highlighted
// cell and, at a move after the bubble-help delay, shows its bubble.
// It reaches the tools through theMainWindow.
//
// Threads: the GUI thread.
#include <cstdint>
#include <memory>

#include "imagestore/Handlers.h"
#include "panels/BubbleHelp.h"
#include "platform/ui/ICanvas.h"

class ToolButton;

class ToolButtonPaintHandler : public IPaintHandler {
public:
  explicit ToolButtonPaintHandler(ToolButton* button) : button_(button) {}

protected:
  bool paintWindow(IPaintEvent& event) override;

private:
  ToolButton* button_;
};

class ToolButton : public ICanvas {
public:
  static constexpr int32_t kSize = 24;
  enum Cell : int32_t { normalCell = 0, pressedCell = 1, highlightedCell = 2 };

  // A button made pressed becomes pressedButton.
  ToolButton(uint32_t toolId, IWindow* parent, IWindow* owner, bool pressed);
  ~ToolButton() override;

  // The button drawn pressed; null before the first and after the one
  // drawn pressed is gone.
  static ToolButton* pressedButton;

  bool isPressed() const { return pressed_ != 0; }
  // Null while no bubble is shown.
  BubbleHelp* bubble() const { return bubble_.get(); }

  // Copies cell `cell` of the button's strip to (0, 0) of `ps`.
  void drawCell(HPS ps, Cell cell) const;

  // Handler entries.
  bool mouseClicked(IMouseClickEvent& event);
  bool mouseMoved(IMouseEvent& event);

private:
  bool handleMouseClicked(IMouseClickEvent& event);
  bool handleMouseMoved(IMouseEvent& event);
  void drawCellNow(Cell cell);
  void showBubble();
  void removeBubble();

  std::unique_ptr<BubbleHelp> bubble_;
  int32_t pressed_;
  ToolButtonPaintHandler paintHandler_;
  MouseHandler<ToolButton> mouseHandler_;
  int32_t bubbleShown_ = 0;
  uint32_t hoverStart_ = 0;
};
