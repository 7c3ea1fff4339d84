#pragma once
// Pen-tablet input for window tests: the tablet events the window system
// would deliver for a pen, sent to a window as Qt sends them. They are
// tablet events only: a test that wants the mouse events the system makes
// of them sends those too.
#include <cstdint>

#include "platform/base/IPoint.h"

class IWindow;

struct TabletInput {
  enum Kind { enterProximity, leaveProximity, press, move, release };
  Kind kind = move;
  // A window point, lower-left origin.
  IPoint at;
  // 0 to 1.
  double pressure = 0;
  // The pen's other end.
  bool eraser = false;
  // The barrel button held.
  bool barrel = false;
};

void sendTabletEvent(IWindow& window, const TabletInput& input);
