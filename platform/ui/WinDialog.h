#pragma once
// Dialogs built from templates for the C calls of plugins/WinCalls.h
// (WinDlgBox and its companions): a frame with a client canvas (id 32776)
// that parents the template's controls.
//
// Threads: the widgets live on the GUI thread; the dialog procedure runs on
// the thread that called WinDlgBox, which runs the dialog's messages until
// it is dismissed. Widget events come to that thread as posted messages.
#include <cstdint>
#include <vector>

#include "platform/base/IRectangle.h"
#include "plugins/WinCalls.h"

class IFrameWindow;

// The dialog font's base units in pixels: a dialog unit is a quarter of
// the average character width across and an eighth of the character height
// up.
struct DialogUnitBase {
  int32_t charWidth;
  int32_t charHeight;
};
DialogUnitBase dialogUnitBase();
// A rectangle in dialog units (lower-left origin) in pixels.
IRectangle dialogUnitsToPixels(const DialogUnitBase& base, int32_t x, int32_t y, int32_t cx, int32_t cy);

// The frame of a running dialog; null for a handle that is none.
IFrameWindow* dialogFrame(HWND dialog);
// The dialogs running now.
std::vector<HWND> runningDialogs();
