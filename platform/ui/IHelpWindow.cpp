/*
 * Finds help panels for a frame in a help table loaded at construction, and talks to the frame
 * through user messages. Panel 0 means none: a request for an item or for extended help then sends
 * the frame a notice and answers false.
 */
#include "platform/ui/IHelpWindow.h"

#include "platform/base/IResourceLibrary.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHelpHandler.h"

// table_ is loaded through library_, so library_ must be declared before it in the class.
IHelpWindow::IHelpWindow(uint32_t helpTableId, IFrameWindow* frame, const IResourceLibrary* library)
    : frame_(frame),
      library_(library ? *library : userResourceLibrary()),
      table_(library_.loadHelpTable(helpTableId)) {}

IHelpWindow& IHelpWindow::addLibrary(const IString& fileName) {
  libraries_.push_back(fileName);
  return *this;
}

IHelpWindow& IHelpWindow::setTitle(uint32_t stringId) {
  title_ = library_.loadString(stringId);
  return *this;
}

// The first entry for windowId decides; later ones with the same id are not searched. Item 0 asks
// for the extended panel, so a listed item with id 0 is never reached.
uint32_t IHelpWindow::panelFor(uint32_t windowId, uint32_t itemId) const {
  for (const HelpWindow& window : table_.windows) {
    if (window.windowId != windowId) continue;
    if (itemId == 0) return window.extendedPanel;
    for (const auto& [id, panel] : window.items)
      if (id == itemId) return panel;
    return 0;
  }
  return 0;
}

bool IHelpWindow::showKeysHelp() {
  return showPanel(static_cast<uint32_t>(notifyFrame(HM_QUERY_KEYS_HELP, 0)));
}

bool IHelpWindow::showHelpFor(uint32_t itemId) {
  const uint32_t panel = frame_ ? panelFor(frame_->id(), itemId) : 0;
  if (panel == 0) {
    notifyFrame(HM_HELPSUBITEM_NOT_FOUND, itemId);
    return false;
  }
  return showPanel(panel);
}

bool IHelpWindow::showExtendedHelp() {
  const uint32_t panel = frame_ ? panelFor(frame_->id(), 0) : 0;
  if (panel == 0) {
    notifyFrame(HM_EXT_HELP_UNDEFINED, 0);
    return false;
  }
  return showPanel(panel);
}

// Help libraries are not part of the system, and the layer reads none.
bool IHelpWindow::showPanel(uint32_t) { return false; }

uintptr_t IHelpWindow::notifyFrame(uint32_t message, uintptr_t parameter) {
  if (!frame_) return 0;
  IEvent event(IEvent::userMessage, frame_);
  event.setMessage(message, parameter, 0);
  // A result counts only when a handler answered true; otherwise it reads as 0, the same as
  // without a frame.
  return frame_->dispatch(event) ? event.result() : 0;
}
