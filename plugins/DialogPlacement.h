/* Where plug-ins and the stand-ins for outside libraries put their
 * dialogs, through the window calls alone. */
#ifndef VELMORA_DIALOG_PLACEMENT_H
#define VELMORA_DIALOG_PLACEMENT_H

#include "plugins/WinCalls.h"

/* Moves the dialog to the middle of the screen. */
static inline void centreDialogOnScreen(HWND dialog) {
  SWP position;
  if (!WinQueryWindowPos(dialog, &position)) return;
  const int32_t x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - position.cx) / 2;
  const int32_t y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - position.cy) / 2;
  WinSetWindowPos(dialog, 0, x, y, 0, 0, SWP_MOVE);
}

#endif
