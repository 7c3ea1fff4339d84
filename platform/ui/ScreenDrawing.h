#pragma once
// Drawing on a window as the screen shows it, outside a paint event.
#include "platform/gfx/Gpi.h"

class IWindow;

// A presentation space for a graphic context that draws on the window now.
// On a standard control what is drawn lies over the control's own pixels
// until the window is next refreshed or hidden; a custom-painted window
// answers its presSpace(). Null for a window without a widget.
HPS screenPresSpace(IWindow& window);
