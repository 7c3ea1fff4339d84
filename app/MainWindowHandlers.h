#pragma once
// The main window's own handler classes; the others are the handler
// templates of imagestore/Handlers.h.
#include "platform/ui/IHandler.h"
#include "platform/ui/IHelpHandler.h"
#include "platform/ui/IMenu.h"

class MainWindow;

// The end of a program the main window started: the platform's notice
// (WM_APPTERMINATENOTIFY) goes to MainWindow::handleTerminateEvent.
class MainAppTerminateNotifyHandler : public IHandler {
public:
  explicit MainAppTerminateNotifyHandler(MainWindow* owner) : owner_(owner) {}
  bool dispatchHandlerEvent(IEvent& event) override;

private:
  MainWindow* owner_;
};

// The events posted to the main window, 0x2001 to 0x2014: what is left
// after the filter goes to MainWindow::handleUserEvent on the main thread.
class MainUserMessageHandler : public IHandler {
public:
  static constexpr uint32_t kFirstEvent = 0x2001;
  static constexpr uint32_t kLastEvent = 0x2014;
  explicit MainUserMessageHandler(MainWindow* owner) : owner_(owner) {}
  bool dispatchHandlerEvent(IEvent& event) override;
  bool userMessage(IEvent& event);

private:
  MainWindow* owner_;
};

// Moves of the main frame and of the side window's own frame go to
// MainWindow::windowMoved; the event passes on.
class MainWindowMoveHandler : public IMoveHandler {
public:
  explicit MainWindowMoveHandler(MainWindow* owner) : owner_(owner) {}

protected:
  bool windowMoved(IEvent& event) override;

private:
  MainWindow* owner_;
};

// The main frame's help: panel 10000 is its keys help; the help manager's
// two notices are left to it.
class MainHelpHandler : public IHelpHandler {
public:
  static constexpr uint32_t kKeysHelpPanel = 10000;

protected:
  bool keysHelpId(IEvent& event) override;
  bool subitemNotFound(IEvent&) override { return false; }
  bool helpUndefined(IEvent&) override { return false; }
};

// The submenus of the main window's menu bar: before one shows, its item
// states are set by MainWindow::menuShowing.
class MainMenuHandler : public IMenuHandler {
public:
  explicit MainMenuHandler(MainWindow* owner) : owner_(owner) {}

protected:
  bool menuShowing(IMenuEvent& event, ISubmenu& submenu) override;

private:
  MainWindow* owner_;
};

// The scanner library's events on the split window: DCA_READY to ready,
// DCA_TRANSFEREND to transferEnd, each only while the library is loaded.
// Both answer false, so the events pass on.
class TwainHandler : public IHandler {
public:
  explicit TwainHandler(MainWindow* owner) : owner_(owner) {}
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  // MainWindow::transferScannedImage; an exception of the framework's
  // family is shown with this operation's name as its last text line.
  bool ready(IEvent& event);
  bool transferEnd(IEvent& event);

private:
  MainWindow* owner_;
};
