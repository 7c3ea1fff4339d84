#pragma once
// The smudge tool: each dab pulls the colours one spacing back along the
// stroke half-way into the pixels under it, reading what the stroke has
// painted so far. The press lays no dab; the first comes with the first
// move of a spacing. No pressure, no texture, no strength of its own.
//
// Threads: main thread only.
#include "tools/BrushTool.h"

class SmudgeTool : public BrushTool {
public:
  static constexpr uint32_t kId = 6156;

  // Full strength, a dab every tenth of the mask's width.
  SmudgeTool();
  // Writes its settings.
  ~SmudgeTool() override;

  void openToolProp(IWindow* owner, bool show) override;

  int32_t buttonDown(const FixedLocation& location, Picture& picture) override;

protected:
  // The smudge dab, with the plain mask, for every kind.
  bool dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) override;
};
