/* A plug-in's view of the window calls: plain C against plugins/ alone. */
#include "plugins/WinCalls.h"

MRESULT sendAndPostFromC(HWND window, uint32_t message, MPARAM mp1) {
  if (!WinPostMsg(window, message, mp1, (MPARAM)0)) return (MRESULT)0;
  return WinSendMsg(window, message, mp1, (MPARAM)1);
}
