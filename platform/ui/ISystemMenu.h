#pragma once
// The system menu of a frame: restore, move, size, minimise, maximise,
// hide and close. Items of system command ids (0x8000 and up) post system
// commands to the frame; other items post commands.
#include "platform/base/IPoint.h"
#include "platform/ui/IEvent.h"
#include "platform/ui/IMenu.h"

class IFrameWindow;

class ISystemMenu : public IMenu {
public:
  explicit ISystemMenu(IFrameWindow* frame);
  ~ISystemMenu() override;
  // Shows the menu at `at` in the frame's coordinates.
  ISystemMenu& show(const IPoint& at);

private:
  IFrameWindow* frame_ = nullptr;
};
