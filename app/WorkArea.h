#pragma once
// The canvas of the main window that holds the document windows: every
// image frame has it as parent and owner. It knows the active frame (at
// most one frame is active) and applies the zoom commands to it. The main
// window's layout makes the frames follow a new size of it.
//
// Threads: main thread only.
#include <cstdint>

#include "imagestore/Handlers.h"
#include "platform/gfx/Gpi.h"
#include "platform/ui/IBitmapControl.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IHandler.h"

class ImageFrame;

class WorkArea : public ICanvas {
public:
  WorkArea(uint32_t id, IWindow* parent, IWindow* owner);
  ~WorkArea() override;

  ImageFrame* activeFrame() const { return activeFrame_; }
  // Deactivates the frame active before when it is another one.
  void setActiveFrame(ImageFrame* frame);
  // A frame being destroyed: the active slot no longer names it.
  void forgetFrame(ImageFrame* frame);
  // Commands 7780 to 7790: the zoom step of the active frame.
  void zoomCommand(uint32_t commandId);
  // The zoom index of a zoom command, or -1 for another id.
  static int32_t zoomIndexOfCommand(uint32_t commandId);

private:
  ImageFrame* activeFrame_ = nullptr;
};

// The mouse of a maximized-frame button: a click of button 1 sends the
// button's id as a command to its owner, the main window, and waits until
// it is processed. Every click event of the button ends here.
class MDIMouseHandler : public IMouseHandler {
public:
  explicit MDIMouseHandler(IWindow* button) : button_(button) {}

protected:
  bool mouseClicked(IMouseClickEvent& event) override;

private:
  IWindow* button_;
};

// A button of the main window's menu-bar row while a frame shows maximized:
// 4143 restores the active frame, 4142 closes it.
class FrameIcon : public IBitmapControl {
public:
  static constexpr uint32_t kRestoreId = 4143;
  static constexpr uint32_t kCloseId = 4142;

  // Shows a copy of `bitmap`, which stays the caller's.
  FrameIcon(uint32_t id, IWindow* parent, IWindow* owner, HBITMAP bitmap);
  ~FrameIcon() override;

private:
  MDIMouseHandler mouseHandler_;
};
