#include "tools/Tool.h"

#include "platform/ui/WinPointer.h"
#include "tools/ToolProp.h"

Tool::Tool(uint32_t toolId, uint32_t pointerId) : id(toolId), pointer(loadPointer(pointerId)) {}

void Tool::release() {
  // The panel's destructor clears prop through toolPropClosed.
  delete prop;
  prop = nullptr;
  destroyPointer(pointer);
}

void Tool::showToolProp(bool show) {
  if (!prop) return;
  if (!show) {
    prop->hide();
    return;
  }
  prop->show();
  prop->setFocus();
  prop->raise();
}

bool Tool::isToolPropVisible() const { return prop && prop->isVisible(); }
