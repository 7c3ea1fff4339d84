#pragma once
// What a frame's help window tells the frame: a query for the panel of the
// keys help, and two notices of the help manager, a command without a
// panel and a window without extended help. The messages travel as user
// messages to the frame's handlers.
#include <cstdint>

#include "platform/ui/IHandler.h"

// The result is the panel id of the keys help; 0 for none.
inline constexpr uint32_t HM_QUERY_KEYS_HELP = 0x0220;
// mp1 the command id. A nonzero result means the frame dealt with it.
inline constexpr uint32_t HM_HELPSUBITEM_NOT_FOUND = 0x0221;
inline constexpr uint32_t HM_EXT_HELP_UNDEFINED = 0x0222;

class IHelpHandler : public IHandler {
public:
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  // Each answers true when it handled the message; keysHelpId sets the
  // panel as the event's result.
  virtual bool keysHelpId(IEvent&) { return false; }
  virtual bool subitemNotFound(IEvent&) { return false; }
  virtual bool helpUndefined(IEvent&) { return false; }
};
