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

// Windows whose messages belong to another thread than the GUI thread (a
// dialog whose procedure runs on the thread that called WinDlgBox). While
// bound, a message posted to `window` goes to the binding thread's queue,
// and WinSendMsg and WinDispatchMsg call `procedure` on that thread: at
// once from the thread itself; from any other the caller waits (the GUI
// thread serving its own events meanwhile) until the thread, in WinGetMsg
// or WinPeekMsg, has run it.
using WindowProcedure = std::function<MRESULT(const QMSG&)>;
void bindWindowToCallingThread(HWND window, WindowProcedure procedure);
void unbindWindow(HWND window);
