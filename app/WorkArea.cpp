/*
 * Tracks which frame is active and routes zoom commands to it, and turns clicks on the
 * maximized-frame buttons into commands for their owner. The frame pointer is not owned, so a
 * dying frame must be forgotten before it is used again.
 */
#include "app/WorkArea.h"

#include <iterator>

#include "app/ImageFrame.h"

namespace {
// The framework's colour 8, the dark grey of the frames' client as well.
constexpr IColor kDarkGrey(131, 131, 131);
constexpr uint32_t kFirstZoomCommand = 7780;
// The steps 1:7 to 1:5 and 5:1 to 7:1 have no command.
constexpr uint8_t kZoomOfCommand[] = {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16};
}  // namespace

WorkArea::WorkArea(uint32_t id, IWindow* parent, IWindow* owner) : ICanvas(id, parent, owner) {
  setBackgroundColor(kDarkGrey);
}

WorkArea::~WorkArea() = default;

void WorkArea::setActiveFrame(ImageFrame* frame) {
  // The old frame is deactivated while the slot still names it; passing null just clears the slot.
  if (activeFrame_ && activeFrame_ != frame) activeFrame_->deactivate();
  activeFrame_ = frame;
}

void WorkArea::forgetFrame(ImageFrame* frame) {
  if (activeFrame_ == frame) activeFrame_ = nullptr;
}

int32_t WorkArea::zoomIndexOfCommand(uint32_t commandId) {
  // Unsigned subtraction wraps ids below 7780 to huge offsets, so one comparison rejects both
  // sides. 7781 gives offset 1, index 4.
  const uint32_t offset = commandId - kFirstZoomCommand;
  return offset < std::size(kZoomOfCommand) ? kZoomOfCommand[offset] : -1;
}

void WorkArea::zoomCommand(uint32_t commandId) {
  if (!activeFrame_) return;
  const int32_t index = zoomIndexOfCommand(commandId);
  if (index >= 0) activeFrame_->setZoom(uint8_t(index), false);
}

bool MDIMouseHandler::mouseClicked(IMouseClickEvent& event) {
  if (event.mouseAction() == IMouseClickEvent::click && event.mouseButton() == IMouseClickEvent::button1) {
    if (IWindow* owner = button_->owner()) owner->sendCommand(button_->id());
  }
  return true;
}

FrameIcon::FrameIcon(uint32_t id, IWindow* parent, IWindow* owner, HBITMAP bitmap)
    : IBitmapControl(id, parent, owner, bitmap), mouseHandler_(this) {
  mouseHandler_.handleEventsFor(this);
}

// Detaches the handler before it is destroyed as a member.
FrameIcon::~FrameIcon() { mouseHandler_.stopHandlingEventsFor(this); }
