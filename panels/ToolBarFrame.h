#pragma once
// The small frame of its own that holds the tool bar while it floats: a
// top-level frame owned by the main window whose client canvas is the tool
// bar's parent. It keeps the place the user moved it to, starting from
// "ToolBarPositionX" and "ToolBarPositionY" when both are in the settings
// file (else (0, 40)), and writes both keys when it is destroyed. It never
// deletes the tool bar: the main window deletes that first.
//
// Threads: the GUI thread.
#include <cstdint>

#include "app/MainWindowPanes.h"
#include "platform/base/IPoint.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"

class ToolBarFrame;

// Moves of the frame become its position; the event passes on.
class ToolBarFrameMoveHandler : public IMoveHandler {
public:
  explicit ToolBarFrameMoveHandler(ToolBarFrame* frame) : frame_(frame) {}

protected:
  bool windowMoved(IEvent& event) override;

private:
  ToolBarFrame* frame_;
};

class ToolBarFrame : public IFrameWindow, public ToolBarFramePane {
public:
  static constexpr uint32_t kFrameId = 4894;
  static constexpr uint32_t kClientId = 0x8008;
  static constexpr IPoint kDefaultPosition{0, 40};

  // Made hidden and empty. Raises what the settings file raises.
  explicit ToolBarFrame(IWindow* owner);
  ~ToolBarFrame() override;

  IWindow& window() override { return *this; }
  // Makes the client the tool bar's parent and owner, fits the client to
  // the tool bar's own size and the frame around it, and puts the frame at
  // its position. Called again with the same tool bar, it fits the frame to
  // the tool bar's new size. It does not show the frame.
  void setToolBar(ToolBarPane& toolBar) override;
  // Gives the tool bar to the object window; the caller places it next.
  void releaseToolBar() override;

  ICanvas& clientCanvas() { return client_; }
  // The frame's lower-left corner on the desktop, as last moved.
  const IPoint& storedPosition() const { return position_; }
  ToolBarPane* toolBar() const { return toolBar_; }

  // What the move handler calls.
  void frameMoved() { position_ = position(); }

private:
  ICanvas client_;
  ToolBarFrameMoveHandler moveHandler_;
  IPoint position_ = kDefaultPosition;
  ToolBarPane* toolBar_ = nullptr;
};
