#pragma once
// The air brush: the brush's dabs at a quarter of their alpha, and while
// the button is held it keeps spraying: each timer tick at the pointer's
// resting place lays another dab there, so the colour builds up towards
// the stroke's strength; a tick after a move walks the stroke to it.
//
// Threads: main thread only.
#include "tools/BrushTool.h"

class AirBrushTool : public BrushTool {
public:
  static constexpr uint32_t kId = 6147;

  // Pressure scales the coverage; a dab every tenth of the mask's width.
  AirBrushTool();
  // Writes its settings.
  ~AirBrushTool() override;

  void openToolProp(IWindow* owner, bool show) override;

  int32_t buttonDown(const FixedLocation& location, Picture& picture) override;
  int32_t buttonRepeat(const FixedLocation& location, Picture& picture) override;

  // Where the pointer was (16.16) at the press or the last tick that found
  // it moved.
  double restX = 0;
  double restY = 0;

protected:
  // The standard dab at a quarter of its alpha.
  bool dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) override;

private:
  DabCoverage spray_;  // kept between dabs for its buffer
};
