#pragma once
// The screen grab: the whole screen or one top-level window read into a
// 24-bit bitmap, and a screen-wide pointer capture for choosing the window
// by a click.
//
// On X11 any program's top-level window (the root window's child under the
// pointer) can be found, brought forward and grabbed, and the pointer is
// grabbed on the root window. Elsewhere (Wayland, offscreen) only the
// program's own windows and the whole screen can be grabbed, and the
// pointer capture is the window's own.
//
// Threads: every call may be made on any thread; it runs on the GUI thread.
#include <cstdint>
#include <vector>

#include "platform/base/IPoint.h"

class IWindow;

// 24-bit rows from the bottom, `rowLength` bytes apart (padded to 4),
// blue, green, red a pixel.
struct ScreenGrab {
  ISize size;
  uint32_t rowLength = 0;
  std::vector<uint8_t> bits;
};

// A top-level window of the screen; 0 stands for the whole screen.
using ScreenWindow = uintptr_t;

// The top-level window at the desktop point (lower-left coordinates); 0
// when there is none.
ScreenWindow topLevelWindowAt(const IPoint& point);
// Puts it on top of the z-order and activates it.
void bringScreenWindowForward(ScreenWindow window);
// Reads what the screen shows of the window (0: the whole screen); false
// when nothing could be read or the bitmap cannot be held.
bool grabScreenWindow(ScreenWindow window, ScreenGrab& grab);

// Waits `milliseconds` while paint events and the layer's own events are
// answered and input waits, so that windows just hidden leave the screen.
void waitAnsweringPaint(uint32_t milliseconds);

// Screen-wide pointer capture for `window`: the next button press anywhere
// on the screen reaches its handlers as a click event (button down).
void captureScreenPointer(IWindow& window);
void releaseScreenPointer(IWindow& window);
bool holdsScreenPointer(const IWindow& window);
