/* A plug-in's view of the frame calls: plain C against plugins/ alone. */
#include "plugins/WinCalls.h"

/* Fills values with the screen size, the title-button height, a scroll
 * bar's width and the frame's position after moving it; 1 when every
 * call succeeded. */
int32_t frameCallsFromC(HWND frame, int32_t* values) {
  SWP position;
  HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, 0);
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, 0);
  values[0] = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  values[1] = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  values[2] = WinQuerySysValue(HWND_DESKTOP, SV_CYMINMAXBUTTON);
  values[3] = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  if (!WinSetWindowPos(frame, HWND_TOP, 10, 20, 300, 200, SWP_MOVE | SWP_SIZE)) return 0;
  if (!WinQueryWindowPos(frame, &position)) return 0;
  values[4] = position.x;
  values[5] = position.y;
  values[6] = position.cx;
  values[7] = position.cy;
  if (!wait || !WinSetPointer(HWND_DESKTOP, wait) || WinQueryPointer(HWND_DESKTOP) != wait) return 0;
  if (!WinSetPointer(HWND_DESKTOP, arrow) || WinQueryPointer(HWND_DESKTOP) != arrow) return 0;
  return 1;
}
