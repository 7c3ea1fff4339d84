#pragma once
// Inside the layer: what modal runs and windows need of the message queues.
#include <functional>

#include "platform/ui/WinMessage.h"

// On the GUI thread: dispatches the main queue's messages and serves Qt's
// events until `done` answers true (a modal run).
void runMessagesUntil(const std::function<bool()>& done);
// Makes a wait of the GUI thread in WinGetMsg or a modal run look again.
void wakeGuiThread();
// A window is going: its waiting messages and its timers go with it.
void discardWindowMessages(HWND window);
