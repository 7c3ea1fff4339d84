/*
 * Hands window events to the main window. Each handler picks out the events that concern it, by
 * kind and id or by the callback it overrides, and apart from the help handler calls its owner
 * through guardHandler. A handler's result settles the event's fate: true ends it here, false lets
 * it pass on. The owner pointers are plain, so the main window must outlive its handlers' use.
 */
#include "app/MainWindowHandlers.h"

#include "app/MainWindow.h"
#include "app/TwainLibrary.h"
#include "platform/ui/WinMessage.h"

bool MainAppTerminateNotifyHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::userMessage || event.eventId() != WM_APPTERMINATENOTIFY) return false;
  return guardHandler("MainAppTerminateNotifyHandler::applicationTerminated(IEvent&)", true,
                      [&] { return owner_->handleTerminateEvent(event); });
}

bool MainWindowMoveHandler::windowMoved(IEvent& event) {
  return guardHandler("MainWindowMoveHandler::windowMoved(IEvent&)", true,
                      [&] { return owner_->windowMoved(event); });
}

bool MainHelpHandler::keysHelpId(IEvent& event) {
  event.setResult(kKeysHelpPanel);
  return true;
}

bool MainUserMessageHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::userMessage) return false;
  const uint32_t code = event.eventId();
  if (code < kFirstEvent || code > kLastEvent) return false;
  // Three outcomes inside the range: 0x2003 and 0x200F to 0x2011 pass on untouched, 0x200D and
  // 0x200E end here with nothing done, and the rest, such as 0x2002, reach handleUserEvent through
  // userMessage.
  switch (code) {
    case 0x2003:
    case 0x200F:
    case 0x2010:
    case 0x2011: return false;
    case 0x200D:
    case 0x200E: return true;
    default: break;
  }
  return guardHandler("MainUserMessageHandler::dispatchHandlerEvent(IEvent&)", true,
                      [&] { return userMessage(event); });
}

bool MainUserMessageHandler::userMessage(IEvent& event) {
  return guardHandler("MainUserMessageHandler::userMessage(IEvent&)", true,
                      [&] { return owner_->handleUserEvent(event); });
}

bool MainMenuHandler::menuShowing(IMenuEvent& event, ISubmenu& submenu) {
  return guardHandler("MainMenuHandler::menuShowing(IMenuEvent&,ISubmenu&)", true,
                      [&] { return owner_->menuShowing(event, submenu); });
}

bool TwainHandler::dispatchHandlerEvent(IEvent& event) {
  // Without the library the scanner ids are not even compared, so such an event passes on.
  if (event.kind() != IEvent::userMessage || !theTwainLibrary) return false;
  if (event.eventId() == DCA_READY) return ready(event);
  if (event.eventId() == DCA_TRANSFEREND) return transferEnd(event);
  return false;
}

bool TwainHandler::ready(IEvent&) {
  return guardHandler("TwainHandler::ready(IEvent&)", false, [&] {
    owner_->transferScannedImage();
    return false;
  });
}

bool TwainHandler::transferEnd(IEvent&) {
  return guardHandler("TwainHandler::transferEnd(IEvent&)", false, [&] {
    owner_->scanTransferEnded();
    return false;
  });
}
