#include "app/MainWindowHandlers.h"

#include "app/MainWindow.h"
#include "platform/ui/WinMessage.h"

bool MainAppTerminateNotifyHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::userMessage || event.eventId() != WM_APPTERMINATENOTIFY) return false;
  return guardHandler("MainAppTerminateNotifyHandler::applicationTerminated(IEvent&)", true,
                      [&] { return owner_->handleTerminateEvent(event); });
}

bool MainHelpHandler::keysHelpId(IEvent& event) {
  event.setResult(kKeysHelpPanel);
  return true;
}
