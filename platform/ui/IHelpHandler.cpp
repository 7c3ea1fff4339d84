/*
 * Sorts user messages by their id, 0x0220 to 0x0222, into three virtual methods; other ids stay
 * unhandled.
 */
#include "platform/ui/IHelpHandler.h"

bool IHelpHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::userMessage) return false;
  switch (event.eventId()) {
    case HM_QUERY_KEYS_HELP: return keysHelpId(event);
    case HM_HELPSUBITEM_NOT_FOUND: return subitemNotFound(event);
    case HM_EXT_HELP_UNDEFINED: return helpUndefined(event);
    default: return false;
  }
}
