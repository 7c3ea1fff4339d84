#pragma once
// A progress indicator: a shaft with ticks and an arm that the program moves
// to a pixel offset. The shaft lies at its position from the window's lower
// left, as broad as set, and as long as the window is wide from there.
#include <cstdint>

#include "platform/ui/IWindow.h"

class IProgressIndicator : public IWindow {
public:
  IProgressIndicator(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, uint32_t tickCount,
                     const Style& style = visible);

  uint32_t numberOfTicks() const { return ticks_; }
  IProgressIndicator& setShaftBreadth(uint32_t pixels);
  uint32_t shaftBreadth() const;
  IProgressIndicator& setShaftPosition(const IPoint& position);
  IPoint shaftPosition() const;
  // The shaft's length in pixels.
  uint32_t armRange() const;
  IProgressIndicator& moveArmToPixel(uint32_t offset);
  uint32_t armPixelOffset() const;

private:
  uint32_t ticks_;
};
