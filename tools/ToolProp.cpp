/*
 * Ties a panel's life and position to its tool. The constructor places the frame from the tool's
 * stored position, after which the move handler writes changes back, and the close handler deletes
 * the panel, whose destructor tells the tool first.
 */
#include "tools/ToolProp.h"

#include "imagestore/Vore.h"
#include "tools/Tool.h"

bool ToolPropMoveHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() == IEvent::move ||
      (event.kind() == IEvent::userMessage && event.eventId() == WM_WINDOWPOSCHANGED))
    return move(event);
  return false;
}

bool ToolPropMoveHandler::move(IEvent&) {
  IPoint at = IWindow::mapPoint(IPoint(0, 0), panel_, nullptr);
  panel_->tool->propX = at.x();
  panel_->tool->propY = at.y();
  return false;
}

bool ToolProp::CloseHandler::systemCommand(ICommandEvent& event) {
  if (event.commandId() != SC_CLOSE) return false;
  // The window system's dispatch survives the deletion of the window that
  // it serves; nothing of this handler is touched after it.
  delete panel_;
  return true;
}

ToolProp::ToolProp(uint32_t resourceId, IWindow* owner, Tool* owningTool)
    : IFrameWindow(resourceId, owner), client(nullptr), moveHandler(this), tool(owningTool), closeHandler_(this) {
  moveSizeTo(IRectangle(300, 300, 600, 500));
  client = new ICanvas(kClientId, this, this);
  setProgramFont(*client);
  client->setBackgroundColor(kPaleGrey);
  setClient(client);
  moveTo(IPoint(tool->propX, tool->propY));
  closeHandler_.handleEventsFor(this);
  // Attached last, because moveSizeTo above first puts the frame at 300, 300; a handler already
  // listening could store that over propX and propY before moveTo reads them.
  moveHandler.handleEventsFor(this);
}

ToolProp::~ToolProp() {
  tool->toolPropClosed();
  moveHandler.stopHandlingEventsFor(this);
  closeHandler_.stopHandlingEventsFor(this);
  // The frame lets go of the canvas before the delete, so it keeps no pointer to a destroyed
  // client.
  setClient(nullptr);
  delete client;
  client = nullptr;
}
