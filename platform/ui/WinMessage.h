#pragma once
// The program's message queues and timers.
//
// Every thread that asks has one queue: the main thread always, another
// thread from its first queue call. Windows live on the main thread, so a
// message for a window goes to the main thread's queue; a message for no
// window goes to the posting thread's own. WinPostMsg and WinSendMsg are
// the C calls of plugins/WinCalls.h.
//
// Threads: posting may be done from any thread; getting, peeking and the
// timers of a queue belong to its thread. WinDispatchMsg delivers on the
// window's (main) thread.
#include <cstdint>

#include "platform/gfx/Gpi.h"
#include "plugins/WinCalls.h"

struct QMSG {
  HWND hwnd = 0;
  uint32_t msg = WM_NULL;
  MPARAM mp1 = 0;
  MPARAM mp2 = 0;
  uint32_t time = 0;  // msCount when posted
  POINTL ptl{};       // the pointer on the desktop when posted
};

inline constexpr uint32_t PM_NOREMOVE = 0;
inline constexpr uint32_t PM_REMOVE = 1;

// The calling thread's anchor block: nonzero, one per thread.
HAB WinQueryAnchorBlock();

// Waits for the next message of the calling thread's queue for `window`
// (any for 0) whose id is in [first, last] (any for 0, 0). False once the
// message is WM_QUIT. On the main thread Qt's own events (input, paint,
// the hand-over) are served while it waits, and false is answered as soon
// as the application is asked to quit.
bool WinGetMsg(HAB hab, QMSG* message, HWND window, uint32_t first, uint32_t last);
// Looks for such a message without waiting; PM_REMOVE takes it out.
bool WinPeekMsg(HAB hab, QMSG* message, HWND window, uint32_t first, uint32_t last, uint32_t options);
// Offers the message to its window's handlers, then the default
// processing; returns the result (0 for a window that no longer exists).
MRESULT WinDispatchMsg(HAB hab, const QMSG* message);

// A timer whose ticks are WM_TIMER messages (the id in the low 16 bits of
// mp1) in the calling thread's queue, for `window` or for none. For no
// window the system chooses the id, which is returned; 0 on failure. At
// most one tick of a timer waits in a queue. Restarting an id changes its
// period.
uint32_t WinStartTimer(HAB hab, HWND window, uint32_t timerId, uint32_t milliseconds);
bool WinStopTimer(HAB hab, HWND window, uint32_t timerId);

// The end of a program that a window started: posted to that window, mp1
// the program's id, mp2 its exit code.
inline constexpr uint32_t WM_APPTERMINATENOTIFY = 0x002E;
