#pragma once
// The file dialog's small owner-drawn tool button: a push button, a toggle,
// a push button with a drop-down arrow, or a view button of a radio-like
// row. It paints one cell of the bitmap strip whose resource id is its own
// id (four 24 x 24 cells: normal, pressed, under the pointer, disabled),
// shows the hover cell and, after the pointer rests on it, its bubble help,
// and posts each click as a command to its owner. What a command does is
// the dialog's affair.
//
// Threads: the GUI thread.
#include <cstdint>

#include "imagestore/Handlers.h"
#include "panels/BubbleHelp.h"
#include "platform/ui/ICanvas.h"

class FileButton : public ICanvas {
public:
  enum Kind : int32_t { pushButton = 0, toggle = 1, dropDownButton = 2, viewButton = 3 };
  static constexpr int32_t kCellSize = 24;
  static constexpr int32_t kArrowWidth = 12;

  // Raises IAccessError when the resource library lacks string `id`.
  FileButton(uint32_t id, IWindow* parent, IWindow* owner, int32_t kind, int32_t arrowBitmapId = 0);
  ~FileButton() override;

  int32_t kind() const { return kind_; }
  int32_t arrowBitmapId() const { return arrowBitmapId_; }
  // The owner switches toggles and view buttons itself, then repaints.
  bool isPressed() const { return pressed_ != 0; }
  FileButton& setPressed(bool pressed);
  bool isBubbleShown() const { return bubbleShown_ != 0; }
  IWindowHandle bubbleWindow() const { return bubbleWindow_; }

  // Handler entries.
  bool paintWindow(IPaintEvent& event);
  bool mouseClicked(IMouseClickEvent& event);
  bool mouseMoved(IMouseEvent& event);

private:
  bool handleMouseClicked(IMouseClickEvent& event);
  bool handleMouseMoved(IMouseEvent& event);
  // Pointer down or up on a push button (kinds 0 and 2).
  void pushButtonDown();
  void pushButtonUp();
  // Copies cell `cell` of the strip (and for kind 2 the arrow) to `ps`.
  void drawCell(HPS ps, int32_t cell) const;
  void drawCellNow(int32_t cell);
  void postCommand(uint32_t command);
  uint8_t kindByte() const { return static_cast<uint8_t>(kind_); }

  int32_t kind_;
  BubbleHelp bubble_;
  int32_t pressed_ = 0;
  int32_t arrowBitmapId_;
  PaintHandler<FileButton> paintHandler_;
  MouseHandler<FileButton> mouseHandler_;
  IWindowHandle bubbleWindow_;
  int32_t bubbleShown_ = 0;
  uint32_t hoverStart_ = 0;
};
