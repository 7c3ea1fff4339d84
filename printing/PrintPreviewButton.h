#pragma once
// The print preview's small owner-drawn button: a toggle, one of a group
// of which one is pressed at a time (the print types), or a push button.
// It paints a cell of the 72 x 24 strip whose bitmap id is its own id
// (released, pressed, under the pointer), shows its bubble help once the
// pointer rests on it for the application model's delay, and posts each
// click as a command with its id to its owner.
//
// Threads: the GUI thread.
#include <cstdint>

#include "imagestore/Handlers.h"
#include "panels/BubbleHelp.h"
#include "platform/ui/ICanvas.h"

class PrintPreviewButton : public ICanvas {
public:
  // Any other kind is a push button.
  static constexpr uint8_t kToggle = 1, kGrouped = 2;
  static constexpr int32_t kCellSize = 24;

  // Raises IAccessError when the resource library lacks string `id`.
  PrintPreviewButton(uint32_t id, IWindow* parent, IWindow* owner, uint8_t kind, bool pressed);
  ~PrintPreviewButton() override;

  bool isPressed() const { return pressed_ != 0; }
  bool isBubbleShown() const { return bubbleShown_; }
  IWindowHandle bubbleWindow() const { return bubble_.handle(); }
  // Presses the button as a click would, without the command: a grouped
  // one releases the group's pressed button first.
  void press();
  // The grouped button that is pressed; null for none.
  static PrintPreviewButton* pressedInGroup() { return groupPressed_; }

  // Handler entries.
  bool paintWindow(IPaintEvent& event);
  bool mouseClicked(IMouseClickEvent& event);
  bool mouseMoved(IMouseEvent& event);

private:
  void drawCell(HPS ps, int32_t cell) const;
  void drawCellNow(int32_t cell);
  void postCommand();

  uint8_t kind_;
  BubbleHelp bubble_;
  int32_t pressed_;
  PaintHandler<PrintPreviewButton> paintHandler_;
  MouseHandler<PrintPreviewButton> mouseHandler_;
  bool bubbleShown_ = false;
  uint32_t hoverStart_ = 0;
  static inline PrintPreviewButton* groupPressed_ = nullptr;
};
