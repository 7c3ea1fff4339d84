#pragma once
// The base of every tool's property panel: a frame owned by the main window
// with a canvas client (window id 0x8008) that holds the panel's controls.
// The panel opens at its tool's (propX, propY) and writes every move of its
// frame back there. Closing the frame deletes the panel; the tool's prop is
// then cleared, and deleting the tool deletes an open panel.
//
// Threads: main thread only.
#include <cstdint>

#include "platform/gfx/IColor.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"

class Tool;
class ToolProp;

// Keeps the owning tool's panel position up to date.
class ToolPropMoveHandler : public IHandler {
public:
  explicit ToolPropMoveHandler(ToolProp* panel) : panel_(panel) {}
  bool dispatchHandlerEvent(IEvent& event) override;
  // Copies the frame's lower-left corner on the desktop into the tool's
  // propX and propY; answers false so the move is processed further.
  bool move(IEvent& event);

private:
  ToolProp* panel_;
};

class ToolProp : public IFrameWindow {
public:
  static constexpr uint32_t kClientId = 0x8008;
  // The background of the client and of the panels' labels and sliders.
  static constexpr IColor kPaleGrey{204, 204, 204};

  // Builds the frame from `resourceId` (its title) owned by `owner` and
  // places it at the tool's panel position.
  ToolProp(uint32_t resourceId, IWindow* owner, Tool* tool);
  ~ToolProp() override;

  ICanvas* client;
  ToolPropMoveHandler moveHandler;
  Tool* tool;

private:
  // Closing the frame deletes the panel instead of hiding it.
  class CloseHandler : public ICommandHandler {
  public:
    explicit CloseHandler(ToolProp* panel) : panel_(panel) {}

  protected:
    bool systemCommand(ICommandEvent& event) override;

  private:
    ToolProp* panel_;
  };
  CloseHandler closeHandler_;
};
