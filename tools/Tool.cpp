/*
 * Gives the tools a shared lifetime, panel display and failure path. The constructor loads the
 * pointer that release destroys, and the panel calls act only while prop is set. Work passed to
 * runToolWorker runs at once, and a standard exception is turned into an IException so that both
 * kinds end in endAfterFailure.
 */
#include "tools/Tool.h"

#include <exception>

#include "imagestore/Vore.h"
#include "picture/Picture.h"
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

namespace {

// The notification has its own catch, so a second failure there cannot keep the first error from
// being shown.
void endAfterFailure(Picture& picture, IException& error, const IExceptionLocation& where) {
  error.addLocation(where);
  try {
    picture.notify(NotifyEnable);
  } catch (...) {
  }
  showProductMessage(error);
}

}  // namespace

void runToolWorker(Picture& picture, const IExceptionLocation& where, const std::function<void()>& work) {
  try {
    work();
  } catch (IException& error) {
    endAfterFailure(picture, error, where);
  } catch (const std::exception& error) {
    IException described(error.what(), 0, IException::recoverable);
    endAfterFailure(picture, described, where);
  }
}
