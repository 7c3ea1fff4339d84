#pragma once
// The small yellow window that explains a control while the pointer rests on
// it: a static text on the desktop whose text is the string resource with
// the bubble's own id. Its owner decides when to make, place, show and hide
// it; the bubble knows nothing of pointers. Its owners share the timing:
// a bubble is due once the pointer has rested on the control longer than
// the application model's bubble-help delay.
#include <cstdint>

#include "platform/ui/IStaticText.h"

class BubbleHelp : public IStaticText {
public:
  // Raises IAccessError when the resource library lacks string `id`.
  BubbleHelp(uint32_t id, IWindow* owner);
  ~BubbleHelp() override;

  // Shows or hides the bubble; showing draws its one-pixel black frame on
  // the screen, which a later repaint of the bubble does not keep.
  IWindow& show(bool show = true) override;

  // Milliseconds from `start` to `now` of the 32-bit counter; once the
  // counter has wrapped below `start`, one less than the modular distance.
  static uint32_t hoverTime(uint32_t now, uint32_t start);
  // More than the delay has passed since `hoverStart` (a millisecond count).
  static bool isDue(uint32_t hoverStart);
};
