#pragma once
// A slider: an arm moved along a shaft with ticks. The arm is read and set
// by its offset along the shaft in pixels or by tick. The shaft is as long
// as the ticks span ((tick count - 1) x tick spacing pixels; one pixel a
// tick without a spacing), so every offset in that range is exact. While
// the user drags the arm its handlers (ISliderArmHandler) hear `moving`;
// once the arm has moved, by the user or the program, `positionChanged` (a
// move by the program notifies even when the arm stays where it was).
#include <cstdint>

#include "platform/ui/IWindow.h"

class ISlider : public IWindow {
public:
  static constexpr Style vertical{0x0001};
  static constexpr Style defaultStyle{WS_VISIBLE};

  ISlider(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, uint32_t tickCount,
          uint32_t tickSpacing = 0, const Style& style = defaultStyle);

  uint32_t numberOfTicks() const;
  // A new number of ticks (at least 2) and with it a new shaft; an arm
  // beyond the new shaft comes to its end.
  ISlider& setNumberOfTicks(uint32_t tickCount);
  uint32_t tickSpacing() const;
  // The length of the shaft in pixels: the largest arm offset.
  uint32_t armRange() const;
  uint32_t armPixelOffset() const;
  ISlider& moveArmToPixel(uint32_t offset);
  // The tick the arm is nearest to.
  uint32_t armTickOffset() const;
  ISlider& moveArmToTick(uint32_t tick);

private:
  uint32_t ticks_;
  uint32_t spacing_;
};
