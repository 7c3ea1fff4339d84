#pragma once
// Scrolls the active document window of a picture by dragging. The drag is
// measured on the desktop, not in the picture, so that the picture moving
// under the pointer does not feed back into it. Pen tools hand it a stroke
// pressed with Ctrl alone.
//
// Threads: main thread only.
#include "platform/base/IPoint.h"
#include "tools/Tool.h"

class HandTool : public Tool {
public:
  static constexpr uint32_t kId = 6168;
  static constexpr uint32_t kPointer = 6404;
  // Its panel, which has no controls.
  static constexpr uint32_t kPanel = 4751;

  // Becomes theHandTool.
  HandTool();
  ~HandTool() override;

  int32_t buttonDown(const FixedLocation& location, Picture& picture) override;
  int32_t buttonUp(const FixedLocation& location, Picture& picture) override;
  // Scrolls the picture's windows by the pointer's desktop movement since
  // the last call; nothing when the pointer has not moved.
  int32_t mouseMove(const FixedLocation& location, Picture& picture) override;
  int32_t buttonRepeat(const FixedLocation& location, Picture& picture) override;
  bool isSelectTool() const override { return false; }
  void openToolProp(IWindow* owner, bool show) override;
  SheetType sheetType() const override { return kAnySheet; }

  // The pointer's desktop position at the last press or scroll.
  IPoint lastPointer;
};

// The one hand tool; null while none exists.
extern HandTool* theHandTool;
