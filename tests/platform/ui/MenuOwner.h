#pragma once
// A window's commands and menu events as its owner sees them.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/IPoint.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IMenu.h"

// Commands with their source, and the menus shown, as the owner sees them.
class MenuOwner : public IMenuHandler {
public:
  struct Command {
    uint32_t id;
    bool system;
    ICommandEvent::Source source;
    friend bool operator==(const Command&, const Command&) = default;
  };
  std::vector<Command> commands;
  std::vector<uint32_t> shown;
  std::vector<IPoint> requests;
  // Runs when a submenu is about to show.
  std::function<void(ISubmenu&)> onShowing;

  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.kind() == IEvent::command || event.kind() == IEvent::systemCommand) {
      auto& command = static_cast<ICommandEvent&>(event);
      commands.push_back({command.commandId(), event.kind() == IEvent::systemCommand, command.source()});
      return true;
    }
    return IMenuHandler::dispatchHandlerEvent(event);
  }

protected:
  bool menuShowing(IMenuEvent&, ISubmenu& submenu) override {
    shown.push_back(submenu.id());
    if (onShowing) onShowing(submenu);
    return true;
  }
  bool makePopUpMenu(IMenuEvent& event) override {
    requests.push_back(event.mousePosition());
    return true;
  }
};
