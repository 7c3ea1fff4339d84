#pragma once
// The duplicate tool: copies pixels from a source point. Ctrl-click sets
// the source and Shift-click forgets it; each stroke then starts copying
// from the source at its press point and keeps the offset, reading what
// the stroke has painted so far, so a stroke over its own source repeats
// it. Without a source it paints nothing. The source lives until it is
// replaced or forgotten, in memory only.
//
// Threads: main thread only.
#include "tools/BrushTool.h"

class DuplicateTool : public BrushTool {
public:
  static constexpr uint32_t kId = 6159;

  // Plain dabs; no source yet.
  DuplicateTool();
  // Writes its settings.
  ~DuplicateTool() override;

  void openToolProp(IWindow* owner, bool show) override;

  // Alt alone picks colours as for every pen tool; Ctrl alone and Shift
  // alone set or forget the source and answer 1 without painting.
  int32_t buttonDown(const FixedLocation& location, Picture& picture) override;
  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  // Nothing while the stroke only sets or forgets the source.
  int32_t mouseMove(const FixedLocation& location, Picture& picture) override;

  // The source point and the offset from it to the stroke's press, 16.16.
  int32_t sourceX = 0;
  int32_t sourceY = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  bool sourceSet = false;

protected:
  // The copy from the source; nothing without one.
  bool dabOfKind(const FixedLocation& location, Picture& picture, uint8_t mode, DabKind kind) override;

private:

  // The stroke under way is a Ctrl- or Shift-click on the source.
  bool sourceClick_ = false;
};
